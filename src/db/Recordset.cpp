/*
 * Holds a table of rows in memory with a cursor and an optional filter. m_rows keeps all the rows,
 * m_visible the ascending indexes of those shown, and m_position is a place in m_visible, not in
 * m_rows. Reads and writes go through currentRowIndex, which turns the position into a row and
 * throws when there is none. Methods that add or remove rows must keep the three in step, along
 * with m_currentDeleted, which says that the current row was deleted and the cursor has not moved
 * since.
 */
#include "Recordset.h"

#include "DbError.h"
#include "SqlValue.h"

Recordset::Recordset(QStringList fieldNames) : m_fields(std::move(fieldNames)) {}

// Of two fields whose names differ only in case, the first is found; -1 means no such field.
int Recordset::fieldIndex(const QString& name) const
{
    // Called for every value read by name: the lengths are compared first, which tells most names apart
    // without the comparison that ignores case.
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString& field = m_fields[i];
        if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::appendField(const QString& name)
{
    m_fields << name;
    // Every row stays as long as the field list, which value() relies on when it checks an index
    // against the fields alone.
    for (Row& row : m_rows)
        row.append(QVariant());
}

namespace
{

[[noreturn]] void throwNoCurrentRecord()
{
    throw DbError(DbErrorNumber::NoCurrentRecord,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                 "Requested operation requires a current record."));
}

[[noreturn]] void throwItemNotFound(const QString& field)
{
    throw DbError(
        DbErrorNumber::ItemNotFound,
        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                       "ordinal: ") +
            field);
}

} // namespace

void Recordset::moveFirst()
{
    m_currentDeleted = false;
    m_position = m_visible.isEmpty() ? -1 : 0;
}

void Recordset::moveLast()
{
    m_currentDeleted = false;
    // With no visible row this gives -1, the same as moveFirst.
    m_position = int(m_visible.size()) - 1;
}

void Recordset::moveNext()
{
    if (m_currentDeleted) {
        // The row that followed the deleted one already sits at the position.
        m_currentDeleted = false;
        return;
    }
    if (eof())
        throwNoCurrentRecord();
    ++m_position;
}

void Recordset::movePrevious()
{
    if (m_currentDeleted) {
        m_currentDeleted = false;
        // After a deletion the position holds the row that followed, so the one before the deleted
        // row is one place back.
        --m_position;
        return;
    }
    if (bof())
        throwNoCurrentRecord();
    --m_position;
}

int Recordset::absolutePosition() const
{
    // Counted from 1 among the visible rows; 0 means there is no current row.
    return bof() || eof() || m_currentDeleted ? 0 : m_position + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || position > m_visible.size())
        throw DbError(
            DbErrorNumber::InvalidArgument,
            QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                           "conflict with one another."));
    m_currentDeleted = false;
    m_position = position - 1;
}

int Recordset::currentRowIndex() const
{
    if (m_currentDeleted || bof() || eof())
        throwNoCurrentRecord();
    // With a filter that keeps rows 1 and 4, position 1 leads to row 4.
    return m_visible[m_position];
}

const Recordset::Row& Recordset::currentRow() const
{
    return m_rows[currentRowIndex()];
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throwItemNotFound(QString::number(index));
    return m_rows[currentRowIndex()][index];
}

QVariant Recordset::value(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throwItemNotFound(field);
    return value(index);
}

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return QString();
    // Dates are written as day, month and year, not in the form QVariant would give them; a time
    // of day is dropped.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return SqlValue::dayMonthYear(SqlValue::toDateTime(v).date());
    return v.toString();
}

