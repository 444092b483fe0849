#pragma once

#include "ImportKind.h"

#include <QHash>
#include <QList>
#include <QString>

class Connection;

// A code table of the shop as the import reads it (media types, languages, movie categories, professions):
// a file names a row by its code or by its name, in any case. A value the table does not have can be added
// as a new row under a code made from it.
class ShopCodeTable
{
public:
    struct Row {
        QString code;
        QString name;
    };

    ShopCodeTable() = default;
    explicit ShopCodeTable(CodeTable table) : m_table(table) {}

    // Every row of the table. Throws DbError.
    static ShopCodeTable load(Connection& connection, CodeTable table);

    CodeTable table() const { return m_table; }
    // Whether a row holds the code (without regard to case or trailing blanks).
    bool hasCode(const QString& code) const;
    // The code a value names: a code of the table (without regard to case or trailing blanks), else the
    // code of the first row (by code) whose name it is; empty when it names none.
    QString codeOf(const QString& value) const;

    // A new row for a value the table does not have: the value itself as code where it fits the table's
    // codes (one character for a media type, whose code the ledger keeps in one character; four otherwise)
    // and no row holds it, else its first letters or digits, the last ones counting up until the code is
    // free; the value as its name. The row is held by the table from now on, so the next value gets a code
    // of its own. Empty code when no free code is left.
    Row add(const QString& value);

    // The table's rows added since it was loaded, in order.
    const QList<Row>& added() const { return m_added; }

    // The characters of a new code.
    static int newCodeWidth(CodeTable table);

private:
    void hold(const Row& row);
    bool codeTaken(const QString& code) const;

    CodeTable m_table = CodeTable::None;
    QHash<QString, QString> m_byCode; // the code in capitals, trailing blanks gone -> the code as stored
    QHash<QString, QString> m_byName; // the name in capitals, trimmed -> the first code of it
    QList<Row> m_added;
};
