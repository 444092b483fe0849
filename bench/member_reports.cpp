// Times the walk-in history and the pending list over every member and every date of a shop ten years
// old, each beside its bare statement read to its end and the best statement written for its rows (see
// BestLine.h), and the member list spreadsheet of every member beside its bare statement read to its end
// with the same cells written by libxlsxwriter directly.
//
// Run by hand: bench_member_reports [shop generator options, see bench/ShopGenerator.h] [--plans]
// [--only TEXT] (--plans: the plans of the report's statements and of the best ones, before each line;
// --only: only the lines whose name holds TEXT)
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "OpenLedgerItems.h"
#include "ReportBenchShop.h"
#include "SchemaList.h"
#include "ShopGenerator.h"
#include "memberlist/MemberListSheet.h"
#include "pending/PendingListReport.h"
#include "walkin/WalkInHistoryReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <xlsxwriter.h>

namespace
{

using BestLine::Statement;

// The walk-in history as the report ran it before (the three kinds united with UNION), its order
// completed with the remaining columns so that rows equal in the report's keys come in one order: the
// reference the report's own statement is checked against.
QString walkInBefore(const Dialect& d)
{
    const auto kind = [](const char* type, const char* source, const char* date, const char* figures,
                         const char* condition) {
        return QStringLiteral("SELECT '%1' AS FTRANTYPE, A.FCUSTCODE, A.%2 AS FDOI, A.FDOCNO, A.FMEDIACODE, "
                              "B.FMEDIATYPE, B.FMEDIANAME, %3 FROM %4 A JOIN MASMEDIA B "
                              "ON A.FMEDIACODE = B.FMEDIACODE AND A.FMEDIATYPE = B.FMEDIATYPE "
                              "WHERE %5 AND A.FCUSTCODE BETWEEN ? AND ?")
            .arg(QLatin1String(type), QLatin1String(date), QLatin1String(figures), QLatin1String(source),
                 QLatin1String(condition));
    };
    const char* ledger = "A.FAMOUNT, A.FDISCOUNT, A.FPAID, A.FBALANCE, A.FPAYABLE";
    return QStringLiteral(
               "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, U.FTRANTYPE, U.FDOI, U.FDOCNO, "
               "U.FMEDIACODE, U.FMEDIATYPE, U.FMEDIANAME, U.FAMOUNT, U.FDISCOUNT, U.FPAID FROM (") +
           kind("01", "CIRCULATE", "FDOI",
                "0 AS FAMOUNT, 0 AS FDISCOUNT, 0 AS FPAID, 0 AS FBALANCE, 0 AS FPAYABLE", "A.FDOR IS NULL") +
           QStringLiteral(" UNION ") + kind("02", "RECDETL", "FRECDATE", ledger, "A.FENTMODE = 'D'") +
           QStringLiteral(" UNION ") + kind("03", "RECDETL", "FRECDATE", ledger, "A.FENTMODE = 'B'") +
           QStringLiteral(") U JOIN MASCUST ON MASCUST.FCUSTCODE = U.FCUSTCODE ORDER BY ") +
           QStringList{d.textOrderKey(QStringLiteral("MASCUST.FCUSTCODE")),
                       d.orderNullsFirst(QStringLiteral("U.FDOI"), false),
                       QStringLiteral("U.FTRANTYPE"),
                       d.textOrderKey(QStringLiteral("U.FDOCNO")),
                       d.textKeyNullsFirst(QStringLiteral("U.FMEDIACODE")),
                       d.textKeyNullsFirst(QStringLiteral("U.FMEDIATYPE")),
                       d.textKeyNullsFirst(QStringLiteral("U.FMEDIANAME")),
                       QStringLiteral("U.FAMOUNT"),
                       QStringLiteral("U.FDISCOUNT"),
                       QStringLiteral("U.FPAID")}
               .join(QStringLiteral(", "));
}

// The best statement found for the walk-in rows: each kind read with its disc and member, the return rows
// (nearly the whole ledger) on the embedded database in the order they lie on the disc, the kinds appended
// (they never meet: each has its own FTRANTYPE), rows equal in every column dropped by a grouping whose
// keys are the report's order, so one sort does both. Tried and slower: the kinds joined to the members
// after they are appended (the embedded database then writes them all to a temporary table first), and
// the return rows read by the entry-mode index.
QString walkInBest(const Dialect& d)
{
    const bool sqlite = d.backend() == Backend::Sqlite;
    const auto kind = [](const char* type, const QString& source, const char* date, const char* figures,
                         const char* condition) {
        return QStringLiteral(
                   "SELECT '%1' AS T, M.FCUSTCODE AS C, M.FCUSTNAME AS CN, A.%2 AS DT, A.FDOCNO AS N, "
                   "A.FMEDIACODE AS MC, B.FMEDIATYPE AS MT, B.FMEDIANAME AS MN, %3 FROM %4 "
                   "CROSS JOIN MASMEDIA B CROSS JOIN MASCUST M WHERE %5 AND A.FCUSTCODE BETWEEN ? AND ? "
                   "AND B.FMEDIACODE = A.FMEDIACODE AND B.FMEDIATYPE = A.FMEDIATYPE "
                   "AND M.FCUSTCODE = A.FCUSTCODE")
            .arg(QLatin1String(type), QLatin1String(date), QLatin1String(figures), source,
                 QLatin1String(condition));
    };
    const char* ledger =
        "A.FAMOUNT AS AM, A.FDISCOUNT AS DI, A.FPAID AS PA, A.FBALANCE AS BA, A.FPAYABLE AS PY";
    // The embedded database sorts once when the grouping keys are the order's (its nulls come first
    // already); the server groups by the columns themselves and sorts by the keys.
    const auto text = [&](const char* column) {
        return sqlite ? d.textOrderKey(QLatin1String(column)) : d.textKeyNullsFirst(QLatin1String(column));
    };
    const QStringList keys{text("U.C"),
                           sqlite ? QStringLiteral("U.DT") : d.orderNullsFirst(QStringLiteral("U.DT"), false),
                           QStringLiteral("U.T"),
                           text("U.N"),
                           text("U.MC"),
                           text("U.MT"),
                           text("U.MN"),
                           QStringLiteral("U.AM"),
                           QStringLiteral("U.DI"),
                           QStringLiteral("U.PA"),
                           QStringLiteral("U.BA"),
                           QStringLiteral("U.PY")};
    // The member's name is grouped on too (after the keys, so that the one sort still serves both).
    const QString order =
        keys.join(QStringLiteral(", ")) + (sqlite ? QStringLiteral(", U.C, U.CN") : QString());
    const QString grouping = sqlite
                                 ? order
                                 : QStringLiteral("U.C, U.CN, U.DT, U.T, U.N, U.MC, U.MT, U.MN, U.AM, U.DI, "
                                                  "U.PA, U.BA, U.PY");
    return QStringLiteral("SELECT U.C, U.CN, U.T, U.DT, U.N, U.MC, U.MT, U.MN, U.AM, U.DI, U.PA FROM (") +
           kind("01", QStringLiteral("CIRCULATE A"), "FDOI", "0 AS AM, 0 AS DI, 0 AS PA, 0 AS BA, 0 AS PY",
                "A.FDOR IS NULL") +
           QStringLiteral(" UNION ALL ") +
           kind("02", sqlite ? QStringLiteral("RECDETL A NOT INDEXED") : QStringLiteral("RECDETL A"),
                "FRECDATE", ledger, "A.FENTMODE = 'D'") +
           QStringLiteral(" UNION ALL ") +
           kind("03", QStringLiteral("RECDETL A"), "FRECDATE", ledger, "A.FENTMODE = 'B'") +
           QStringLiteral(") U GROUP BY ") + grouping + QStringLiteral(" ORDER BY ") + order;
}

// The pending list as the report ran it before (the discs still out and the charged items united with
// UNION), its order completed with the remaining columns: the reference for the report's own statement.
// With `best`, the statement found best for the same rows: the charged items of returned loans, which
// cannot meet a disc still out, appended without the check for repeats that the rest goes through. On the
// embedded database the returned loans are read in the order they lie on the disc, each with its ledger
// rows by its document, its disc, member and language (tried and slower there: the loans read by the
// issue-date index; the charged items grouped by keys in the order's order with the lines of loans still
// out grouped among them, so that one sort serves both). On the server the order's texts are folded beside
// each disc and member and the ledger join is estimated near its size (below). Pending only, the best drops
// the discs that their ledger rows settle first and sums the rest once (below).
QString pendingStatement(const Dialect& d, const QString& filter, bool pendingOnly, bool best)
{
    const bool sqlite = d.backend() == Backend::Sqlite;
    const QString columns = QStringLiteral("L.FDOCNO, M.FCUSTCODE, M.FCUSTNAME, D.FMEDIACODE, D.FMEDIANAME, "
                                           "D.FACTOR, D.FMEDIATYPE, D.FLANGCODE, "
                                           "G.FLANGDESC, L.FDOI, L.FDOR");
    const QString from = QStringLiteral(" FROM CIRCULATE L, MASMEDIA D, MASCUST M, MASLANG G");
    const QString joins = QStringLiteral(" AND D.FMEDIACODE = L.FMEDIACODE AND M.FCUSTCODE = L.FCUSTCODE "
                                         "AND G.FLANGCODE = D.FLANGCODE");
    const auto charged = [&](const QString& loans, const QString& condition) {
        QString sql = QStringLiteral("SELECT ") + columns +
                      QStringLiteral(", COALESCE(R.FAMOUNT, 0), COALESCE(SUM(R.FPAID), 0), "
                                     "COALESCE(SUM(R.FDISCOUNT), 0)") +
                      loans + filter + condition + joins + QStringLiteral(" GROUP BY ") + columns +
                      QStringLiteral(", R.FAMOUNT");
        if (pendingOnly)
            sql += QStringLiteral(" HAVING ROUND(R.FAMOUNT - SUM(R.FPAID) - SUM(R.FDISCOUNT), 2) > 0");
        return sql;
    };
    const QString ledgerRows =
        QStringLiteral(" AND R.FDOCNO = L.FDOCNO AND R.FMEDIATYPE = L.FMEDIATYPE "
                       "AND R.FMEDIACODE = L.FMEDIACODE AND R.FCUSTCODE = L.FCUSTCODE");
    const QString withLedger = from + QStringLiteral(", RECDETL R");
    // On the embedded database the loans are read whole in their order on the disc, then each one's
    // ledger rows by the document index, its disc, member and language.
    const QString inDiscOrder =
        sqlite ? QStringLiteral(
                     " FROM CIRCULATE L NOT INDEXED CROSS JOIN RECDETL R INDEXED BY IX_RECDETL_FDOCNO "
                     "CROSS JOIN MASMEDIA D CROSS JOIN MASCUST M CROSS JOIN MASLANG G")
               : withLedger;
    const QString outLines = QStringLiteral("SELECT ") + columns +
                             QStringLiteral(", COALESCE(L.FFINE, 0) AS FAMOUNT, 0 AS FPAID, 0 AS FDISCOUNT") +
                             from + filter + QStringLiteral(" AND L.FDOR IS NULL") + joins;
    QStringList keys;
    for (const char* column : {"P.FCUSTCODE", "P.FDOCNO", "P.FMEDIACODE", "P.FMEDIANAME", "P.FACTOR",
                               "P.FMEDIATYPE", "P.FLANGCODE", "P.FLANGDESC"})
        keys << d.textOrderKey(QLatin1String(column));
    const QStringList tail{d.orderNullsFirst(QStringLiteral("P.FDOI"), false),
                           d.orderNullsFirst(QStringLiteral("P.FDOR"), false), QStringLiteral("P.FAMOUNT"),
                           QStringLiteral("P.FPAID"), QStringLiteral("P.FDISCOUNT")};
    if (best && pendingOnly) {
        // The discs that their ledger rows settle are dropped first (openLedgerItems), the items left
        // joined to their loans, out or returned, in one part and summed again.
        const QString owed =
            QStringLiteral("SELECT ") + columns +
            QStringLiteral(", R.FAMOUNT, SUM(R.FPAID), SUM(R.FDISCOUNT) FROM LEDGER R") +
            d.lookupJoin(QStringLiteral("CIRCULATE"), QStringLiteral("L"),
                         {QStringLiteral("FDOCNO"), QStringLiteral("FCUSTCODE"), QStringLiteral("FMEDIATYPE"),
                          QStringLiteral("FMEDIACODE"), QStringLiteral("FDOI"), QStringLiteral("FDOR")},
                         QStringLiteral("L.FDOCNO = R.FDOCNO AND L.FMEDIATYPE = R.FMEDIATYPE AND %1 = "
                                        "R.FMEDIACODE AND %2 = R.FCUSTCODE")
                             .arg(d.notIndexed(QStringLiteral("L.FMEDIACODE")),
                                  d.notIndexed(QStringLiteral("L.FCUSTCODE")))) +
            QStringLiteral(" CROSS JOIN MASMEDIA D CROSS JOIN MASCUST M CROSS JOIN MASLANG G") + filter +
            joins + QStringLiteral(" GROUP BY ") + columns +
            QStringLiteral(", R.FAMOUNT HAVING ROUND(R.FAMOUNT - SUM(R.FPAID) - SUM(R.FDISCOUNT), 2) > 0");
        return openLedgerItems(d) + QStringLiteral("SELECT * FROM (") + outLines + QStringLiteral(" UNION ") +
               owed + QStringLiteral(") P ORDER BY ") + (keys + tail).join(QStringLiteral(", "));
    }
    if (best && !sqlite) {
        // On the server: the order's texts folded beside each disc (with its language) and member and
        // carried by the lines, the ledger rows found by document with the rest of the item's key judged as
        // one condition (estimated near its size, every join then a hash join, all of them in parallel).
        const auto key = [&d](const QString& column, const QString& name) -> QString {
            return d.textOrderKey(column) + QStringLiteral(" AS ") + name;
        };
        QStringList outKeys;
        int n = 0;
        for (const char* column : {"Q.FCUSTCODE", "Q.FDOCNO", "Q.FMEDIACODE", "Q.FMEDIANAME", "Q.FACTOR",
                                   "Q.FMEDIATYPE", "Q.FLANGCODE", "Q.FLANGDESC"})
            outKeys << key(QLatin1String(column), QStringLiteral("K%1").arg(++n));
        const QString discs =
            QStringLiteral(
                " CROSS JOIN (SELECT D.FMEDIACODE, D.FMEDIANAME, D.FACTOR, D.FMEDIATYPE, D.FLANGCODE, "
                "G.FLANGDESC, ") +
            QStringList{key(QStringLiteral("D.FMEDIACODE"), QStringLiteral("K3")),
                        key(QStringLiteral("D.FMEDIANAME"), QStringLiteral("K4")),
                        key(QStringLiteral("D.FACTOR"), QStringLiteral("K5")),
                        key(QStringLiteral("D.FMEDIATYPE"), QStringLiteral("K6")),
                        key(QStringLiteral("D.FLANGCODE"), QStringLiteral("K7")),
                        key(QStringLiteral("G.FLANGDESC"), QStringLiteral("K8"))}
                .join(QStringLiteral(", ")) +
            QStringLiteral(" FROM MASMEDIA D CROSS JOIN MASLANG G WHERE G.FLANGCODE = D.FLANGCODE) D");
        const QString members = QStringLiteral(" CROSS JOIN (SELECT FCUSTCODE, FCUSTNAME, ") +
                                key(QStringLiteral("FCUSTCODE"), QStringLiteral("K1")) +
                                QStringLiteral(" FROM MASCUST) M");
        const QString item = QStringLiteral(
            " AND R.FDOCNO = L.FDOCNO AND CASE WHEN R.FMEDIATYPE = L.FMEDIATYPE AND R.FMEDIACODE = "
            "L.FMEDIACODE AND R.FCUSTCODE = L.FCUSTCODE THEN TRUE ELSE FALSE END");
        QString keyed = columns;
        keyed.replace(QStringLiteral("G.FLANGDESC"), QStringLiteral("D.FLANGDESC"));
        const QString discKeys = QStringLiteral("D.K3, D.K4, D.K5, D.K6, D.K7, D.K8");
        QStringList folded;
        for (n = 1; n <= 8; ++n)
            folded << QStringLiteral("P.K%1").arg(n);
        return QStringLiteral(
                   "SELECT P.FDOCNO, P.FCUSTCODE, P.FCUSTNAME, P.FMEDIACODE, P.FMEDIANAME, P.FACTOR, "
                   "P.FMEDIATYPE, P.FLANGCODE, P.FLANGDESC, P.FDOI, P.FDOR, P.FAMOUNT, P.FPAID, "
                   "P.FDISCOUNT FROM (SELECT Q.*, ") +
               outKeys.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + outLines +
               QStringLiteral(" UNION ") +
               charged(withLedger, QStringLiteral(" AND L.FDOR IS NULL") + ledgerRows) +
               QStringLiteral(") Q UNION ALL SELECT ") + keyed +
               QStringLiteral(
                   ", COALESCE(R.FAMOUNT, 0), COALESCE(SUM(R.FPAID), 0), COALESCE(SUM(R.FDISCOUNT), "
                   "0), M.K1, ") +
               d.textOrderKey(QStringLiteral("L.FDOCNO")) + QStringLiteral(", ") + discKeys +
               QStringLiteral(" FROM CIRCULATE L CROSS JOIN RECDETL R") + discs + members + filter +
               QStringLiteral(" AND L.FDOR IS NOT NULL") + item +
               QStringLiteral(" AND D.FMEDIACODE = L.FMEDIACODE AND M.FCUSTCODE = L.FCUSTCODE GROUP BY ") +
               keyed + QStringLiteral(", R.FAMOUNT, M.K1, ") + discKeys + QStringLiteral(") P ORDER BY ") +
               (folded + tail).join(QStringLiteral(", "));
    }
    QString sql = outLines + QStringLiteral(" UNION ");
    if (best)
        sql += charged(withLedger, QStringLiteral(" AND L.FDOR IS NULL") + ledgerRows) +
               QStringLiteral(" UNION ALL ") +
               charged(inDiscOrder, QStringLiteral(" AND L.FDOR IS NOT NULL") + ledgerRows);
    else
        sql += charged(withLedger, ledgerRows);
    return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") P ORDER BY ") +
           (keys + tail).join(QStringLiteral(", "));
}

