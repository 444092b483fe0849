#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the shop's catalogue on the web shows, read from the shop's database: titles, their copies in, kept
// for members and out, and how many members wait for each. Nothing here names a member or a loan's member.
//
// A title is the discs of one name and category, as reservations count them.
struct CatalogueTitle {
    QString key; // identifies the title in an address (opaque to the pages)
    QString name;
    QString category; // code and description as the shop keeps them
    QString categoryName;
    QString type;     // movie type's description
    QString language; // language's description
    QString actors;
    int copiesIn = 0;   // in the shop, free to take
    int copiesKept = 0; // in the shop, set aside for a member's reservation
    int copiesOut = 0;
    int waiting = 0; // members still waiting for a copy (a ready reservation's copy is kept, copiesKept)
    QDate newest;    // the latest purchase date of its copies
};

struct CatalogueCopy {
    // In the shop and free to take; in the shop but set aside for a member's reservation; out.
    enum class State { In, Kept, Out };
    QString code;
    QString location;
    State state = State::Out;
};

struct CatalogueSearch {
    QString title;    // a part of the title, any case
    QString actor;    // a part of the actors, any case
    QString language; // a language code, or empty for all
    QString category; // a category code, or empty for all
    int offset = 0;
    int limit = 50;
};

// Whether the database read is a standby of the shop's server, and how far it is in step with it.
struct StandbyState {
    bool standby = false;     // it replays another server's changes
    bool receiving = false;   // it streams them from that server now
    bool replayedAll = false; // it has replayed every change it received
    // The seconds since the last change it replayed was made on the server, where it replayed one.
    std::optional<qint64> sinceLastReplayed;
};

// A title by its name and category, as a page of a search gives them.
struct TitleName {
    QString name;
    QString category;
};

// The states of the titles whose discs are not all simply in the shop, and a mark of everything else the
// pages show, read at one moment: from one look to the next, a title whose rows are the same shows the
// same while the mark is (CatalogueReader::titleStates, TitleChanges).
struct TitleStates {
    struct Row {
        TitleName title;
        QByteArray state; // a disc out or kept for a member: its code and state; members waiting: their count
    };
    QByteArray mark; // the discs' names, categories and the rest of what the pages show, the code tables
    QList<Row> rows;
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
    // Every title the catalogue lists, in the order of a search's results, each given to `take` with the
    // spellings of its discs' names in small letters as a search by a part of the title folds them, one a
    // line; false where the reader cannot list them so.
    using TakeListed = std::function<void(const TitleName& title, const QByteArray& folded)>;
    virtual bool listTitles(const TakeListed& take)
    {
        (void)take;
        return false;
    }
    // A mark of the titles listTitles gives: the same while they are, different once a disc listed, its
    // name or its category changes; empty where the reader cannot tell.
    virtual QByteArray listedTitlesMark() { return {}; }
    // The titles named (as listTitles gives them), in the order given, each with its figures; a title no
    // longer listed is left out.
    virtual QList<CatalogueTitle> titlesNamed(const QList<TitleName>& names)
    {
        (void)names;
        return {};
    }
    // The titles' states and the mark of the rest; nothing where the reader cannot tell.
    virtual std::optional<TitleStates> titleStates() { return std::nullopt; }
    // The database as a standby (a reader of a database that is never one: not a standby).
    virtual StandbyState standbyState() { return {}; }
    // A mark that differs whenever a change was committed to the database since this reader last asked
    // (on a standby, once it is replayed); empty where the reader cannot tell.
    virtual QByteArray changePosition() { return {}; }
};
