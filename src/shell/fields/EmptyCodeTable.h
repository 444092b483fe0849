#pragma once

#include <QString>

// The words told where a box's code table holds no row yet, in place of the box's own refusal: what is
// missing and the menu item that makes it, by the main menu's own captions ("No profession is set up yet:
// make one in Masters, Profession").
namespace EmptyCodeTable
{

enum class Table { MediaCategory, MovieType, Language, RentRate, Prefix, Profession };

QString message(Table table);

} // namespace EmptyCodeTable