// The member list's statement (every member, a row per member and category) read to its end, with one
// sheet row a member written straight through libxlsxwriter: the serial number as a number; the code,
// name, joined address, mobile and categories as text, under a row of headings. Returns the sheet rows.
qint64 writeBareMemberList(Connection& db, const MemberListSheet& sheet, const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* text = workbook_add_format(workbook);
    format_set_num_format_index(text, 49);
    const char* headings[] = {"Sl.No.", "Cust. Code", "Customer Name", "Address", "Mobile", "Type"};
    for (lxw_col_t column = 0; column < 6; ++column)
        worksheet_write_string(worksheet, 0, column, headings[column], nullptr);

    RowStream rows = db.stream(sheet.statement(), sheet.params());
    const int columns = int(rows.fieldNames().size());
    lxw_row_t row = 0;
    QString code;
    QByteArray types;
    const auto writeTypes = [&] {
        if (row > 0)
            worksheet_write_string(worksheet, row, 5, types.constData(), nullptr);
    };
    while (rows.next()) {
        QVariant values[8];
        for (int i = 0; i < columns; ++i)
            values[i] = rows.value(i);
        if (row == 0 || values[0].toString() != code) {
            writeTypes();
            types.clear();
            ++row;
            code = values[0].toString();
            worksheet_write_number(worksheet, row, 0, double(row), nullptr);
            worksheet_write_string(worksheet, row, 1, code.toUtf8().constData(), text);
            worksheet_write_string(worksheet, row, 2, values[1].toString().toUtf8().constData(), nullptr);
            const QString address = values[2].toString() + QLatin1Char(' ') + values[3].toString() +
                                    QLatin1Char(' ') + values[4].toString() + QLatin1Char(' ') +
                                    values[5].toString();
            worksheet_write_string(worksheet, row, 3, address.toUtf8().constData(), nullptr);
            worksheet_write_string(worksheet, row, 4, values[6].toString().toUtf8().constData(), text);
        }
        if (!values[7].isNull())
            types += values[7].toString().toUtf8() + '*';
    }
    writeTypes();
    workbook_close(workbook);
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ReportBenchShop shop(
        app.arguments().mid(1),
        {QStringLiteral("[--plans] [--only TEXT]"),
         {QStringLiteral(
              "--plans  the plans of the report's statements and of the best ones, before each line"),
          QStringLiteral("--only TEXT  only the lines whose name holds TEXT")}},
        &rest);
    const bool plans = rest.contains(QStringLiteral("--plans"));
    const qsizetype only = rest.indexOf(QStringLiteral("--only"));
    const QString wantedText = only >= 0 ? rest.value(only + 1) : QString();
    const auto wanted = [&wantedText](const QString& name) { return name.contains(wantedText); };
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const int runs = 3;
    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");
    const auto time = [&db, plans, &wanted](const BestLine::Report& report) {
        if (!wanted(report.name))
            return;
        if (plans)
            BestLine::printPlans(db, report);
        BestLine::time(db, report);
    };

    BenchTiming::printHeader();

    const auto walkInOn = [&](Connection& shopDb) { return WalkInHistoryReport(shopDb, {from, to}); };
    const WalkInHistoryReport walkIn = walkInOn(db);
    const Dialect& d = db.dialect();
    const QVariantList walkInValues{from, to, from, to, from, to};
    // The same on both shops: the values name no date.
    const QList<Statement> walkInBestStatements{{walkInBest(d), walkInValues}};
    time({QStringLiteral("walk-in history, every member"),
          runs,
          {{walkIn.statement(), walkIn.params()}},
          {{walkInBefore(d), walkInValues}},
          walkInBestStatements,
          [&] { walkIn.write(path); },
          true,
          BenchTiming::HeavyReportRatio,
          shop.onBase(walkInOn, [&path](const WalkInHistoryReport& report) { report.write(path); }),
          shop.base(),
          walkInBestStatements});

    // Every date of the shop's loans.
    const auto allDates = [](Connection& shopDb) {
        return reportDates(
            shopDb.scalar(QStringLiteral("SELECT MIN(FDOI) FROM CIRCULATE")).toDateTime().date(),
            shopDb.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date());
    };
    const ReportDates dates = allDates(db);
    for (const bool pendingOnly : {false, true}) {
        const auto pendingOn = [&](Connection& shopDb) {
            return PendingListReport(shopDb,
                                     {allDates(shopDb), from, to, QStringLiteral("All"), pendingOnly});
        };
        const PendingListReport pending = pendingOn(db);
        const QString filter =
            QStringLiteral(" WHERE L.FDOI >= ? AND L.FDOI < ? AND L.FCUSTCODE BETWEEN ? AND ?");
        const auto bestValues = [&](const ReportDates& shopDates) {
            const QVariantList part = shopDates.bounds() + QVariantList{from, to};
            return pendingOnly ? QVariantList{from, to} + part + part : part + part + part;
        };
        const QVariantList part = dates.bounds() + QVariantList{from, to};
        const QString best = pendingStatement(d, filter, pendingOnly, true);
        // Every statement for the same rows is read with the memory the report reads its own with.
        const Connection::StreamMemory memory = pending.streamMemory();
        time({pendingOnly ? QStringLiteral("pending list, every member, pending only")
                          : QStringLiteral("pending list, every member, all dates"),
              runs,
              {{pending.statement(), pending.params(), memory}},
              {{pendingStatement(d, filter, pendingOnly, false), part + part, memory}},
              {{best, bestValues(dates), memory}},
              [&] { pending.write(path); },
              true,
              BenchTiming::HeavyReportRatio,
              shop.onBase(pendingOn, [&path](const PendingListReport& report) { report.write(path); }),
              shop.base(),
              shop.base() ? QList<Statement>{{best, bestValues(allDates(*shop.base())), memory}}
                          : QList<Statement>()});
    }

    if (!wanted(QStringLiteral("member list spreadsheet, every member")))
        return 0;
    const QString category = db.scalar(QStringLiteral("SELECT MIN(FCATCODE) FROM MASCAT")).toString();
    const MemberListSheet memberList(db, {category, from, to, true});
    const QString sheetPath = shop.file(QStringLiteral("MemberList.xlsx"));
    qint64 sheetRows = 0;
    const double bareSheet =
        BenchTiming::medianMs(runs, [&] { sheetRows = writeBareMemberList(db, memberList, sheetPath); });
    const qint64 bareBytes = QFileInfo(sheetPath).size();
    BenchTiming::printLine(QStringLiteral("member list spreadsheet, every member"),
                           BenchTiming::medianMs(runs, [&] { memberList.write(sheetPath); }), bareSheet);
    std::printf("(%lld members, %lld bytes written, %lld by the bare writer)\n", sheetRows,
                QFileInfo(sheetPath).size(), bareBytes);
    QFile::remove(path);
    QFile::remove(sheetPath);
    return 0;
}
