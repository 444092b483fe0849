#pragma once

// A shop for the import: its code tables, prefixes, rates and counters, and tables of rows built in code as
// the readers give them.

#include "ScreenFixture.h"

#include "ImportCheck.h"
#include "ImportWriter.h"
#include "ShopSnapshot.h"

#include "Clock.h"

#include <QDate>
#include <QDateTime>

namespace ImportShop
{

// Media types D (DVD) and V (VCD); languages EN (English, prefix K) and HI (Hindi, prefix H); movie type
// AC (Action); profession TE (Teacher); the counter's employee D; prefix rows DK (last number 11) and DH
// (none yet); rent per day 10 for D/EN, 15 for D/HI, 5 for V/EN; member code counter 3, documents 7,
// receipts 41.
inline void masters(ScreenFixture& f)
{
    const QStringList statements{
        "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D'), ('V', 'VCD', 'V')",
        "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('EN', 'English', 'K'), ('HI', 'Hindi', "
        "'H')",
        "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'Action')",
        "INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('TE', 'Teacher')",
        "INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('D', 'Counter')",
        "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('D', 'D', 'K', 11), "
        "('D', 'D', 'H', NULL)",
        "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10), ('D', 'HI', 15), "
        "('V', 'EN', 5)",
        "UPDATE CONTROL SET FCUSTCODE = '3', FDOCNO = '7', FRECNO = '41'"};
    for (const QString& sql : statements)
        f.exec(sql);
}

// A cell as a reader gives it: "#12.5" a spreadsheet's number, "@2024-03-01" a spreadsheet's date, "" an
// empty cell, anything else text.
inline ImportCell cell(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (text.startsWith(u'#'))
        return ImportCell::number(text.mid(1));
    if (text.startsWith(u'@')) {
        const QDate date = QDate::fromString(text.mid(1), Qt::ISODate);
        return {ImportCell::Kind::Date, date.toString(Qt::ISODate), date};
    }
    return {ImportCell::Kind::Text, text, {}};
}

// The rows numbered as a spreadsheet numbers them under its heading row: 2, 3, ...
inline ImportTable table(const QStringList& headings, const QList<QStringList>& rows)
{
    ImportTable t;
    t.headings = headings;
    int number = 1;
    for (const QStringList& texts : rows) {
        ImportRow row;
        row.sourceRow = ++number;
        for (const QString& text : texts)
            row.cells << cell(text);
        t.rows << row;
    }
    return t;
}

// The columns proposed by the headings.
inline ColumnChoice columns(ImportKind kind, const ImportTable& t)
{
    return ColumnChoices::propose(kind, t.headings);
}

inline ImportCheck check(ScreenFixture& f, ImportKind kind, const ImportTable& t, bool addMissing = false)
{
    const ShopSnapshot shop = ShopSnapshot::load(f.db(), kind, Clock::today());
    return ImportChecks::check(kind, t, columns(kind, t), shop, addMissing, QStringLiteral("ADMIN"));
}

// Checks and stores the table; the outcome of the store.
inline ImportOutcome store(ScreenFixture& f, ImportKind kind, const ImportTable& t, bool addMissing = false,
                           const ImportWriteProgress& progress = {})
{
    return ImportWriter::write(f.db(), t, columns(kind, t), check(f, kind, t, addMissing),
                               QStringLiteral("ADMIN"), progress);
}

// The refusals as "row field: value: reason", for comparing lists at a glance.
inline QStringList refusals(const ImportCheck& check)
{
    QStringList lines;
    for (const RowRefusal& r : check.refusals)
        lines << QStringLiteral("%1 %2: %3: %4").arg(r.sourceRow).arg(r.field, r.value, r.reason);
    return lines;
}

} // namespace ImportShop
