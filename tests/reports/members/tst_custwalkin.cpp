// The walk-in history and its window on both backends.

#include "MemberFixture.h"
#include "PreviewRecorder.h"
#include "QueryPlan.h"

#include "walkin/CUSTWALKIN.h"
#include "walkin/WalkInHistoryReport.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace MemberFixture;

class tst_custwalkin : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<CUSTWALKIN> w;

    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<CUSTWALKIN>(QStringLiteral("N3D"),
                                [](QWidget* parent) { return new CUSTWALKIN(parent); });
        return w != nullptr;
    }

    void ledgerRow(const QString& recNo, int d, const QString& doc, const QString& cust, const QString& code,
                   const QString& mode, const char* amount, const char* payable, const char* paid,
                   const char* balance)
    {
        insert(*f, "RECDETL",
               {"FRECNO", "FRECDATE", "FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FENTMODE",
                "FAMOUNT", "FPAYABLE", "FPAID", "FDISCOUNT", "FBALANCE", "FUSERNAME"},
               {recNo, day(d), doc, cust, code.left(1), code, mode, money(amount), money(payable),
                money(paid), money("0"), money(balance), "ADMIN"});
    }

    // 0001: a charge of 50 with 20 paid at the return (day 3) and 30 collected on day 5, and a disc out
    // since day 5. 0002: nothing. 0003: a disc out since day 5 and a ledger row of a disc not in MASMEDIA.
    // 0004: 51 discs out since day 6, which give it a second page.
    void rows()
    {
        issue(*f, "1", "0001", "D", "D0001", "D", day(1));
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ? WHERE FDOCNO = '1'"), {day(3)});
        ledgerRow("00001", 3, "1", "0001", "D0001", "D", "50", "50", "20", "30");
        ledgerRow("00002", 5, "1", "0001", "D0001", "B", "50", "30", "30", "0");
        issue(*f, "2", "0001", "D", "D0002", "D", day(5));
        issue(*f, "3", "0003", "V", "V0003", "D", day(5));
        ledgerRow("00003", 5, "3", "0003", "Z9999", "D", "10", "10", "10", "0");
        for (int i = 0; i < 51; ++i)
            issue(*f, QStringLiteral("%1").arg(100 + i), "0004", "D", "D0004", "D", day(6));
    }

    QByteArray report(const QString& from, const QString& to)
    {
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        QFile::remove(path);
        WalkInHistoryReport(f->db(), {from, to}).write(path);
        return readAll(path);
    }

    static QString figures(const QString& line) { return line.mid(66).simplified(); }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QByteArray produced;
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                produced = report(QStringLiteral("0"), QStringLiteral("ZZZZZZZZ"));
                return produced;
            },
            QStringLiteral("custwalkin.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(ReportText::blanks(46) + "Customerwise Walkin Details"));
        const QString ret = lines.filter(QRegularExpression(QStringLiteral("^RET"))).value(0);
        QCOMPARE(figures(ret), QStringLiteral("50 20 0 30"));
        QCOMPARE(ret.mid(40, 10), QStringLiteral("03/03/2024"));
        QCOMPARE(ret.mid(56, 10), QStringLiteral("03/03/2024"));
        const QString bal = lines.filter(QRegularExpression(QStringLiteral("^BAL"))).value(0);
        QCOMPARE(figures(bal), QStringLiteral("50 30 0 20"));
        QCOMPARE(bal.mid(56, 10), ReportText::blanks(10));
        const QStringList issues = lines.filter(QRegularExpression(QStringLiteral("^ISS")));
        QCOMPARE(issues.size(), 53);
        QCOMPARE(figures(issues.first()), QStringLiteral("0 0 0 0"));
        QVERIFY(!produced.contains("Z9999"));
        QVERIFY(!produced.contains("End of Customer 0002"));
        // One date line for day 5, shared by 0001's last lines and 0003's first.
        QCOMPARE(lines.count(QStringLiteral("Date: 05/03/2024")), 1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("Page No: 1$"))).size(), 3);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("Page No: 2$"))).size(), 1);
        QCOMPARE(lines.count(ReportText::rule(120) + QChar(12)), 1);
        // The run's totals: the charge once, every payment.
        QCOMPARE(lines.at(lines.size() - 6), ReportText::rule(120, u'-'));
        QCOMPARE(lines.at(lines.size() - 5), ReportText::blanks(61) + "Total" + ReportText::blanks(8) + "50" +
                                                 ReportText::blanks(8) + "50" + ReportText::blanks(9) + "0" +
                                                 ReportText::blanks(9) + "0");
    }

    // A ledger row repeated in every printed column prints once; lines equal in member, date, kind and
    // document follow their disc codes.
    void repeatsAndTies_data() { TestDatabase::addBackendRows(); }
    void repeatsAndTies()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        ledgerRow("00004", 3, "1", "0001", "D0001", "D", "50", "50", "20", "30");
        issue(*f, "9", "0003", "D", "D0002", "D", day(7));
        issue(*f, "9", "0003", "D", "D0001", "D", day(7));
        const QStringList lines = QString::fromUtf8(report(QStringLiteral("0001"), QStringLiteral("0003")))
                                      .split(QStringLiteral("\r\n"));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^RET"))).size(), 1);
        const QStringList document = lines.filter(QRegularExpression(QStringLiteral("^ISS    9 ")));
        QCOMPARE(document.size(), 2);
        QVERIFY(document.at(0).contains(QStringLiteral("D0001")));
        QVERIFY(document.at(1).contains(QStringLiteral("D0002")));
    }

    void emptyRanges_data() { TestDatabase::addBackendRows(); }
    void emptyRanges()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        // Members without rows: the trailer alone.
        const QStringList lines = QString::fromUtf8(report(QStringLiteral("0002"), QStringLiteral("0002")))
                                      .split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(3), QStringLiteral("End of Report"));
        QVERIFY(report(QStringLiteral("9000"), QStringLiteral("9999")).isEmpty());
        QVERIFY(report(QStringLiteral("x' OR '1'='1"), QStringLiteral("ZZZZZZZZ")).isEmpty());
        // Blanks around the codes are ignored.
        QVERIFY(report(QStringLiteral(" 0001 "), QStringLiteral("0001 ")).contains("End of Customer 0001"));
    }

    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        // Opening the window with its first box empty shows no message; the focus is in that box.
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        PreviewRecorder previews;
        QTest::keyClicks(w->text(0), QStringLiteral("9000"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QString());
        QTest::keyClicks(w->text(1), QStringLiteral("9999"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(f->env.messages().last().text,
                 QStringLiteral("No Customer Details found for the given Details"));
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        w->text(0)->setText(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(QStringLiteral("End of Customer 0004 zeta-1")));
    }

    // On the embedded database a range that holds every member reads the return rows, nearly the whole
    // ledger, in the order they lie on the disc; a narrower range reads its members' rows by member. Each
    // kind of row meets its member as it is read, not after all are gathered in a temporary table.
    void readsReturnRowsInOrder_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("returnRowsRead");
        QTest::newRow("every member") << "ZZZZZZZZ"
                                      << "SCAN A";
        QTest::newRow("a range of members")
            << "0001"
            << "SEARCH A USING INDEX IX_RECDETL_FCUSTCODE_FENTMODE_FRECDATE (FCUSTCODE>? AND FCUSTCODE<?)";
    }
    void readsReturnRowsInOrder()
    {
        QFETCH(QString, to);
        QFETCH(QString, returnRowsRead);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        rows();
        const WalkInHistoryReport report(f->db(), {QStringLiteral("0"), to});
        const QStringList steps = queryPlan(f->db(), report.statement(), report.params());
        const qsizetype returns = steps.indexOf(QStringLiteral("UNION ALL"));
        QVERIFY2(returns > 0 && returns + 1 < steps.size(), qPrintable(steps.join(QLatin1Char('\n'))));
        QCOMPARE(steps.at(returns + 1), returnRowsRead);
        QVERIFY2(!steps.join(QLatin1Char('\n')).contains(QStringLiteral("MATERIALIZE")),
                 qPrintable(steps.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_custwalkin)
#include "tst_custwalkin.moc"
