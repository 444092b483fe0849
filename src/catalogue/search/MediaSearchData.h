#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class Connection;
class Dialect;

// What the operator asks the media search for, as the dialog's boxes and lists hold it.
struct MediaSearchCriteria {
    QString mediaType; // list codes; empty or "All": no filter
    QString language;
    QString movieType;
    QString name;       // matched as typed, anywhere in the column, when it holds more than blanks
    QString actors;     //
    QString location;   //
    QString recent;     // any text orders by purchase date; a positive number also limits the rows
    QString fastMoving; // a whole number N keeps the N most issued discs
    QString mediaCode;  // a code scanned: the disc of that code alone
};

// One line of the result: a disc with its code-table names, and the member and issue date while it is out.
struct MediaSearchRow {
    QString mediaCode;
    QString name;
    QString actors;
    QString language;  // MASLANG.FLANGDESC
    QString movieType; // MOVIETYPE.FTYPEDESC
    QString location;
    QString category;  // MASCAT.FCATDESC
    QDateTime issued;  // invalid while the disc is in
    QString member;    // empty while the disc is in
    double rating = 0; // average of the ratings above 0; 0 when there is none
    bool isOut = false;
};

// An entry of a code-table list of the search: the visible text and the code.
struct MediaSearchChoice {
    QString text;
    QString code;
};

// The statements of the media search. Every value is bound; codes compare without regard to case or
// trailing blanks, the three patterns are case-insensitive substring matches with "%" and "_" as wildcards.
// Throws DbError.
namespace MediaSearchData
{

// Rows of the result for the criteria, from row `first` (0-based) on, at most `count` of them (-1: all).
// The result is every disc whose language, movie type and category have rows in their tables, joined with
// its open issue rows (a disc with two shows twice), ordered by name, or, when Recent holds a criterion, by
// purchase date from the newest (discs without one last) and then by code from the highest; a positive
// Recent value ends it after that many rows. The whole result is one statement; a window reads it a page
// at a time, so a search that matches the whole catalogue answers at once. Throws std::invalid_argument
// when Fast Moving holds a criterion that is not a whole number (see fastMovingCount).
QList<MediaSearchRow> search(Connection& connection, const MediaSearchCriteria& criteria, int first = 0,
                             int count = -1);
// The statement search runs, with its bound values; an empty text when the page holds no row.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement searchStatement(const Dialect& dialect, const MediaSearchCriteria& criteria, int first = 0,
                          int count = -1);
// The rows a window reads at a time.
inline constexpr int PageRows = 500;

// True when the text, without blanks at either end, is not empty.
bool holdsCriterion(const QString& boxText);
// The Fast Moving count: nothing when the box holds no criterion; -1 when it holds a text that is not a
// whole number.
std::optional<qint64> fastMovingCount(const QString& boxText);
// The Recent limit: the whole part of the number at the start of the text (blanks skipped), when that
// number is above 0 (so 0.5 gives 0 rows); nothing otherwise (no number, 0 or less: no limit).
std::optional<int> recentLimit(const QString& boxText);

// The entries of the three lists: categories by code, languages and movie types by name.
QList<MediaSearchChoice> categories(Connection& connection);
QList<MediaSearchChoice> languages(Connection& connection);
QList<MediaSearchChoice> movieTypes(Connection& connection);
// The three read together, in one exchange with the server.
struct Lists {
    QList<MediaSearchChoice> categories;
    QList<MediaSearchChoice> languages;
    QList<MediaSearchChoice> movieTypes;
};
Lists lists(Connection& connection);

} // namespace MediaSearchData
