// Times the member register over the benchmark shop: one member's balance, saving a new member with three
// categories through the window, and opening the window with its browse list of every member code, each
// beside the bare SQL doing the same work in the same run. Then the member searches, each beside its own
// statement run bare and the best statement written for the same rows in the same order, with a checksum of
// each result: the customer search for a two-letter name fragment and the pending-media search for one
// month; and the cancellation's member load.
// What it adds to the shop is taken out again at the end.
// Run by hand (offscreen by default): bench_members [shop options, see ShopGenerator.h]
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "DateBox.h"
#include "FreedMemory.h"
#include "MemberCode.h"
#include "MemberData.h"
#include "MemberScreens.h"
#include "Messages.h"
#include "NewMemberTyped.h"
#include "OutstandingBalance.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ResultRows.h"
#include "ShopGenerator.h"
#include "SqlValue.h"
#include "TakingTurns.h"
#include "cancel/CancellationData.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandTarget.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"
#include "search/CustomerSearchData.h"
#include "search/PendingSearchData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

// The median time of F6 on a new member typed before each run.
double medianSaveMs(int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        typeNewMember();
        QElapsedTimer timer;
        timer.start();
        DispatchCommand(QStringLiteral("save"));
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The register's save transaction on its own: the member code drawn, the member and his categories
// written through the statements the window's save runs.
void saveNewMemberThroughRegister(Connection& db, const QStringList& categories)
{
    MemberRecord record;
    record.name = QStringLiteral("BENCH MEMBER");
    record.address[0] = QStringLiteral("1 Bench Road");
    record.profession = QStringLiteral("P1");
    record.deposit = Money::fromPaise(25000);
    record.memberSince = QDate::currentDate();
    Transaction transaction(db);
    record.code = MemberCode::draw(transaction).code;
    MemberData::insertMember(transaction, record);
    MemberData::writeCategories(transaction, record.code, categories);
    transaction.commit();
}

// The same rows written by bare statements in one transaction.
void saveNewMemberBare(Connection& db, const QStringList& categories)
{
    Transaction transaction(db);
    const qint64 number =
        drawCounter(transaction, CounterRef{QStringLiteral("CONTROL"), QStringLiteral("FCUSTCODE"), {}, {}});
    const QString code = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    db.execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FREFBY, FADDR1, FADDR2, FADDR3, FADDR4, "
                       "FPHONER, FPHONEO, FDOM, FMOBILE, FDEPOSIT, FREFNAME, FREFADDR1, FREFADDR2, "
                       "FREFADDR3, FREFADDR4, FREFPHONER, FREFPHONEO, FREFMOBILE, FEMAIL, FPROFCODE, "
                       "FREFEMAIL) VALUES (?, 'BENCH MEMBER', '', '1 Bench Road', '', '', '', '', '', ?, "
                       "'', 250, '', '', '', '', '', '', '', '', '', 'P1', '')"),
        {code, QDate::currentDate()});
    db.execute(QStringLiteral("DELETE FROM MEMTYPE WHERE FCUSTCODE = ?"), {code});
    db.execute(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES (?, ?), (?, ?), (?, ?)"),
               {code, categories.value(0), code, categories.value(1), code, categories.value(2)});
    transaction.commit();
}

// The values the customer search keeps of a member found, from its rows and from a statement's.
ResultRows::Row customerRow(const CustomerSearchRow& r)
{
    return {r.code, r.name, r.phoneR, r.phoneO, r.mobile, r.suspended, r.discsOut};
}

ResultRows::Row customerStatementRow(const RowStream& s)
{
    return {s.text(0),         s.text(1), s.text(2), s.text(3), s.text(4), s.text(5) == QLatin1String("T"),
            s.value(6).toInt()};
}

// The values the pending-media search keeps of a disc out, from its rows and from a statement's.
ResultRows::Row pendingRow(const PendingSearchRow& r)
{
    return {r.customerCode, r.customerName, r.mobile, r.mediaType,
            r.mediaCode,    r.mediaName,    r.issued, r.accrued.toDouble()};
}

