#pragma once

#include <QByteArray>

// The catalogue's style sheet, served as /catalogue.css (the pages carry no style of their own): one column
// on a phone, the search boxes side by side on wider screens, nothing wider than the screen.
namespace CatalogueStyle
{
QByteArray sheet();
}
