// The member ledger window and report on both backends.

#include "CollectionFixture.h"
#include "FarServer.h"
#include "PreviewRecorder.h"
#include "QueryPlan.h"

#include "CollectionReportScreens.h"
#include "DateBox.h"
#include "ledger/CUSTLEDG.h"
#include "ledger/MemberLedgerReport.h"

#include <QLineEdit>

using namespace CollectionFixture;

class tst_custledg : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    int m_receipt = 0;

    void entry(const QString& cust, const char* mode, int d, const QString& code, qint64 amount, qint64 paid)
    {
        const bool advance = QLatin1String(mode) == QLatin1String("A");
        ledger(*f, {QStringLiteral("%1").arg(++m_receipt, 5, 10, QLatin1Char('0')), day(d),
                    advance ? "XXXX" : "7", cust, advance ? "X" : "D", code, QString::fromLatin1(mode),
                    QVariant::fromValue(Money::fromPaise(amount)),
                    QVariant::fromValue(Money::fromPaise(paid)), QVariant(), "ADMIN"});
    }

    QByteArray run(const QString& from, const QString& to)
    {
        const MemberLedgerReport report(
            f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)}, from, to});
        const QString path = f->env.file(QStringLiteral("ledger.prn"));
        QFile::remove(path);
        return report.write(path) ? readAll(path) : QByteArray();
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        m_receipt = 0;
    }

    // Member 0001: an advance, a return of an issued disc (issue date and days to the fixed 15/03/2024), a
    // return of a disc missing from MASMEDIA and 48 balance rows: 51 rows, so page 2 repeats the head.
    // Member 0002 after a form-feed line, pages from 1; its row dated before the ledger's earliest advance
    // counts nowhere.
    void goldenReports_data() { TestDatabase::addBackendRows(); }
    void goldenReports()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        QCOMPARE(run("0", "ZZZZZZZZ"), QByteArray()); // no ledger at all
        entry("0001", "D", 3, "D0001", 4000, 2500);
        QCOMPARE(run("0", "ZZZZZZZZ"), QByteArray()); // no advance in the ledger
        entry("0002", "D", 1, "D0002", 9900, 9900);   // before the earliest advance
        entry("0001", "A", 2, "X", 50000, 50000);
        issue(*f, "7", "0001", "D", "D0001", "D", day(1));
        issue(*f, "7", "0001", "D", "D0001", "D", day(2, 2)); // the earliest issue row counts
        entry("0001", "D", 3, "D0099", 1250, 1250);
        for (int i = 0; i < 48; ++i)
            entry("0001", "B", 4 + i % 6, "D0004", 100, 10 + i);
        entry("0002", "A", 6, "X", 20000, 20000);
        entry("0002", "D", 7, "D0002", 3000, 3000);
        entry("0003", "A", 11, "X", 1000, 1000); // after the To date
        QVERIFY(sameAsGoldenWhereverMoved(
            *f, [&] { return run("0", "ZZZZZZZZ"); }, QStringLiteral("custledg.golden")));
        QCOMPARE(run("0003", "0004"), QByteArray());
        // One member asked for by one code (on the server also looked up by the ledger index) lists what
        // a range holding only that member lists.
        const QByteArray one = run("0001", "0001");
        QVERIFY(!one.isEmpty());
        QCOMPARE(one, run("0001", "00019"));
    }

    // On a server far away a run costs at most two round trips, whatever its range of members: what it
    // reads on the connection's own session (where the ledger starts, whether the range holds every member,
    // the shop's name for the page header) goes in one exchange, its rows with their members' names and
    // opening balances come streamed in one more. The first run also opens the session the rows come
    // through, and reads nothing more on the connection's own.
    void twoRoundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        masters(*f);
        trips.expect(QStringLiteral("a ledger without a start"), 1,
                     [&] { QCOMPARE(run("0", "ZZZZZZZZ"), QByteArray()); });
        entry("0001", "A", 2, "X", 50000, 50000);
        issue(*f, "7", "0001", "D", "D0001", "D", day(1));
        entry("0001", "D", 3, "D0001", 4000, 2500);
        entry("0002", "A", 6, "X", 20000, 20000);
        const qint64 before = f->db().serverExchanges();
        QVERIFY(!run("0", "ZZZZZZZZ").isEmpty());
        QCOMPARE(f->db().serverExchanges() - before, 1);
        const QList<QPair<QString, QString>> ranges{
            {"0", "ZZZZZZZZ"}, {"0001", "0001"}, {"0001", "0002"}, {"0003", "0004"}};
        for (const auto& [from, to] : ranges) {
            trips.expect(from + QStringLiteral(" to ") + to, 2, [&] { run(from, to); });
            const qint64 start = f->db().serverExchanges();
            run(from, to);
            QCOMPARE(f->db().serverExchanges() - start, 1);
        }
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    // On the embedded database a range of members reads its rows in the report's order from the ledger
    // index alone; a range that holds every member reads the ledger whole in its order on the disc (not by
    // the date index, a look-up in the table for each row) and sorts its rows once. Either way each row's
    // issue date is sought by its document, member and disc in the document index alone, not among every
    // loan of its disc, and the loans are never read whole (grouped into an index of the statement's own).
    // Each row's member is named from the index of the members' codes and names alone.
    void readFromIndexes_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("sorted");
        const QString issueDate =
            QStringLiteral("SEARCH CIRCULATE USING COVERING INDEX IX_CIRCULATE_FDOCNO_ISSUE (FDOCNO=? AND "
                           "FCUSTCODE=? AND FMEDIACODE=?)");
        const QString name = QStringLiteral(
            "SEARCH MASCUST USING COVERING INDEX IX_MASCUST_FCUSTCODE_FCUSTNAME (FCUSTCODE=?)");
        QTest::newRow("a range of members")
            << "0001"
            << QStringList{"SEARCH RECDETL USING COVERING INDEX IX_RECDETL_LEDGER (FCUSTCODE>? AND "
                           "FCUSTCODE<?)",
                           issueDate, name}
            << false;
        QTest::newRow("every member") << "Z" << QStringList{"SCAN RECDETL", issueDate, name} << true;
    }
    void readFromIndexes()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, steps);
        QFETCH(bool, sorted);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        const MemberLedgerReport report(
            f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)}, "0", to});
        const QVariantList values = report.params() << QDateTime(QDate(2024, 3, 1), QTime());
        const QStringList rows = queryPlan(f->db(), report.rowStatement(), values);
        for (const QString& step : std::as_const(steps))
            QVERIFY2(rows.contains(step), qPrintable(rows.join(QLatin1Char('\n'))));
        for (const QString& row : rows)
            QVERIFY2(!row.startsWith(QLatin1String("SCAN CIRCULATE")),
                     qPrintable(rows.join(QLatin1Char('\n'))));
        QCOMPARE(rows.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")), sorted);
    }

    // Where the ledger starts: the earliest advance from the index of entry modes and dates, the earliest
    // opening balance (the few rows of one disc code) through the disc codes' index, not by walking every
    // return row of the shop in date order.
    void ledgerStartFromIndexes()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        const MemberLedgerReport report(
            f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)}, "0", "Z"});
        const QList<MemberLedgerReport::Statement> starts = report.startStatements();
        QCOMPARE(starts.size(), 2);
        const QStringList advance = queryPlan(f->db(), starts.at(0).sql, starts.at(0).values);
        QVERIFY2(advance.contains(QStringLiteral(
                     "SEARCH RECDETL USING COVERING INDEX IX_RECDETL_FENTMODE_FRECDATE (FENTMODE=?)")),
                 qPrintable(advance.join(QLatin1Char('\n'))));
        const QStringList opening = queryPlan(f->db(), starts.at(1).sql, starts.at(1).values);
        QCOMPARE(opening, QStringList{"SEARCH RECDETL USING INDEX IX_RECDETL_FMEDIACODE (FMEDIACODE=?)"});
    }

    // The window: nothing found gives "No records found" with the exclamation icon and the focus in the From
    // date; with rows the ledger is previewed.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        QVERIFY(f->showMainWindow());
        registerCollectionReportScreens();
        auto* w = f->open<CUSTLEDG>(QStringLiteral("N3E"));
        QVERIFY(w);
        PreviewRecorder previews;
        w->text(0)->setText(QStringLiteral("0"));
        w->text(1)->setText(QStringLiteral("ZZZZZZZZ"));
        w->text(1)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));

        ledger(*f, {"00001", QDateTime(QDate(2024, 3, 15), QTime()), "XXXX", "0003", "X", "X", "A",
                    money("200"), money("200"), QVariant(), "ADMIN"});
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(QStringLiteral("Opening Bal.: 200")));
    }
};

QTEST_MAIN(tst_custledg)
#include "tst_custledg.moc"
