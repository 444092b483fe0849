#pragma once

// The member report windows on their menu items.
void registerMemberReportScreens();
