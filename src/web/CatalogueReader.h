#pragma once

#include <QDate>
#include <QList>
#include <QString>

// What the shop's catalogue on the web shows, read from the shop's database: titles, their copies in and
// out and how many members wait for each. Nothing here names a member or a loan's member.
//
// A title is the discs of one name and category, as reservations count them.
struct CatalogueTitle {
    QString key;      // identifies the title in an address (opaque to the pages)
    QString name;
    QString category; // code and description as the shop keeps them
    QString categoryName;
    QString type;     // movie type's description
    QString language; // language's description
    QString actors;
    int copiesIn = 0;
    int copiesOut = 0;
    int waiting = 0;  // open reservations (waiting or ready)
    QDate newest;     // the latest purchase date of its copies
};

struct CatalogueCopy {
    QString code;
    QString location;
    bool in = false;
};

struct CatalogueSearch {
    QString title;    // a part of the title, any case
    QString actor;    // a part of the actors, any case
    QString language; // a language code, or empty for all
    QString category; // a category code, or empty for all
    int offset = 0;
    int limit = 50;
};

struct CatalogueChoice {
    QString code;
    QString name;
};

// The catalogue's statements. One reader a connection; a server thread keeps its own.
class CatalogueReader
{
public:
    virtual ~CatalogueReader() = default;
    virtual QList<CatalogueTitle> search(const CatalogueSearch& search) = 0;
    // The title and its copies; false when no title has that key.
    virtual bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) = 0;
    // Titles with a copy bought in the last `days` days, newest first.
    virtual QList<CatalogueTitle> newOnShelf(int days, int limit) = 0;
    // The titles issued most in the last `days` days (as the owner's charts count them).
    virtual QList<CatalogueTitle> mostAskedFor(int days, int limit) = 0;
    virtual QList<CatalogueChoice> languages() = 0;
    virtual QList<CatalogueChoice> categories() = 0;
};
