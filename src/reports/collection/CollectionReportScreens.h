#pragma once

// Registers the collection report windows under their main-window menu items: N35 the daily collection,
// N36 the home-delivery collections and N39 the amounts per media.
void registerCollectionReportScreens();
