#pragma once

// Registers the circulation report windows under their main-window menu items: N31 the issued list (and
// its pending summary), N32 the returned list, N37 the home-delivery issue list, N34 the media history
// and N38 the media-wise list, and N29 the web export.
void registerCirculationReportScreens();