qint64 Recordset::integer(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    bool ok = false;
    // Read as a double first, so "12.9" gives 12 and "-12.9" gives -12; text that is no number
    // gives 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

double Recordset::number(const QString& field) const
{
    const QVariant v = value(field);
    bool ok = false;
    // A null needs no check of its own: its text is empty, fails to convert and gives 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

Money Recordset::money(const QString& field) const
{
    return Money::fromVariant(value(field));
}

QDateTime Recordset::dateTime(const QString& field) const
{
    return SqlValue::toDateTime(value(field));
}

QDate Recordset::date(const QString& field) const
{
    return dateTime(field).date();
}

bool Recordset::isNull(const QString& field) const
{
    return value(field).isNull();
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throwItemNotFound(field);
    // The filter is not asked again, so a row that no longer matches it stays visible until the
    // next rebuildVisible.
    m_rows[currentRowIndex()][index] = v;
}

void Recordset::addNew()
{
    m_currentDeleted = false;
    m_rows.append(Row(m_fields.size()));
    // Made visible without asking the filter: the new row is still empty and must be current for
    // the caller to fill it in.
    m_visible.append(int(m_rows.size()) - 1);
    m_position = int(m_visible.size()) - 1;
}

void Recordset::appendRow(const Row& values)
{
    Row row = values;
    // A short row is filled up with nulls and a long one cut, so that it matches the fields.
    row.resize(m_fields.size());
    m_rows.append(row);
    // The new row has the highest index, so appending keeps m_visible ascending. The cursor is not
    // moved.
    if (!m_filter || m_filter(*this, row))
        m_visible.append(int(m_rows.size()) - 1);
}

void Recordset::insertRow(int index, const Row& values)
{
    if (index < 0 || index > m_rows.size())
        throw DbError(
            DbErrorNumber::InvalidArgument,
            QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                           "conflict with one another."));
    Row row = values;
    row.resize(m_fields.size());
    m_rows.insert(index, row);
    // As rebuildVisible would leave them, without asking the filter again about every row: the visible
    // rows at or after the new one move one place on, and the new row joins them when the filter keeps it.
    for (int& visible : m_visible) {
        if (visible >= index)
            ++visible;
    }
    // Inserting row 2 while 0, 2 and 5 are visible first shifts them to 0, 3 and 6; lower_bound
    // then finds the place before 3, which gives 0, 2, 3 and 6.
    if (!m_filter || m_filter(*this, m_rows[index]))
        m_visible.insert(std::lower_bound(m_visible.begin(), m_visible.end(), index) - m_visible.begin(),
                         index);
    m_currentDeleted = false;
    m_position = m_visible.isEmpty() ? -1 : 0;
}

void Recordset::deleteCurrent()
{
    // Taken before anything is removed, since both lists change below; it also throws when there
    // is no current row.
    const int index = currentRowIndex();
    m_rows.remove(index);
    m_visible.remove(m_position);
    // The rows behind the deleted one have moved up by one. With 1, 3 and 4 visible, deleting row
    // 3 leaves 1 and 4, which become 1 and 3.
    for (int& v : m_visible) {
        if (v > index)
            --v;
    }
    // The position now holds the following row, or lies past the end; the flag keeps it from being
    // read as current until the cursor moves.
    m_currentDeleted = true;
}

void Recordset::setFilter(Predicate predicate)
{
    m_filter = std::move(predicate);
    rebuildVisible();
}

void Recordset::setFilter(const QString& field, const QVariant& wanted)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throwItemNotFound(field);
    // The field is looked up once and its index captured; it stays right because appendField only
    // adds at the end. A null matches only a null, other values compare as codes through sameCode.
    setFilter([index, wanted](const Recordset&, const Row& row) {
        const QVariant& v = row[index];
        if (v.isNull() || wanted.isNull())
            return v.isNull() && wanted.isNull();
        return sameCode(v.toString(), wanted.toString());
    });
}

void Recordset::clearFilter()
{
    m_filter = nullptr;
    rebuildVisible();
}

void Recordset::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter(*this, m_rows[i]))
            m_visible.append(i);
    }
    // The old position means nothing in the new list, so each change of filter puts the cursor on
    // the first visible row.
    m_currentDeleted = false;
    m_position = m_visible.isEmpty() ? -1 : 0;
}

// Ignores case and trailing spaces, so "ab1  " equals "AB1"; leading spaces still count.
bool sameCode(const QString& a, const QString& b)
{
    auto rtrimmed = [](const QString& s) {
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == QLatin1Char(' '))
            --end;
        // A view into the caller's string, which outlives the comparison, so nothing is copied.
        return QStringView(s).left(end);
    };
    return rtrimmed(a).compare(rtrimmed(b), Qt::CaseInsensitive) == 0;
}
