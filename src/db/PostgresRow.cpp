/*
 * Reads values of the current row straight from libpq's result, without building Qt variants.
 * moveTo picks the row; each typed read then asks kindOf whether the column's server type suits it
 * and parses the bytes in place, within the length libpq reports. A value whose form falls outside
 * the narrow shapes handled here yields nothing instead of a guess. The result is only pointed at
 * and is not freed here, so it must outlive both the reads and the views that text() returns.
 */
#include "PostgresRow.h"

#include "DigitsText.h"

extern "C" {
using Oid = unsigned int;
Oid PQftype(const pg_result* result, int column);
int PQnfields(const pg_result* result);
int PQntuples(const pg_result* result);
char* PQgetvalue(const pg_result* result, int row, int column);
int PQgetlength(const pg_result* result, int row, int column);
int PQgetisnull(const pg_result* result, int row, int column);
}

namespace
{

// The server's type numbers of the columns read here.
enum : Oid {
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Char = 1042,
    VarChar = 1043,
    Date = 1082,
    Timestamp = 1114,
    Numeric = 1700
};

// "123", "-12.5", "0.05": at most two decimals and at most nine whole digits, where the driver's double
// reads as the same amount (Money::fromRupees).
std::optional<Money> parseAmount(const char* text, int size)
{
    const char* c = text;
    const char* const end = text + size;
    const bool negative = c != end && *c == '-';
    if (negative)
        ++c;
    qint64 paise = 0;
    int digits = 0;
    for (; c != end && *c >= '0' && *c <= '9'; ++c, ++digits)
        paise = paise * 10 + (*c - '0');
    // At least one whole digit is needed, so ".5" and "-" get no answer.
    if (digits == 0 || digits > 9)
        return std::nullopt;
    int decimals = 0;
    if (c != end && *c == '.') {
        for (++c; c != end && *c >= '0' && *c <= '9'; ++c, ++decimals) {
            if (decimals == 2) // a third decimal: as the driver's reading rounds it
                return std::nullopt;
            paise = paise * 10 + (*c - '0');
        }
    }
    // Anything left over, such as the "e5" of "1e5", refuses the whole text.
    if (c != end)
        return std::nullopt;
    // Brings the number to paise: "-12.5" has given 125 with one decimal, becomes 1250 and is
    // returned as -1250; "7" becomes 700.
    for (; decimals < 2; ++decimals)
        paise *= 10;
    return Money::fromPaise(negative ? -paise : paise);
}

} // namespace

bool PostgresRow::moveTo(pg_result* result, int row)
{
    // Cleared first, so that after a failed move kindOf answers Other and the typed reads give
    // nothing.
    m_result = nullptr;
    if (!result || row < 0 || row >= PQntuples(result))
        return false;
    m_result = result;
    m_row = row;
    // Sized at the first row and kept across later moves, so each column's type is looked up once.
    // One object must therefore stay with results of the same columns.
    if (m_kinds.isEmpty())
        m_kinds.resize(PQnfields(result), Kind::Unknown);
    return true;
}

PostgresRow::Kind PostgresRow::kindOf(int column) const
{
    // The one guard of the typed reads against a missing row or a column out of range: none of
    // them accepts Other.
    if (!m_result || column < 0 || column >= m_kinds.size())
        return Kind::Other;
    // A reference into the mutable list, so the assignments below also store the answer for later
    // rows.
    Kind& kind = m_kinds[column];
    if (kind == Kind::Unknown) {
        switch (PQftype(m_result, column)) {
        case Text:
        case Char:
        case VarChar:
            kind = Kind::Text;
            break;
        case Int2:
        case Int4:
        case Int8:
        case Numeric:
            kind = Kind::Number;
            break;
        case Date:
        case Timestamp:
            kind = Kind::Date;
            break;
        default:
            kind = Kind::Other;
        }
    }
    return kind;
}

bool PostgresRow::isNull(int column) const
{
    return PQgetisnull(m_result, m_row, column) != 0;
}

std::optional<QByteArrayView> PostgresRow::text(int column) const
{
    if (kindOf(column) != Kind::Text)
        return std::nullopt;
    // libpq gives a null as an empty string of length 0, so a null becomes an empty view here, not
    // a missing answer.
    return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

std::optional<Money> PostgresRow::money(int column) const
{
    if (kindOf(column) != Kind::Number)
        return std::nullopt;
    if (isNull(column))
        return Money();
    return parseAmount(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

std::optional<QDate> PostgresRow::date(int column) const
{
    if (kindOf(column) != Kind::Date)
        return std::nullopt;
    if (isNull(column))
        return QDate();
    // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss[.ffffff]"; a year of other than four digits or "BC" goes
    // through the driver.
    const char* text = PQgetvalue(m_result, m_row, column);
    const int size = PQgetlength(m_result, m_row, column);
    static constexpr char Shape[] = "dddd-dd-dd";
    // The eleventh character must be a space: "12024-03-05", with its five-digit year, has a digit
    // there and is refused.
    if (size < 10 || (size > 10 && text[10] != ' '))
        return std::nullopt;
    for (int i = 0; i < 10; ++i) {
        if (Shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != Shape[i])
            return std::nullopt;
    }
    // Only the characters of the time are checked, since the time is not used. This is what turns
    // away "2024-03-05 BC".
    for (int i = 11; i < size; ++i) {
        if (!((text[i] >= '0' && text[i] <= '9') || text[i] == ':' || text[i] == '.'))
            return std::nullopt;
    }
    const QDate date(numberFromDigits(text, 0, 4), numberFromDigits(text, 5, 2),
                     numberFromDigits(text, 8, 2));
    // The right shape may still name no real day, as "2023-02-30" does.
    if (!date.isValid())
        return std::nullopt;
    return date;
}
