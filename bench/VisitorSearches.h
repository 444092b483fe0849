#pragma once

#include <QString>
#include <QStringList>

class Connection;

// What a shop's visitors ask its catalogue for, drawn from the shop's own titles with a fixed seed: a few
// titles are asked for often and most rarely (their ranks drawn by Zipf's law, exponent 1); a fifth of the
// searches are never seen before (a piece of a title picked at random, each asked once); some searches go on
// to their second or third page of results, and some visitors open a title's page. A title is searched by its
// name, or by its name's words without its number, whose titles a visitor may page through. The same visits
// as the pages a browser loads and as the API's JSON.
class VisitorSearches
{
public:
    // The share of each kind of visit, in percent.
    static constexpr int UnseenPercent = 20;
    static constexpr int TitlePagePercent = 20;
    static constexpr int LaterPagePercent = 15;
    // The titles ranked by how often they are asked for.
    static constexpr int RankedTitles = 5000;

    // `count` visits. Throws DbError.
    VisitorSearches(Connection& db, int count);

    // The addresses of the visits in their order: the pages ("/?title=", "/title?key=") or the API's.
    QStringList addresses(bool api) const;
    // One line saying what the visits are.
    QString describe() const;

private:
    struct Visit {
        QString title;  // a search's text, or empty for a title's page
        int offset = 0; // the search's first result shown
        QString key;    // the title's key
    };
    QList<Visit> m_visits;
    int m_titles = 0;
    int m_words = 0;
};