ResultRows::Row pendingStatementRow(const RowStream& s)
{
    const auto text = [&](const char* field) { return s.text(s.fieldIndex(QLatin1String(field))); };
    return {text("FCUSTCODE"),
            text("FCUSTNAME"),
            text("FMOBILE"),
            text("FMEDIATYPE"),
            text("FMEDIACODE"),
            text("FMEDIANAME"),
            s.dateTime(s.fieldIndex(QStringLiteral("FDOI"))),
            s.money(s.fieldIndex(QStringLiteral("FRENT"))).toDouble()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1), {});
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    Messages::setHandler([](const Messages::Message& m) {
        if (!m.text.startsWith(QLatin1String("New Customer Id. is : ")))
            std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return Messages::Answer::Ok;
    });
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    CurrentUser = QStringLiteral("ADMIN");
    // What the benchmark adds (its profession, the members it saves, each named "BENCH MEMBER", and the
    // member counter's advance) is taken out again at the end: the shop serves the next benchmark as it
    // was.
    const QVariant counterBefore = db.scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL"));
    const bool professionBefore =
        !db.query(QStringLiteral("SELECT FPROFCODE FROM MASPROF WHERE FPROFCODE = 'P1'")).isEmpty();
    if (!professionBefore)
        db.execute(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('P1', 'Bench')"));
    const auto takeOut = [&] {
        Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM MEMTYPE WHERE FCUSTCODE IN (SELECT FCUSTCODE FROM MASCUST "
                                  "WHERE FCUSTNAME = 'BENCH MEMBER')"));
        db.execute(QStringLiteral("DELETE FROM MASCUST WHERE FCUSTNAME = 'BENCH MEMBER'"));
        db.execute(QStringLiteral("UPDATE CONTROL SET FCUSTCODE = ?"), {counterBefore});
        if (!professionBefore)
            db.execute(QStringLiteral("DELETE FROM MASPROF WHERE FPROFCODE = 'P1'"));
        t.commit();
    };

    const int runs = 15;
    std::printf("member register, median of %d\n", runs);
    BenchTiming::printHeader();

    // The balance of the member with the most loans among those holding discs.
    const QString busiest =
        db.query(QStringLiteral("SELECT FCUSTCODE, COUNT(*) AS N FROM CIRCULATE WHERE FCUSTCODE IN "
                                "(SELECT FCUSTCODE FROM CIRCULATE WHERE FDOR IS NULL) GROUP BY FCUSTCODE "
                                "ORDER BY N DESC, FCUSTCODE") +
                 db.dialect().limit(1))
            .text(QStringLiteral("FCUSTCODE"));
    const QString balanceSql = outstandingBalanceStatement(db.dialect());
    Money balance;
    const double balanceMs = BenchTiming::medianMs(runs, [&] { balance = OutstandingBalance(db, busiest); });
    BenchTiming::printLine(
        QStringLiteral("balance of %1 (%2)").arg(busiest, balance.plainText()), balanceMs,
        BenchTiming::medianMs(runs,
                              [&] {
                                  db.query(balanceSql, {busiest, busiest, busiest, busiest});
                              }),
        2.0);

    registerMemberScreens();
    MdiMainMenu* main = MdiMainMenu::load();
    main->show();

    // Opening: the window is made and activated, its browse list of member codes read.
    const QString codes = QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE");
    const double open = BenchTiming::medianMs(runs, [&] {
        main->openScreen(QStringLiteral("N15"));
        QApplication::processEvents();
        if (ActiveChild)
            DispatchCommand(QStringLiteral("exit"));
    });
    BenchTiming::printLine(QStringLiteral("open (browse list of every member code)"), open,
                           BenchTiming::medianMs(runs, [&] { db.query(codes); }), 4.0);

    main->openScreen(QStringLiteral("N15"));
    QApplication::processEvents();
    const QStringList firstThree = [&] {
        Recordset rows =
            db.query(QStringLiteral("SELECT FCATCODE, FCATDESC FROM MASCAT ORDER BY FCATDESC, FCATCODE"));
        QStringList list;
        for (rows.moveFirst(); !rows.eof() && list.size() < 3; rows.moveNext())
            list << rows.text(QStringLiteral("FCATCODE"));
        return list;
    }();
    // The save's transaction against the bare one; F6 in the window adds its checks and the reset of
    // every box, shown beside it for the record.
    const double bareSave = BenchTiming::medianMs(runs, [&] { saveNewMemberBare(db, firstThree); });
    BenchTiming::printLine(QStringLiteral("save a new member with three categories"),
                           BenchTiming::medianMs(runs, [&] { saveNewMemberThroughRegister(db, firstThree); }),
                           bareSave);
    std::printf("F6 in the window (checks, save, reset of the boxes): median %.2f ms\n", medianSaveMs(runs));

    // The customer search for "ra" in the name, any type. The best statement counts the discs out of every
    // member holding one in one pass over the open loans and keeps the members that have a category.
    std::printf("\nmember searches and cancellation, median of %d\n", runs);
    BenchTiming::printHeader();
    const CustomerSearchCriteria criteria{QStringLiteral("All"), QString(), QStringLiteral("ra"), QString()};
    QList<CustomerSearchRow> customers;
    const CustomerSearchData::Statement searchStatement =
        CustomerSearchData::statement(db.dialect(), criteria);
    const QString bestCustomers =
        QStringLiteral(
            "SELECT U.FCUSTCODE, U.FCUSTNAME, U.FPHONER, U.FPHONEO, U.FMOBILE, U.FSUSPEND, "
            "COALESCE(O.N, 0) AS FPENDCNT FROM MASCUST U LEFT OUTER JOIN (SELECT FCUSTCODE, COUNT(*) "
            "AS N FROM CIRCULATE WHERE FDOR IS NULL GROUP BY FCUSTCODE) O ON O.FCUSTCODE = U.FCUSTCODE "
            "WHERE ") +
        db.dialect().like(QStringLiteral("U.FCUSTNAME")) +
        QStringLiteral(" AND U.FCUSTCODE IS NOT NULL AND (U.FPHONER IS NOT NULL OR U.FPHONEO IS NOT NULL OR "
                       "U.FMOBILE IS NOT NULL) AND EXISTS (SELECT 1 FROM MEMTYPE T WHERE T.FCUSTCODE = "
                       "U.FCUSTCODE) ORDER BY U.FCUSTNAME, U.FCUSTCODE");
    const QVariantList bestCustomerValues{QStringLiteral("%ra%")};
    const QList<double> searchMs = takingTurnsMedianMs({
        [&] { customers = CustomerSearchData::search(db, criteria); },
        [&] { db.query(searchStatement.sql, searchStatement.values); },
        [&] { db.query(bestCustomers, bestCustomerValues); },
    });
    BenchTiming::printBestLine(
        QStringLiteral("customer search \"ra\" (%1 members)").arg(customers.size()), searchMs[0], searchMs[1],
        searchMs[2],
        {ResultRows::checksum(customers, customerRow),
         ResultRows::checksum(db, searchStatement.sql, searchStatement.values, customerStatementRow),
         ResultRows::checksum(db, bestCustomers, bestCustomerValues, customerStatementRow)},
        customers.size());

    // The pending-media search for the month of the latest open loan. The best statement reads the month's
    // open loans alone on the issue-date index, then their discs and members.
    const QDate latest =
        SqlValue::toDateTime(db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE WHERE FDOR IS NULL")))
            .date();
    const PendingDateRange month{QDate(latest.year(), latest.month(), 1),
                                 QDate(latest.year(), latest.month(), latest.daysInMonth())};
    QList<PendingSearchRow> pendingRows;
    const QString pendingSql = pendingMediaStatement(db.dialect());
    const QVariantList monthValues{SqlValue::date(month.from), SqlValue::date(month.to.addDays(1))};
    const QString days = db.dialect().daysBetween(QStringLiteral("C.FDOI"), db.dialect().serverNow());
    const QString bestPending =
        QStringLiteral(
            "SELECT M.FMEDIACODE, M.FMEDIATYPE, M.FMEDIANAME, U.FCUSTCODE, U.FCUSTNAME, U.FMOBILE, "
            "C.FDOI, COALESCE(C.FRENT * CASE WHEN %1 = 0 THEN 1 ELSE %1 END, 0) AS FRENT FROM (SELECT "
            "FCUSTCODE, FMEDIACODE, FMEDIATYPE, FDOI, FRENT FROM CIRCULATE WHERE FDOI >= ? AND FDOI < ? "
            "AND FDOR IS NULL) C INNER JOIN MASMEDIA M ON M.FMEDIACODE = C.FMEDIACODE AND "
            "M.FMEDIATYPE = C.FMEDIATYPE INNER JOIN MASCUST U ON U.FCUSTCODE = C.FCUSTCODE ORDER BY "
            "C.FDOI, C.FCUSTCODE, C.FMEDIACODE")
            .arg(days);
    const QList<double> pendingMs = takingTurnsMedianMs({
        [&] { pendingRows = searchPendingMedia(db, month); },
        [&] { db.query(pendingSql, monthValues); },
        [&] { db.query(bestPending, monthValues); },
    });
    BenchTiming::printBestLine(
        QStringLiteral("pending-media search, one month (%1 discs)").arg(pendingRows.size()), pendingMs[0],
        pendingMs[1], pendingMs[2],
        {ResultRows::checksum(pendingRows, pendingRow),
         ResultRows::checksum(db, pendingSql, monthValues, pendingStatementRow),
         ResultRows::checksum(db, bestPending, monthValues, pendingStatementRow)},
        pendingRows.size());

    // The cancellation's member load (member, balance, discs out), each load timed alone: under 10 ms.
    Recordset members = db.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE"));
    QList<double> loads;
    for (int i = 0; i < runs * 20 && members.recordCount() > 0; ++i) {
        members.setAbsolutePosition(1 + (i * 7919) % members.recordCount());
        const QString code = members.text(QStringLiteral("FCUSTCODE"));
        QElapsedTimer timer;
        timer.start();
        CancellationData::loadActiveMember(db, code);
        loads << timer.nsecsElapsed() / 1e6;
    }
    std::sort(loads.begin(), loads.end());
    if (!loads.isEmpty()) {
        BenchTiming::printLimitLine(QStringLiteral("cancellation load (median)"), loads.at(loads.size() / 2),
                                    10);
        std::printf("cancellation load: slowest %.2f ms\n", loads.last());
    }
    MdiMainMenu::unload();
    ScreenRegistry::clear();
    takeOut();
    return 0;
}
