#pragma once

#include "CatalogueReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

// The catalogue's pages, written whole by the server: they need no script and no style of their own (the
// style sheet is a file of the site). Every text of the shop is escaped and set apart where it is written.
namespace CataloguePages
{

// What every page shows: the shop's name (or nothing) and the search as the visitor typed it, with the
// lists its choices offer.
struct Frame {
    QString shopName;
    CatalogueSearch search;
    QList<CatalogueChoice> languages;
    QList<CatalogueChoice> categories;
    // How old the figures may be, in words ("3 minutes"), where more than a few seconds: said above them.
    QString staleBy;
};

// "40 seconds", "3 minutes", "2 hours", "5 days": how old the figures may be, as the pages say it.
QString ageInWords(std::chrono::seconds age);

// The first page: the search, what is new on the shelf and what is asked for most. `emptySearch` where
// the search was sent with nothing in it.
QByteArray home(const Frame& frame, const QList<CatalogueTitle>& newOnShelf,
                const QList<CatalogueTitle>& mostAskedFor, int days, bool emptySearch);
// The titles a search found, `more` where there are more after them.
QByteArray results(const Frame& frame, const QList<CatalogueTitle>& titles, bool more);
QByteArray title(const Frame& frame, const CatalogueTitle& title, const QList<CatalogueCopy>& copies);
// A refusal or a failure: its heading and its words.
QByteArray message(const Frame& frame, const QString& heading, const QString& text);

// The address of a title's page.
QString titleAddress(const QString& key);

} // namespace CataloguePages
