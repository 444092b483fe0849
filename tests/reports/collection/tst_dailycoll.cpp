// The daily collection window on both backends, driven with keys: the report template's activation,
// keys, date checks, report file and messages, and the report's layout against its golden file.

#include "CollectionFixture.h"
#include "FarServer.h"
#include "PreviewRecorder.h"
#include "ToolbarProbe.h"

#include "DateBox.h"
#include "ReportText.h"
#include "daily/DAILYCOLL.h"
#include "daily/DailyCollectionReport.h"
#include "homedelivery/HDLIST.h"

#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>

using namespace CollectionFixture;

class tst_dailycoll : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    MdiMainMenu* main = nullptr;
    QPointer<DAILYCOLL> w;

    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        main = f->showMainWindow();
        if (!main)
            return false;
        w = f->open<DAILYCOLL>(QStringLiteral("N35"), [](QWidget* parent) { return new DAILYCOLL(parent); });
        return w != nullptr;
    }

    // Fifty-two ledger lines of eight days: one of a member missing from MASCUST, discs missing from
    // MASMEDIA, an advance, long names and long user names, amounts with paise.
    void goldenLines()
    {
        const QStringList members{"0001", "0002", "0003", "0004"};
        for (int i = 0; i < 52; ++i) {
            const int kind = i % 6;
            const bool advance = kind == 5;
            const QString code = advance ? QStringLiteral("X")
                                         : QStringList{"D0001", "D0002", "V0003", "D0004", "D0099"}.at(kind);
            const QString type = advance ? QStringLiteral("X") : code.left(1);
            const qint64 payable = advance ? 0 : 5000 + 50 * i;
            const qint64 paid = advance ? 50000 : (i % 3 == 0 ? payable : 1025);
            ledger(*f,
                   {QStringLiteral("%1").arg(100 + i / 2, 5, 10, QLatin1Char('0')), day(1 + i / 7),
                    advance ? QStringLiteral("XXXX") : QStringLiteral("%1").arg(900 + i),
                    i == 7 ? "0099" : members.at(i % 4), type, code, advance ? "A" : (i % 4 == 3 ? "B" : "D"),
                    QVariant::fromValue(Money::fromPaise(payable)),
                    QVariant::fromValue(Money::fromPaise(paid)),
                    QVariant::fromValue(Money::fromPaise(i % 5 == 0 && !advance ? 100 : 0)),
                    i % 2 ? "SUPERVISOR-NIGHT" : "ADMIN"});
        }
    }

    void setDates(const QString& from, const QString& to)
    {
        w->mskdt(0)->setMaskedText(from);
        w->mskdt(1)->setMaskedText(to);
    }
    void preview() { f->press(Qt::Key_W, Qt::ControlModifier); }
    QStringList reportFiles() const
    {
        return QDir(f->env.folder()).entryList({QStringLiteral("REP*.Prn")}, QDir::Files);
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        goldenLines();
        PreviewRecorder previews;
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("08/03/2024"));
        // Previewed again once the shop moved to the server, and once more back from it in a file.
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                const int before = previews.count();
                preview();
                return previews.count() == before + 1 ? previews.lastContent() : QByteArray();
            },
            QStringLiteral("dailycoll.golden")));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void firstActivationAndFileNames_data() { TestDatabase::addBackendRows(); }
    void firstActivationAndFileNames()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        QCOMPARE(buttonStates(main), only({6, 8, 10}));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(w->cmb(0)->currentText().left(3), QStringLiteral("All"));
        goldenLines();
        QFile taken(f->env.file(QStringLiteral("REP001.Prn")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        PreviewRecorder previews;
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("01/03/2024"));
        preview();
        preview();
        QCOMPARE(previews.count(), 2);
        QCOMPARE(QFileInfo(previews.previews().at(0).file).fileName(), QStringLiteral("REP002.Prn"));
        QCOMPARE(previews.previews().at(1).file, previews.previews().at(0).file);

        // Another child window, then back: today's dates, "All", and the first free name again.
        w->cmb(0)->setCurrentIndex(1);
        QVERIFY(f->open<HDLIST>(QStringLiteral("N36"), [](QWidget* parent) { return new HDLIST(parent); }));
        QTest::keyClick(w->mskdt(0), Qt::Key_Tab); // nothing reaches an inactive window's checks
        f->open<DAILYCOLL>(QStringLiteral("N35"));
        QCOMPARE(buttonStates(main), only({6, 8, 10}));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        w->cmb(0)->setCurrentIndex(1);
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024"));
        preview();
        QCOMPARE(QFileInfo(previews.lastFile()).fileName(), QStringLiteral("REP002.Prn"));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void closeBoxAndSpool()
    {
        QVERIFY(start(Backend::Sqlite));
        goldenLines();
        PreviewRecorder previews;
        previews.keepFiles(true);
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024"));
        f->press(Qt::Key_O, Qt::ControlModifier); // Spool: nothing written, nothing shown
        QCOMPARE(previews.count(), 0);
        QCOMPARE(reportFiles(), QStringList());
        preview();
        QCOMPARE(reportFiles(), QStringList{"REP001.Prn"});
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(reportFiles(), QStringList());
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void keys()
    {
        QVERIFY(start(Backend::Sqlite));
        w->mskdt(0)->setFocus();
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        w->cmb(0)->setFocus();
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cmb(0));
        w->cmb(0)->setEnabled(false);
        w->mskdt(1)->setFocus();
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
        w->mskdt(0)->setFocus();
        QCOMPARE(w->statusPanelText(), QStringLiteral("From Date in dd/mm/yyyy format, Maximum length 10"));
        QCOMPARE(f->env.messageTexts(), QStringList());
    }

    void dateChecks_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("To a day before From")
            << "10/03/2024"
            << "09/03/2024"
            << "mskdt1" << int(Qt::Key_Return) << "From Date should be < To Date"
            << "mskdt1";
        QTest::newRow("equal dates pass") << "10/03/2024"
                                          << "10/03/2024"
                                          << "mskdt1" << int(Qt::Key_Return) << ""
                                          << "cmb0";
        QTest::newRow("an invalid date left backwards")
            << "10/03/2024"
            << "31/02/2024"
            << "mskdt1" << int(Qt::Key_Up) << "Invalid date format"
            << "mskdt1";
        QTest::newRow("an invalid date left forwards")
            << "31/02/2024"
            << "10/03/2024"
            << "mskdt0" << int(Qt::Key_Return) << "Information should be entered"
            << "mskdt0";
    }
    void dateChecks()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(start(Backend::Sqlite));
        setDates(from, to);
        w->findChild<QWidget*>(box)->setFocus();
        f->press(key);
        QCOMPARE(f->env.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty() && message != QLatin1String("Information should be entered")) {
            QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
            QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Preview with a date box that still holds the focus: an empty box is named by the required-box
    // check, a text that is no date is refused before any statement; no file either way.
    void previewRefusals_data() { TestDatabase::addBackendRows(); }
    void previewRefusals()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        goldenLines();
        PreviewRecorder previews;
        w->mskdt(0)->setFocus();
        w->mskdt(0)->clearToPrompts();
        preview();
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \r"
                             "From Date in dd/mm/yyyy format\r"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->env.clearMessages();
        w->mskdt(0)->setMaskedText(QStringLiteral("31/02/2024"));
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(previews.count(), 0);
        QCOMPARE(reportFiles(), QStringList());
    }

    void emptyRangeAndFailure_data() { TestDatabase::addBackendRows(); }
    void emptyRangeAndFailure()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        goldenLines();
        PreviewRecorder previews;
        setDates(QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024"));
        w->cmb(0)->setFocus();
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->env.clearMessages();

        setDates(QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024"));
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("FROM RECDETL")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk gone"));
            return std::nullopt;
        });
        preview();
        f->db().setFailureInjector({});
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{
                QStringLiteral("Error Message  : Err No. %1  disk gone").arg(DbErrorNumber::GeneralFailure)});
        QCOMPARE(previews.count(), 0);
        QCOMPARE(reportFiles(), QStringList());
    }

    // One amount text for every report, and exact sums.
    void amounts()
    {
        QCOMPARE(ReportText::amount(Money::fromPaise(15000)), QStringLiteral("150"));
        QCOMPARE(ReportText::amount(Money::fromPaise(1250)), QStringLiteral("12.5"));
        QCOMPARE(ReportText::amount(Money::fromPaise(-2000)), QStringLiteral("-20"));
        QCOMPARE(ReportText::amount(Money()), QStringLiteral("0"));
        QVERIFY(start(Backend::Sqlite));
        ledger(*f,
               {"00001", day(1), "1", "0001", "D", "D0001", "D", money("0"), money("0.10"), money("0"), "A"});
        ledger(*f,
               {"00002", day(1), "2", "0001", "D", "D0001", "D", money("0"), money("0.20"), money("0"), "A"});
        const DailyCollectionReport report(
            f->db(), {{"01/03/2024", "01/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 1)}, "All"});
        const QString path = f->env.file(QStringLiteral("out.prn"));
        QVERIFY(report.write(path));
        const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
        const QString totals = lines.at(lines.size() - 5);
        QCOMPARE(totals.mid(81, 20), QStringLiteral("       0.3      -0.3"));
    }

    // On a server far away a report run again costs at most two round trips, its rows streamed: nothing of
    // the database's catalogue is read again, and its statement is not prepared, run and freed in three.
    // The first run reads the catalogue with the shop's name for the page header, in one exchange on the
    // connection's own session besides the opening of the session the rows come through.
    void aReportRunAgainOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        masters(*f);
        ledger(*f,
               {"00001", day(1), "1", "0001", "D", "D0001", "D", money("10"), money("10"), money("0"), "A"});
        const DailyCollectionReport report(
            f->db(), {{"01/03/2024", "01/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 1)}, "All"});
        const QString path = f->env.file(QStringLiteral("out.prn"));
        const qint64 before = f->db().serverExchanges();
        QVERIFY(report.write(path)); // the first opens the session the rows come through
        QCOMPARE(f->db().serverExchanges() - before, 1);
        trips.expect(QStringLiteral("report run again"), 2, [&] { QVERIFY(report.write(path)); });
        trips.expect(QStringLiteral("and once more"), 2, [&] { QVERIFY(report.write(path)); });
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
        QVERIFY(QString::fromUtf8(readAll(path)).contains(QStringLiteral("Sholay: The 70mm Cut")));
    }

    // A shop whose disc codes repeat keeps a plain index on the code: each ledger line still prints once,
    // named by one of its code's rows, and a shop holding each code once names it by its row.
    void repeatedDiscCodes_data() { TestDatabase::addBackendRows(); }
    void repeatedDiscCodes()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        ledger(*f,
               {"00001", day(1), "1", "0001", "D", "D0001", "D", money("10"), money("10"), money("0"), "A"});
        ledger(*f,
               {"00002", day(1), "2", "0002", "D", "D0002", "D", money("20"), money("5"), money("0"), "A"});
        const DailyCollectionReport report(
            f->db(), {{"01/03/2024", "01/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 1)}, "All"});
        const QString path = f->env.file(QStringLiteral("out.prn"));
        const auto detailLines = [&] {
            const QStringList lines = QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
            return lines.filter(QStringLiteral("01/03/2024  000"));
        };

        QVERIFY(report.write(path));
        QCOMPARE(detailLines().size(), 2);
        QVERIFY(detailLines().at(0).contains(QStringLiteral("Sholay: The 70mm Cut")));

        f->exec(QStringLiteral("DROP INDEX UX_MASMEDIA_FMEDIACODE"));
        f->exec(QStringLiteral("CREATE INDEX IX_MASMEDIA_FMEDIACODE ON MASMEDIA (FMEDIACODE)"));
        insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
               {"D0001", "D", "HI", "Sholay: Second Copy"});
        // The program meets a shop whose codes repeat as it connects (what it learns of the indexes holds
        // for the connection).
        ownDbConnection(Connection::open(f->db().settings()));
        const DailyCollectionReport again(
            f->db(), {{"01/03/2024", "01/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 1)}, "All"});
        QVERIFY(again.write(path));
        const QStringList lines = detailLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).contains(QStringLiteral("Sholay: ")), qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).contains(QStringLiteral("_Alien (1979)")));
        QCOMPARE(QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n")).filter("Total").size(), 1);
    }

    // The serial column holds five digits: a year of a busy shop goes past them, and its sixth digit on
    // is dropped from the left, as the column has always printed it, so the line keeps its width.
    void serialsPastFiveDigits()
    {
        QVERIFY(start(Backend::Sqlite));
        ledger(*f,
               {"000001", day(1), "1", "0001", "D", "D0001", "D", money("10"), money("10"), money("0"), "A"});
        f->db().execute(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FENTMODE, "
            "FAMOUNT, FPAYABLE, FPAID, FDISCOUNT, FUSERNAME) WITH RECURSIVE N(I) AS (SELECT 2 UNION ALL "
            "SELECT I + 1 FROM N WHERE I < 100001) SELECT printf('%06d', N.I), R.FRECDATE, R.FDOCNO, "
            "R.FCUSTCODE, R.FMEDIATYPE, R.FMEDIACODE, R.FENTMODE, R.FAMOUNT, R.FPAYABLE, R.FPAID, "
            "R.FDISCOUNT, R.FUSERNAME FROM N, RECDETL R"));
        const DailyCollectionReport report(
            f->db(), {{"01/03/2024", "01/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 1)}, "All"});
        const QString path = f->env.file(QStringLiteral("out.prn"));
        QVERIFY(report.write(path));
        const QByteArray text = readAll(path);
        for (const char* line : {"\r\n    1  000001  01/03/2024", "\r\n99999  099999  01/03/2024",
                                 "\r\n00000  100000  01/03/2024", "\r\n00001  100001  01/03/2024"})
            QVERIFY2(text.contains(line), line);
    }
};

QTEST_MAIN(tst_dailycoll)
#include "tst_dailycoll.moc"
