/*
 * Reads a query's rows once, forward, from one of three sources: buffered rows, a stepped
 * statement or a server stream. The constructor takes the field names from the source, next()
 * moves it on and sets onRow, and the readers check that flag through checkColumn() before they
 * touch the source. Typed reads go straight to the source where it offers one and otherwise
 * convert what value() returns. A read is valid only after next() has returned true.
 */
#include "RowStream.h"

#include "DbError.h"
#include "RowStreamSource.h"
#include "ServerValues.h"
#include "SqlValue.h"

RowStream::RowStream(std::unique_ptr<Source> source) : m_source(std::move(source))
{
    if (m_source->buffered) {
        m_fields = m_source->rows.fieldNames();
        m_source->utf8.resize(m_fields.size());
        return;
    }
    if (m_source->statement) {
        m_fields = m_source->statement->fieldNames();
        m_source->utf8.resize(m_fields.size());
        return;
    }
    m_fields = m_source->server->fieldNames();
    // Only server rows are converted into row and marked in read; the other two sources return
    // their values without this cache.
    m_source->row.resize(m_fields.size());
    m_source->read.resize(m_fields.size());
    m_source->utf8.resize(m_fields.size());
}

RowStream::RowStream(RowStream&&) noexcept = default;
RowStream& RowStream::operator=(RowStream&&) noexcept = default;
RowStream::~RowStream() = default;

// Members are destroyed only after this body, so the statement and the server stream are ended
// here by hand: they must be finished before release() gives their connection back.
RowStream::Source::~Source()
{
    statement.reset();
    server.reset();
    if (release)
        release();
}

int RowStream::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowStream::columnOf(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(DbErrorNumber::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection: %1").arg(field));
    return index;
}

bool RowStream::next()
{
    Source& s = *m_source;
    if (s.buffered) {
        if (s.started)
            s.rows.moveNext();
        else
            s.rows.moveFirst();
        s.started = true;
        s.onRow = !s.rows.eof();
        return s.onRow;
    }
    if (s.statement) {
        s.onRow = false;
        // The first step was already made when the stream opened, so the first call takes its
        // result; stepping again here would lose row one.
        if (s.firstStepped) {
            s.firstStepped = false;
            s.onRow = s.firstIsRow;
        } else {
            s.onRow = s.statement->step();
        }
        if (s.onRow && s.rowRead)
            s.rowRead();
        return s.onRow;
    }
    s.onRow = false;
    if (!s.server->next())
        return false;
    // Marks the values converted for the previous row as out of date; without this, value() would
    // return them again for the new row.
    s.read.fill(false);
    s.onServerRow = s.serverRow.moveTo(s.server->result(), s.server->row());
    s.onRow = true;
    if (s.rowRead)
        s.rowRead();
    return true;
}

// The row is checked before the column, so with no current row even a bad index reports
// NoCurrentRecord.
void RowStream::checkColumn(int column) const
{
    if (!m_source->onRow)
        throw DbError(DbErrorNumber::NoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (column < 0 || column >= m_fields.size())
        throw DbError(DbErrorNumber::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection: %1").arg(column));
}

QVariant RowStream::value(int column) const
{
    checkColumn(column);
    const Source& s = *m_source;
    if (s.statement)
        return s.statement->value(column);
    if (s.buffered)
        return s.rows.value(column);
    if (!s.read.at(column)) {
        s.row[column] = ServerValues::value(s.server->result(), s.server->row(), column);
        s.read[column] = true;
    }
    return s.row.at(column);
}

bool RowStream::isNull(int column) const
{
    checkColumn(column);
    const Source& s = *m_source;
    if (s.statement)
        return s.statement->isNull(column);
    if (s.onServerRow)
        return s.serverRow.isNull(column);
    return value(column).isNull();
}

QString RowStream::text(int column) const
{
    checkColumn(column);
    if (m_source->statement)
        return m_source->statement->text(column);
    const QVariant v = value(column);
    if (v.isNull())
        return QString();
    // A time of day is dropped: 5 March 2024 14:30 reads as 05/03/2024.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return SqlValue::dayMonthYear(SqlValue::toDateTime(v).date());
    return v.toString();
}

QByteArrayView RowStream::utf8(int column) const
{
    checkColumn(column);
    const Source& s = *m_source;
    // One buffer per column, so the views of several columns of the same row can be held side by
    // side.
    QByteArray& scratch = s.utf8[column];
    if (s.statement)
        return s.statement->utf8(column, scratch);
    if (s.onServerRow) {
        if (const std::optional<QByteArrayView> text = s.serverRow.text(column))
            return *text;
        if (const std::optional<QDate> date = s.serverRow.date(column))
            return SqlValue::dayMonthYear(*date, scratch);
    }
    // Buffered rows end here, as do server values that serverRow gives neither as text nor as a
    // date. The bytes are kept in scratch because the returned view does not own them.
    scratch = text(column).toUtf8();
    return scratch;
}

Money RowStream::money(int column) const
{
    checkColumn(column);
    const Source& s = *m_source;
    if (s.statement)
        return s.statement->money(column);
    if (s.onServerRow) {
        if (const std::optional<Money> amount = s.serverRow.money(column))
            return *amount;
    }
    return Money::fromVariant(value(column));
}

QDateTime RowStream::dateTime(int column) const
{
    // value() makes the row and column check, so none is needed here.
    return SqlValue::toDateTime(value(column));
}

QDate RowStream::date(int column) const
{
    checkColumn(column);
    const Source& s = *m_source;
    if (s.statement)
        return s.statement->date(column);
    if (s.onServerRow) {
        if (const std::optional<QDate> date = s.serverRow.date(column))
            return *date;
    }
    return dateTime(column).date();
}
