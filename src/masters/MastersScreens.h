#pragma once

// Registers the code-table windows under their "&Masters" menu items: N19 media categories, N11 movie
// types, N12 languages, N18 employees, N1B professions.
void registerMastersScreens();
