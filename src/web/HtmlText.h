#pragma once

#include <QString>
#include <QStringView>

// The shop's texts written into a page: every character that means something to HTML written as an
// entity, characters a page may not hold replaced, and each text set apart from the words around it so that
// a right-to-left title cannot turn the page's own words around.
namespace HtmlText
{

// & < > " ' as entities; control characters other than tab and line breaks as U+FFFD. Safe in text and in
// a quoted attribute value.
QString escaped(QStringView text);
// The text escaped inside <bdi>, for a text of the shop in the body of a page.
QString isolated(QStringView text);
// The text escaped between the first-strong and pop isolates (U+2068, U+2069), where no element may stand
// and other words follow: a page's title.
QString isolatedPlain(QStringView text);

} // namespace HtmlText
