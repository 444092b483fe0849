#pragma once

// Registers the issue window under its main-window menu item.
void registerIssueScreens();
