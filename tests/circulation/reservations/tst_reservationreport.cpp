// The report "Reservations" on both backends, byte for byte against its golden files: the open
// reservations by title with their queues, the ready discs with the days left, the collected and expired
// ones of the range; every reservation the tables hold listed in the parts its state belongs to, and no
// other; the parts on pages of their own; its window through the preview.

#include "FileBytes.h"
#include "GoldenFile.h"
#include "MovedShop.h"
#include "PreviewRecorder.h"
#include "ReservationShop.h"
#include "ScreenFixture.h"

#include "DateBox.h"
#include "RESERVELIST.h"
#include "Reservation.h"
#include "ReservationReport.h"
#include "ReservationScreens.h"

using namespace ReservationShop;

namespace
{

const QDate Today(2024, 3, 15);

ReportDates march()
{
    return {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), QDate(2024, 3, 1),
            QDate(2024, 3, 31)};
}

QByteArray run(Connection& db, const QString& folder, const ReportDates& dates, QDate today)
{
    const QString path = folder + QStringLiteral("/reserve.prn");
    QFile::remove(path);
    return ReservationReport(db, {dates, today}).write(path) ? FileBytes::read(path) : QByteArray();
}

QString golden(const char* name)
{
    return QStringLiteral(KZ_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// A month of reservations: collected, expired (twice), cancelled, ready and waiting ones.
void monthOfReservations(Connection& db, TestEnv& env)
{
    for (int member : {1, 2, 3, 9})
        QVERIFY(reserve(db, request(member), Today).verdict.allowed());
    QVERIFY(reserve(db, request(4, Title, "V"), Today).verdict.allowed());
    QVERIFY(reserve(db, request(2, OldTitle, "D", "DO2"), Today).verdict.allowed());
    returnDisc(db, "DN1", Today); // to 0001, who collects it
    returnDisc(db, "VN1", Today); // to 0004, who does not
    QCOMPARE(issue(db, 1, "DN1", "D", Today).kind, IssueSaveOutcome::Kind::Saved);
    returnDisc(db, "DN2", Today); // to 0002, who does not
    {
        Transaction t(db);
        ReservationRules(t, Today).cancel(3, QStringLiteral("GONE ABROAD"), QStringLiteral("CLERK"));
        t.commit();
    }
    env.setNow(QDateTime(QDate(2024, 3, 19), QTime(9, 0)));
    expire(db, QDate(2024, 3, 19)); // DN2 to 0009, VN1 back to the shelf
}

} // namespace

class tst_reservationreport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        ScreenFixture f(backend); // the page header reads the program's connection
        TestEnv& env = f.env;
        Connection* db = &f.db();
        ReservationShop::seed(*db);
        db->execute(
            "UPDATE CONTROL SET FUNIVNAME = 'GALAXY VIDEO', FUNIVADD1 = '12 MG ROAD', FUNIVADD2 = 'KOCHI'");
        monthOfReservations(*db, env);
        QCOMPARE(reservations(*db), QStringList({"1:0001:C:DN1", "2:0002:E:DN2", "3:0003:X:", "4:0009:R:DN2",
                                                 "5:0004:E:VN1", "6:0002:W:"}));
        // The same on the shop moved to the server and back (the program's connection then on the file).
        QByteArray report;
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                report = run(f.db(), env.folder(), march(), QDate(2024, 3, 20));
                return GoldenFile::matches(report, golden("reservations.golden"));
            },
            env.folder()));
        QCOMPARE(env.messageTexts(), QStringList());
        db = &f.db();

        // Each reservation where its state puts it: an open one under its title (a ready one also among
        // the ready discs), a collected or expired one of the range among those, a cancelled one nowhere.
        const QString text = QString::fromUtf8(report);
        for (Recordset rows = db->query("SELECT FRESNO, FSTATUS FROM RESERVE"); !rows.eof();
             rows.moveNext()) {
            const QString state = rows.text("FSTATUS");
            const int expected = state == "R" ? 2 : state == "X" ? 0 : 1;
            const QString number = Reservation::numberText(rows.integer("FRESNO"));
            QCOMPARE(text.count(QStringLiteral("  ") + number + QStringLiteral("  ")) +
                         text.count(QLatin1Char('\n') + number + QStringLiteral("  ")),
                     expected);
        }
        for (const char* word : {"waiting", "ready", "collected", "expired"})
            QVERIFY2(text.contains(QString::fromLatin1(word)), word);
        QVERIFY(!text.contains(QStringLiteral("cancelled")));

        // Outside the range the ended ones are left out; with nothing open either, there is no report.
        const ReportDates april{"01/04/2024", "30/04/2024", QDate(2024, 4, 1), QDate(2024, 4, 30)};
        QVERIFY(!QString::fromUtf8(run(*db, env.folder(), april, QDate(2024, 4, 2))).contains("collected"));
        db->execute("UPDATE RESERVE SET FSTATUS = 'X' WHERE FSTATUS IN ('W', 'R')");
        QCOMPARE(run(*db, env.folder(), april, QDate(2024, 4, 2)), QByteArray());
    }

    // Pages: a queue longer than a page goes on under the same headings; each part begins a page of its
    // own; a name wider than its column is cut.
    void goldenPages_data() { TestDatabase::addBackendRows(); }
    void goldenPages()
    {
        QFETCH(Backend, backend);
        ScreenFixture f(backend);
        TestEnv& env = f.env;
        Connection* db = &f.db();
        ReservationShop::seed(*db);
        for (int n = 1; n <= 52; ++n)
            db->execute("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS) "
                        "VALUES (?, ?, ?, 'D', ?, 'W')",
                        {n, QDate(2024, 3, 1).addDays(n % 10), QStringLiteral("%1").arg(100 + n),
                         n <= 2 ? QStringLiteral("A VERY LONG TITLE OF A FILM THAT GOES ON AND ON") : Title});
        db->execute("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FSTATUS, "
                    "FMEDIACODE, FDUEDATE, FENDDATE) VALUES (60, ?, '0001', 'D', ?, 'C', 'DN3', ?, ?)",
                    {QDate(2024, 3, 2), Title, QDate(2024, 3, 8), QDate(2024, 3, 6)});
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                return GoldenFile::matches(run(f.db(), env.folder(), march(), Today),
                                           golden("reservations_pages.golden"));
            },
            env.folder()));
    }

    // The window: both dates required; Preview shows the report; nothing to list says so.
    void window()
    {
        ScreenFixture f(Backend::Sqlite);
        ReservationShop::seed(f.db());
        QVERIFY(f.showMainWindow());
        registerReservationScreens();
        auto* w = f.open<RESERVELIST>(QStringLiteral("N3H"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Reservations Report . . ."));
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("31/03/2024"));
        f.press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(previews.count(), 0);
        f.env.clearMessages();

        QVERIFY(reserve(f.db(), request(1), Today).verdict.allowed());
        w->mskdt(0)->setFocus();
        f.press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.env.messageTexts(), QStringList());
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(QStringLiteral("NEW RELEASE (D)")));
    }
};

QTEST_MAIN(tst_reservationreport)
#include "tst_reservationreport.moc"
