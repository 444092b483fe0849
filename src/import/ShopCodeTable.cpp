/*
 * Holds one code table in memory under two keys, code and name, and makes codes for values the
 * table lacks. Loaded and added rows both go in through hold(), so a row added for one value is
 * found by codeOf() for the next. Nothing here writes to the database: new rows only collect in
 * m_added.
 */
#include "ShopCodeTable.h"

#include "Connection.h"

namespace
{

QString codeKey(const QString& code)
{
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1) == QLatin1Char(' '))
        --end;
    return code.left(end).toUpper();
}

QString nameKey(const QString& name)
{
    return name.trimmed().toUpper();
}

// The characters a code may be made of: letters and digits, in capitals.
QString codeCharacters(const QString& value)
{
    QString characters;
    for (const QChar c : value) {
        if (c.isLetterOrNumber())
            characters += c.toUpper();
    }
    return characters;
}

const QString Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

} // namespace

int ShopCodeTable::newCodeWidth(CodeTable table)
{
    return table == CodeTable::Category ? 1 : 4;
}

ShopCodeTable ShopCodeTable::load(Connection& connection, CodeTable table)
{
    ShopCodeTable codes(table);
    const QString code = ImportKinds::codeColumn(table);
    const QString name = ImportKinds::nameColumn(table);
    // The order matters to hold(), which keeps the first code it meets for a name: where two rows
    // share a name, the one sorted first answers for it.
    const Recordset rows = connection.query(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL ORDER BY %4")
            .arg(code, name, ImportKinds::tableName(table), connection.dialect().textOrderKey(code)));
    for (const Recordset::Row& row : rows.rows())
        codes.hold({row.at(0).toString(), row.at(1).toString()});
    return codes;
}

void ShopCodeTable::hold(const Row& row)
{
    const QString code = codeKey(row.code);
    if (code.isEmpty())
        return;
    m_byCode.insert(code, row.code);
    const QString name = nameKey(row.name);
    if (!name.isEmpty() && !m_byName.contains(name))
        m_byName.insert(name, row.code);
}

bool ShopCodeTable::codeTaken(const QString& code) const
{
    return m_byCode.contains(codeKey(code));
}

bool ShopCodeTable::hasCode(const QString& code) const
{
    return codeTaken(code);
}

QString ShopCodeTable::codeOf(const QString& value) const
{
    if (const auto code = m_byCode.constFind(codeKey(value)); code != m_byCode.constEnd())
        return *code;
    // The code is tried first, so a value that is one row's code and another row's name means the
    // former.
    return m_byName.value(nameKey(value));
}

// Look the value up with codeOf() first: only codes are compared here, and a name already held
// would get a second row under another code.
ShopCodeTable::Row ShopCodeTable::add(const QString& value)
{
    const int width = newCodeWidth(m_table);
    const QString characters = codeCharacters(value);
    QString code;
    // With width 4, "dvd" becomes DVD if free; "Sci" fits but "S-F" does not, as its hyphen is no
    // code character, and goes on to the stem SF.
    if (value.size() <= width && characters == value.toUpper() && !codeTaken(value)) {
        code = characters;
    } else {
        // The first letters, the last of them counting through the alphabet and the digits (for a code of
        // more than one character, the last two), until one is free.
        const QString stem = characters.isEmpty() ? QStringLiteral("X") : characters.left(width);
        if (!codeTaken(stem))
            code = stem;
        // For "Comedy" the stem is COME; if taken, COMA, COMB and so on to COM9 are tried, then
        // COAA to CO99. A shorter stem is lengthened instead: AB gives ABA, later ABAA. Width 1
        // has only the 36 single characters.
        for (qsizetype varied = 1; code.isEmpty() && varied <= std::min(2, width); ++varied) {
            const QString head = stem.left(std::min<qsizetype>(stem.size(), width - varied));
            const qsizetype combinations = varied == 1 ? Alphabet.size() : Alphabet.size() * Alphabet.size();
            for (qsizetype n = 0; n < combinations && code.isEmpty(); ++n) {
                QString tail;
                // Writes n in base 36 with Alphabet as digits, lowest digit last: with two places,
                // n = 37 gives BB.
                for (qsizetype k = 0, rest = n; k < varied; ++k, rest /= Alphabet.size())
                    tail.prepend(Alphabet.at(rest % Alphabet.size()));
                if (!codeTaken(head + tail))
                    code = head + tail;
            }
        }
    }
    Row row{code, value};
    if (!code.isEmpty()) {
        hold(row);
        m_added << row;
    }
    return row;
}
