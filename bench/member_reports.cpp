// Times the walk-in history and the pending list over every member and every date of a shop ten years
// old, each beside its bare statement read to its end, and the member list spreadsheet of every member
// beside its bare statement read to its end with the same cells written by libxlsxwriter directly.
//
// Run by hand: bench_member_reports [shop generator options, see bench/ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "ReportBenchShop.h"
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
    QCoreApplication app(argc, argv);
    const ReportBenchShop shop(app.arguments().mid(1));
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const int runs = 3;
    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");

    BenchTiming::printHeader();

    const WalkInHistoryReport walkIn(db, {from, to});
    qint64 walkInRows = 0;
    const double bareWalkIn = BenchTiming::medianMs(
        runs, [&] { walkInRows = BenchProbe::readAll(db, walkIn.statement(), walkIn.params()); });
    BenchTiming::printLine(QStringLiteral("walk-in history, every member"),
                           BenchTiming::medianMs(runs, [&] { walkIn.write(path); }), bareWalkIn);
    std::printf("(%lld rows, %lld bytes written)\n", walkInRows, QFileInfo(path).size());

    const QDate first = db.scalar(QStringLiteral("SELECT MIN(FDOI) FROM CIRCULATE")).toDateTime().date();
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date();
    for (const bool pendingOnly : {false, true}) {
        const PendingListReport pending(
            db, {reportDates(first, last), from, to, QStringLiteral("All"), pendingOnly});
        qint64 pendingRows = 0;
        const double bare = BenchTiming::medianMs(
            runs, [&] { pendingRows = BenchProbe::readAll(db, pending.statement(), pending.params()); });
        BenchTiming::printLine(pendingOnly ? QStringLiteral("pending list, every member, pending only")
                                           : QStringLiteral("pending list, every member, all dates"),
                               BenchTiming::medianMs(runs, [&] { pending.write(path); }), bare);
        std::printf("(%lld rows, %lld bytes written)\n", pendingRows, QFileInfo(path).size());
    }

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
