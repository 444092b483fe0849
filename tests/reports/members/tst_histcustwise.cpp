// The member history and its window on both backends.

#include "MemberFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "history/HISTCUSTWISE.h"
#include "history/MemberHistoryReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace MemberFixture;

// Issues discs to members, writes MemberHistoryReport for 1 to 10 March and checks its lines, then
// runs the same report from the HISTCUSTWISE window by keys. Each test calls start(), which
// creates the fixture and opens the window, and then rows(), whose inserts need that fixture. The
// report tests go through report() and count disc lines with details(); the window test counts
// them in the recorded preview instead. The expected counts all derive from the issues made in
// rows().
class tst_histcustwise : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // A QPointer because the window is not owned here: it turns null once the window is deleted.
    QPointer<HISTCUSTWISE> w;

    // Returns false when the main window or the history window does not open, so callers wrap it
    // in QVERIFY and stop before using w.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<HISTCUSTWISE>(QStringLiteral("HIST"),
                                  [](QWidget* parent) { return new HISTCUSTWISE(parent); });
        return w != nullptr;
    }

    // Updates the rows already issued under this document number, so it has to follow the issue()
    // call.
    void returned(const QString& docNo, const QVariant& date)
    {
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ? WHERE FDOCNO = ?"), {date, docNo});
    }

    // Members 0001 and 0002 take turns (days 1, 2, 3, 5); a disc whose language is missing; a disc of the
    // two-letter category "DV", returned; fifty issues of 0003 on day 6, which break the page.
    void rows()
    {
        f->exec(QStringLiteral("UPDATE MASMEDIA SET FACTOR = ? WHERE FMEDIACODE = ?"),
                {QStringLiteral("Amitabh, Dharmendra & Hema Malini"), QStringLiteral("D0001")});
        // No issue of this disc may be printed: its language code XX is the missing one, and
        // goldenReport() looks for the name to prove it.
        insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
               {"L0009", "D", "XX", "No language"});
        insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
               {"W0001", "DV", "EN", "Two-letter category"});
        issue(*f, "1", "0001", "D", "D0001", "D", day(1));
        returned("1", day(4));
        issue(*f, "2", "0002", "V", "V0003", "D", day(2));
        issue(*f, "3", "0001", "D", "D0002", "D", day(3));
        issue(*f, "4", "0001", "D", "L0009", "D", day(3));
        issue(*f, "5", "0002", "D", "W0001", "D", day(5));
        returned("5", day(7));
        for (int i = 0; i < 50; ++i)
            issue(*f, QStringLiteral("%1").arg(100 + i), "0003", "D", "D0004", "D", day(6));
        issue(*f, "9", "0001", "D", "D0001", "D", day(11)); // after the range
    }

    // The dates are fixed at 1 to 10 March and the upper member code at the end of the codes; only
    // category, pending and the lower code vary. An old file is removed first so that it cannot
    // pass for the new report.
    QByteArray report(const QString& category, bool pendingOnly, const QString& from = QStringLiteral("0"))
    {
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        QFile::remove(path);
        MemberHistoryReport(f->db(), {march(1, 10), from, QStringLiteral("ZZZZZZZZ"), category, pendingOnly})
            .write(path);
        return readAll(path);
    }

    // A detail line starts with a disc code, one capital letter and four digits, followed by two
    // blanks, as in "W0001  ".
    static int details(const QByteArray& text) { return countLines(text, QStringLiteral("^[A-Z]\\d{4}  ")); }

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
                // Kept outside the lambda so that the checks below read the same bytes that were
                // compared with the golden file.
                produced = report(QStringLiteral("All"), false);
                return produced;
            },
            QStringLiteral("histcustwise.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(ReportText::blanks(36) + "Customerwise History"));
        QVERIFY(lines.contains(ReportText::blanks(32) + "from 01/03/2024 to 10/03/2024"));
        const QStringList headings = lines.filter(QRegularExpression(QStringLiteral("^ \\d 000\\d - ")));
        // A member gets a new numbered heading whenever the turn changes: 0001, 0002, 0001, 0002
        // and 0003 on days 1, 2, 3, 5 and 6. The second page adds no further numbered heading.
        QCOMPARE(headings.size(), 5);
        QVERIFY(headings.at(0).startsWith(QStringLiteral(" 1 0001 - Asha Rao")));
        QVERIFY(headings.at(1).startsWith(QStringLiteral(" 2 0002 - ")));
        QVERIFY(headings.at(2).startsWith(QStringLiteral(" 3 0001 - Asha Rao")));
        // Of the 56 issues, the one without a language and the one on day 11 drop out, which
        // leaves 54.
        QCOMPARE(details(produced), 54);
        QVERIFY(!produced.contains("No language"));
        // value(0) yields an empty string if the disc is missing, so the comparisons below fail
        // instead of reading past the list.
        const QString twoLetters = lines.filter(QStringLiteral("W0001")).value(0);
        QCOMPARE(twoLetters.mid(75, 5), QStringLiteral(" (DV)"));
        QCOMPARE(twoLetters.mid(82), QStringLiteral("07/03/2024"));
        QCOMPARE(lines.filter(QStringLiteral("Page No:")).size(), 2);
    }

    void filters_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("lines");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            QTest::newRow(b + " all") << backend << "All" << false << "0" << 54;
            // Only V0003 goes. W0001 stays, since it was issued under "D" although its master row
            // says "DV".
            QTest::newRow(b + " D") << backend << "D" << false << "0" << 53;
            // Documents 1 and 5 have been returned, so 54 becomes 52; with category D as well,
            // V0003 also goes and 51 remain.
            QTest::newRow(b + " pending") << backend << "All" << true << "0" << 52;
            QTest::newRow(b + " D pending") << backend << "D" << true << "0" << 51;
            // Leaves out 0001's two printed issues, documents 1 and 3.
            QTest::newRow(b + " from 0002") << backend << "All" << false << "0002" << 52;
            QTest::newRow(b + " hostile") << backend << "All" << false << "x' OR '1'='1" << 0;
            QTest::newRow(b + " hostile category") << backend << "x' OR '1'='1" << false << "0" << 0;
        }
    }
    void filters()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, category);
        QFETCH(bool, pending);
        QFETCH(QString, from);
        QFETCH(int, lines);
        QVERIFY(start(backend));
        rows();
        QCOMPARE(details(report(category, pending, from)), lines);
    }

    // The window: "All" again at every activation, the pending box, the empty message.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QCOMPARE(w->cmb(0)->count(), 3);
        // Moves the choice off "All" first; otherwise the check after activated() would pass even
        // if nothing were reset.
        w->cmb(0)->setCurrentIndex(1);
        w->activated();
        QCOMPARE(w->cmb(0)->currentText(), QStringLiteral("All"));
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("10/03/2024"));
        w->text(0)->setFocus();
        QTest::keyClicks(w->text(0), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZZ"));
        w->chk(0)->setChecked(true);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        // The same 52 lines as the "pending" row of filters_data(), now reached through the check
        // box.
        QCOMPARE(details(previews.lastContent()), 52);
        // No member lies between 9999 and the upper code still in the second box, so the message
        // appears and the preview count stays at 1.
        w->text(0)->setText(QStringLiteral("9999"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
    }
};

QTEST_MAIN(tst_histcustwise)
#include "tst_histcustwise.moc"
