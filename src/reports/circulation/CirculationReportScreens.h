#pragma once

// Registers the circulation report windows under their main-window menu items: N31 the issued list (and
// its pending summary) and N32 the returned list.
void registerCirculationReportScreens();
