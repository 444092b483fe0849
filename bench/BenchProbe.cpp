/*
 * Gives the benchmarks their measures other than time: a statement's plan on stdout, a row count
 * or checksum of a result read to its end, and memory figures from Linux's /proc. readAll and
 * checksum walk a stream the same way, fetching each value of each row; checksum folds them into
 * one number through addToChecksum.
 */
#include "BenchProbe.h"

#include "Connection.h"
#include "SqlValue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace BenchProbe
{

namespace
{

// The server cannot prepare EXPLAIN: the benchmark's own values are written into the statement as the
// server stores them (quotes doubled).
QString withValuesWritten(QString sql, const QVariantList& values)
{
    // Values go to question marks by position, left to right. With a = ? AND b = ? and the values
    // x? and 5, the first step writes 'x?' and moves from past its closing quote, so 5 lands at b.
    qsizetype from = 0;
    for (const QVariant& given : values) {
        const QVariant value = SqlValue::toParameter(given, Backend::Postgres);
        const qsizetype at = sql.indexOf(QLatin1Char('?'), from);
        QString literal = value.toString();
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // Null is tested first because its text is empty and would otherwise be written as an
        // empty string.
        if (value.isNull())
            literal = QStringLiteral("NULL");
        else if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong &&
                 value.typeId() != QMetaType::Double)
            literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
        sql.replace(at, 1, literal);
        from = at + literal.size(); // a question mark inside a value is not a placeholder
    }
    return sql;
}

} // namespace

void printPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    const bool sqlite = connection.dialect().backend() == Backend::Sqlite;
    Recordset plan = sqlite ? connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values)
                            : connection.query(QStringLiteral("EXPLAIN ") + withValuesWritten(sql, values));
    // The step's text is the last column on both backends: SQLite puts id and parent columns
    // before it, PostgreSQL returns it alone.
    for (; !plan.eof(); plan.moveNext())
        std::printf("    %s\n", qPrintable(plan.value(plan.fieldCount() - 1).toString()));
    std::fflush(stdout);
}

qint64 readAll(Connection& connection, const QString& sql, const QVariantList& values,
               Connection::StreamMemory memory)
{
    qint64 count = 0;
    RowStream rows = connection.stream(sql, values, memory);
    const int columns = int(rows.fieldNames().size());
    while (rows.next()) {
        for (int i = 0; i < columns; ++i)
            rows.value(i);
        ++count;
    }
    return count;
}

void addToChecksum(quint64& sum, const QVariant& value)
{
    QByteArray text;
    if (value.isNull()) {
        text = QByteArrayLiteral("\x01null");
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            // An integer 5 and a double 5.0 both become 5.00. Integers beyond 2^53 are rounded by
            // the conversion to double, so close neighbours can give the same text.
            text = QByteArray::number(value.toDouble(), 'f', 2);
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            text = SqlValue::toDateTime(value).toString(Qt::ISODate).toUtf8();
            break;
        default:
            text = value.toString().toUtf8();
        }
    }
    // FNV-1a over the value's text and a separator.
    text.append('\x1f');
    // The separator makes ab, c differ from a, bc. The multiplication wraps modulo 2^64, as FNV
    // expects.
    for (const char c : std::as_const(text)) {
        sum ^= quint8(c);
        sum *= 1099511628211ULL;
    }
}

quint64 checksum(Connection& connection, const QString& sql, const QVariantList& values,
                 Connection::StreamMemory memory)
{
    quint64 sum = 14695981039346656037ULL;
    RowStream rows = connection.stream(sql, values, memory);
    const int columns = int(rows.fieldNames().size());
    while (rows.next()) {
        for (int i = 0; i < columns; ++i)
            addToChecksum(sum, rows.value(i));
        // Marks the row's end, so that the same values cut into rows of another width feed other
        // bytes.
        addToChecksum(sum, QStringLiteral("\x1e"));
    }
    return sum;
}

namespace
{
// A figure of the process's status, in kB (0 where the system does not say).
qint64 statusKb(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line "VmHWM: 5120 kB" gives 5120: the unit is split off after the spaces are
        // trimmed.
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
} // namespace

qint64 peakMemoryKb()
{
    return statusKb("VmHWM");
}

qint64 residentMemoryKb()
{
    return statusKb("VmRSS");
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 peakMemoryOfChildKb(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    // Trimming before the split keeps a final newline from making an empty last line. A child that
    // prints nothing leaves one empty element, which converts to 0.
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.last().trimmed().toLongLong();
}

} // namespace BenchProbe
