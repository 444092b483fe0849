#pragma once

#include "Connection.h"
#include "DbError.h"
#include "RowStream.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <cstdio>

// The values one column holds in the rows of the keys given, kept when it is made and put back in one
// transaction when it goes (or at putBack()): a benchmark that writes them leaves the kept shop as it found
// it, so that the next benchmark, and the same one run again, measure the same shop and give the same
// checksums. A null is put back as a null, not as the empty text a save writes.
class ColumnKept
{
public:
    // `table`, `column` and `key` are the program's own names, never typed ones.
    ColumnKept(Connection& db, const QString& table, const QString& column, const QString& key,
               const QStringList& keys)
        : m_db(db), m_table(table), m_column(column), m_key(key)
    {
        for (qsizetype start = 0; start < keys.size(); start += Chunk) {
            const QStringList chunk = keys.mid(start, Chunk);
            RowStream rows =
                m_db.stream(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (").arg(key, column, table) +
                                marks(chunk.size()) + QLatin1Char(')'),
                            QVariantList(chunk.cbegin(), chunk.cend()));
            while (rows.next()) {
                const QVariant value = rows.value(1);
                (value.isNull() ? m_nulls : m_values[value.toString()]) << rows.text(0);
            }
        }
    }
    ~ColumnKept()
    {
        try {
            putBack();
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s.%s could not be put back: %s\n", qPrintable(m_table),
                         qPrintable(m_column), e.what());
        }
    }
    ColumnKept(const ColumnKept&) = delete;
    ColumnKept& operator=(const ColumnKept&) = delete;

    void putBack()
    {
        if (m_putBack)
            return;
        Transaction t(m_db);
        write(QVariant(), m_nulls);
        for (auto value = m_values.cbegin(); value != m_values.cend(); ++value)
            write(value.key(), value.value());
        t.commit();
        m_putBack = true;
    }

private:
    static constexpr qsizetype Chunk = 500;

    static QString marks(qsizetype count)
    {
        QStringList marks(count, QStringLiteral("?"));
        return marks.join(u',');
    }

    void write(const QVariant& value, const QStringList& keys)
    {
        for (qsizetype start = 0; start < keys.size(); start += Chunk) {
            const QStringList chunk = keys.mid(start, Chunk);
            m_db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IN (").arg(m_table, m_column, m_key) +
                             marks(chunk.size()) + QLatin1Char(')'),
                         QVariantList{value} + QVariantList(chunk.cbegin(), chunk.cend()));
        }
    }

    Connection& m_db;
    QString m_table;
    QString m_column;
    QString m_key;
    QStringList m_nulls;                 // the keys whose value was null
    QMap<QString, QStringList> m_values; // the keys of each other value
    bool m_putBack = false;
};
