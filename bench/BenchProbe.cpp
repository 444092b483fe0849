#include "BenchProbe.h"

#include "Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace BenchProbe
{

namespace
{

QString withValuesWritten(QString sql, const QVariantList& values)
{
    for (const QVariant& value : values) {
        const qsizetype at = sql.indexOf(QLatin1Char('?'));
        QString literal = value.toString();
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong &&
            value.typeId() != QMetaType::Double)
            literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
        sql.replace(at, 1, literal);
    }
    return sql;
}

} // namespace

void printPlan(Connection& connection, const QString& sql, const QVariantList& values)
{
    const bool sqlite = connection.dialect().backend() == Backend::Sqlite;
    Recordset plan = sqlite ? connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values)
                            : connection.query(QStringLiteral("EXPLAIN ") + withValuesWritten(sql, values));
    for (; !plan.eof(); plan.moveNext())
        std::printf("    %s\n", qPrintable(plan.value(plan.fieldCount() - 1).toString()));
    std::fflush(stdout);
}

qint64 readAll(Connection& connection, const QString& sql, const QVariantList& values)
{
    qint64 count = 0;
    RowStream rows = connection.stream(sql, values);
    const int columns = int(rows.fieldNames().size());
    while (rows.next()) {
        for (int i = 0; i < columns; ++i)
            rows.value(i);
        ++count;
    }
    return count;
}

qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 peakMemoryOfChildKb(const QStringList& arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.last().trimmed().toLongLong();
}

} // namespace BenchProbe
