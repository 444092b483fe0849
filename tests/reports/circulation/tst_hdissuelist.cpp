// The home-delivery issue list window and report on both backends.

#include "CirculationFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "ReportText.h"
#include "homedelivery/HDISSUELIST.h"
#include "homedelivery/HomeDeliveryIssueReport.h"

#include <QCheckBox>
#include <QComboBox>

using namespace CirculationFixture;
using CollectionFixture::sameAsGolden;
using CollectionFixture::sameAsGoldenWhereverMoved;

// Writes the home-delivery issue report straight to a file, and also drives its window by keys,
// then checks the printed lines. A test creates a fresh ScreenFixture, lets issues() fill the
// tables and passes the result of criteria() to the report; discsListed() reduces a printed report
// to its total. The helpers work on the shared fixture pointer, so it must be set before they are
// called. cleanup() drops it after each test row, even when a check has ended the test early.
class tst_hdissuelist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Eight documents of "E1" on the 2nd to the 5th, of one or two discs (one returned), one of "E2",
    // one at the counter ("D"), one without employee and one with an empty employee code.
    void issues()
    {
        CollectionFixture::masters(*f);
        disc(*f, "K0001", "D", "HI", "Deewaar, the Director's Extended Cut");
        // The day comes from a whole-number division, so documents share days in pairs: 501 and
        // 502 fall on the 2nd, 507 and 508 on the 5th. Eight discs plus the second ones of 503 and
        // 506 make ten for E1, with 502's disc back on the 9th. The totals 10, 9 and 2 in
        // criteria_data() rest on these numbers.
        for (int doc = 1; doc <= 8; ++doc) {
            const QString no = QStringLiteral("5%1").arg(doc, 2, 10, QLatin1Char('0'));
            circulate(*f,
                      {no, "0003", "K0001", on(1 + (doc + 1) / 2), doc == 2 ? on(9) : QVariant(), {}, "E1"});
            if (doc % 3 == 0)
                circulate(*f, {no, "0003", "V0003", on(1 + (doc + 1) / 2), {}, {}, "E1", "V"});
        }
        circulate(*f, {"601", "0001", "D0001", on(2), {}, {}, "E2"});
        circulate(*f, {"602", "0001", "D0002", on(2), {}, {}, "D"});
        circulate(*f, {"603", "0001", "D0004", on(2), {}, {}, {}});
        circulate(*f, {"604", "0002", "D0004", on(2), {}, {}, QStringLiteral("")});
    }

    HomeDeliveryIssueReport::Criteria criteria(const QString& employee, bool pendingOnly = false,
                                               const QString& category = QStringLiteral("All")) const
    {
        return {{{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)}, category},
                employee,
                QStringLiteral("Ravi 2-wheeler"),
                pendingOnly};
    }

    // Returns -1 when write() reports failure, which keeps a report that was not written apart
    // from one without a readable total, which gives 0.
    int discsListed(const HomeDeliveryIssueReport::Criteria& c)
    {
        const QString path = f->env.file(QStringLiteral("c.prn"));
        QFile::remove(path);
        if (!HomeDeliveryIssueReport(f->db(), c).write(path))
            return -1;
        // The total is cut out by position: 9 blanks, the 9 characters of "Total Cds" and 19 more
        // blanks put the number at column 37.
        return linesOf(path).filter(QStringLiteral("Total Cds")).value(0).mid(37, 10).trimmed().toInt();
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void golden_data() { TestDatabase::addBackendRows(); }
    void golden()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        issues();
        const QString path = f->env.file(QStringLiteral("hd.prn"));
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                return HomeDeliveryIssueReport(f->db(), criteria("E1")).write(path)
                           ? CollectionFixture::readAll(path)
                           : QByteArray();
            },
            QStringLiteral("hdissuelist.golden")));
        const QStringList lines = linesOf(path);
        const qsizetype seventh =
            lines.indexOf(QStringLiteral("   7 Doc. No.: 507 Customer: 0003 - [Kumar] 9"));
        // A heading that is not found gives -1, so this check has to come before the at() calls.
        // The heading is 45 characters long and its underline 43.
        QVERIFY(seventh > 0);
        QCOMPARE(lines.at(seventh + 1), QString(lines.at(seventh).size() - 2, u'~'));
        QVERIFY(lines.contains(ReportText::blanks(9) + QStringLiteral("Total Cds") + ReportText::blanks(19) +
                               QStringLiteral("10        ") + ReportText::blanks(24)));
        QVERIFY(lines.contains(ReportText::blanks(26) + QStringLiteral("Delivered By: Ravi 2-wheeler")));
    }

    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<bool>("pendingOnly");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("listed");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            QTest::addRow("%s: E1", b) << backend << "E1" << false << "All" << 10;
            QTest::addRow("%s: E1 pending", b) << backend << "E1" << true << "All" << 9;
            QTest::addRow("%s: E1 VCD", b) << backend << "E1" << false << "V" << 2;
            QTest::addRow("%s: counter", b) << backend << "D" << false << "All" << 1;
            // Document 604 alone matches an empty code; 603, whose employee is null, is not
            // counted.
            QTest::addRow("%s: none chosen asks for an empty code", b)
                << backend << "" << false << "All" << 1;
            // The quotes must be compared as part of the code. No row has this employee, so
            // nothing is written and the helper gives -1.
            QTest::addRow("%s: hostile employee", b) << backend << "E1' OR '1'='1" << false << "All" << -1;
        }
    }
    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, employee);
        QFETCH(bool, pendingOnly);
        QFETCH(QString, category);
        QFETCH(int, listed);
        f = std::make_unique<ScreenFixture>(backend);
        issues();
        QCOMPARE(discsListed(criteria(employee, pendingOnly, category)), listed);
    }

    // The window: no employee after an activation, the tick kept; the chosen employee's list.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        issues();
        // Without a chosen employee the report asks for an empty code, as the criteria rows show.
        // Document 604 would match it, so it has to go before the message for an empty result can
        // be expected.
        f->exec(QStringLiteral("DELETE FROM CIRCULATE WHERE FEMPCODE IS NULL OR FEMPCODE = ''"));
        QVERIFY(f->showMainWindow());
        QPointer<HDISSUELIST> w = f->open<HDISSUELIST>(
            QStringLiteral("N37"), [](QWidget* parent) { return new HDISSUELIST(parent); });
        QVERIFY(w);
        PreviewRecorder previews;
        QCOMPARE(w->cmb(1)->currentIndex(), -1);
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->chk(0)->setChecked(true);
        w->cmb(0)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        f->env.clearMessages();
        w->cmb(1)->setCurrentIndex(w->cmb(1)->findText(QStringLiteral("Ravi"), Qt::MatchStartsWith));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList());
        // One preview after two key presses: the attempt without an employee opened none.
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(ReportText::blanks(26) +
                                              QStringLiteral("Delivered By: Ravi 2-wheeler")));
        QCOMPARE(previews.lastLines().filter(QStringLiteral("Total Cds")).value(0).mid(37, 10).trimmed(),
                 QStringLiteral("9")); // E1's discs still out
        w->activated();
        QCOMPARE(w->cmb(1)->currentIndex(), -1);
        QVERIFY(w->chk(0)->isChecked());
    }
};

QTEST_MAIN(tst_hdissuelist)
#include "tst_hdissuelist.moc"
