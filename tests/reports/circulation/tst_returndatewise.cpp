// The returned-list window and report on both backends.

#include "CirculationFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "ReportText.h"
#include "returned/RETURNDATEWISE.h"
#include "returned/ReturnedListReport.h"

#include <QCheckBox>
#include <QComboBox>

using namespace CirculationFixture;
using CollectionFixture::sameAsGolden;
using CollectionFixture::sameAsGoldenWhereverMoved;

// Checks the list of returned discs, as a report on each available backend and through its window.
// start() builds the fixture with the master rows, returns() adds the issue rows, and both must
// run before a report is expected to list anything; cleanup() drops the fixture after each data
// row. The report tests turn criteria() into a ReturnedListReport, write it to a file and pick
// lines out by their width and fixed columns. The window test sets the boxes, presses Ctrl+W and
// looks at the recorded previews and messages.
class tst_returndatewise : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Leaves the issue rows to returns(), so that a test can choose when they arrive. It returns
    // true once the master rows are in, which lets callers wrap it in QVERIFY.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        CollectionFixture::masters(*f);
        return true;
    }

    // Members 0001 and 0002 both return discs on the 4th and the 6th (headings 1 to 4); 0003 is the last
    // on the 6th and the only one on the 7th (one heading); charges 20.00, 12.50 and none; employees none,
    // empty, "E1" and "D"; rows that never show: a disc out, a missing disc, a disc without language.
    void returns()
    {
        disc(*f, "K0001", "D", "HI", "Deewaar");
        disc(*f, "K0002", "V", "EN", "The Good, the Bad and the Ugly (1966)");
        // "ZZ" has no row in the languages that masters() inserts, which keeps document 210 off
        // the list.
        disc(*f, "K0009", "D", "ZZ", "No language");
        circulate(*f, {"201", "0001", "K0001", on(1), on(4, 3, 11), fine("20.00"), {}});
        circulate(*f, {"202", "0001", "K0002", on(1), on(4, 3, 12), fine("12.50"), QStringLiteral(""), "V"});
        circulate(*f, {"203", "0002", "D0001", on(2), on(4, 3, 19), {}, "E1"});
        circulate(*f, {"204", "0001", "D0002", on(2), on(6), fine("5"), "D"});
        circulate(*f, {"205", "0002", "D0004", on(3), on(6), fine("0"), "D"});
        // Follows 206 for the same member on an earlier day. The heading changes with the member,
        // not with the date, so both stand under heading 5.
        circulate(*f, {"206", "0003", "V0003", on(3), on(6, 3, 23), fine("1234.5"), "E2", "V"});
        circulate(*f, {"207", "0003", "K0001", on(3), on(7), {}, "E1"});
        circulate(*f, {"208", "0004", "K0002", on(3)});
        circulate(*f, {"209", "0004", "X0404", on(3), on(5)});
        circulate(*f, {"210", "0004", "K0009", on(3), on(5)});
    }

    ReturnedListReport::Criteria criteria(int from, int to, const QString& category = QStringLiteral("All"),
                                          bool homeDelivery = false) const
    {
        const QDate a(2024, 3, from);
        const QDate b(2024, 3, to);
        // Text and QDate come from the same value and so always name the same day.
        return {{{a.toString(QStringLiteral("dd/MM/yyyy")), b.toString(QStringLiteral("dd/MM/yyyy")), a, b},
                 category},
                homeDelivery};
    }

    QString file(const char* name) const { return f->env.file(QString::fromLatin1(name)); }

    // The documents listed, in order; empty when nothing was written.
    QStringList documentsOf(const ReturnedListReport::Criteria& c)
    {
        const QString path = file("c.prn");
        QFile::remove(path);
        if (!ReturnedListReport(f->db(), c).write(path))
            return {};
        QStringList docs;
        // A row is recognised by an opening bracket at index 83 in a line longer than 85
        // characters. If the columns move, this test and the one for charges in golden() must move
        // with them.
        for (const QString& line : linesOf(path))
            if (line.size() > 85 && line.at(83) == u'(')
                docs << line.left(5).trimmed();
        return docs;
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void golden_data() { TestDatabase::addBackendRows(); }
    void golden()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        returns();
        // The lambda takes f->db() afresh on each call, since the shop is moved between calls. The
        // file keeps the last text written, and the line checks below read that one.
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                return ReturnedListReport(f->db(), criteria(1, 10)).write(file("all.prn"))
                           ? CollectionFixture::readAll(file("all.prn"))
                           : QByteArray();
            },
            QStringLiteral("returned.golden")));
        const QStringList lines = linesOf(file("all.prn"));
        // The indents centre each line in 136 columns, rounded down: this title has 32 characters,
        // (136 - 32) / 2 = 52, and the 29 of the dates give 53.
        QVERIFY(lines.contains(ReportText::blanks(52) + QStringLiteral("Datewise CDs Returned List (All)")));
        QVERIFY(lines.contains(ReportText::blanks(53) + QStringLiteral("from 01/03/2024 to 10/03/2024")));
        // Matches a one-digit serial and a four-digit member code. Member 0001 appears twice
        // because 0002 comes in between, on the 4th and again on the 6th.
        QStringList headings = lines.filter(QRegularExpression(QStringLiteral("^ \\d \\d{4} - ")));
        QCOMPARE(headings, (QStringList{" 1 0001 - Asha Rao", " 2 0002 - O'BRIEN & Sons, 2nd floor flat",
                                        " 3 0001 - Asha Rao", " 4 0002 - O'BRIEN & Sons, 2nd floor flat",
                                        " 5 0003 - [Kumar] 9"}));
        QStringList charges;
        for (const QString& line : lines)
            if (line.size() > 110 && line.at(83) == u'(')
                charges << line.mid(100, 10);
        // In document order from 201 to 207: trailing zeros are dropped, so 20.00 prints as 20 and
        // 12.50 as 12.5, and a row without a charge prints 0. Each is set to the right in ten
        // places.
        QCOMPARE(charges, (QStringList{"        20", "      12.5", "         0", "         5", "         0",
                                       "    1234.5", "         0"}));
        // 50 blanks, 19 characters of text and 31 blanks put the total at index 100, under the
        // charges. The 7 counts rows, leaving out 208 to 210.
        QVERIFY(lines.contains(ReportText::blanks(50) + QStringLiteral("Total CDs Received ") +
                               ReportText::blanks(31) + QStringLiteral("         7")));

        QVERIFY(ReturnedListReport(f->db(), criteria(1, 10, "All", true)).write(file("hd.prn")));
        QVERIFY(linesOf(file("hd.prn"))
                    .contains(ReportText::blanks(44) +
                              QStringLiteral("Datewise CDs Returned List (Home Delivery Only)")));
    }

    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("homeDelivery");
        QTest::addColumn<QStringList>("listed");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            // 201 to 203 have different times on the 4th, so a range of one day must cover the day
            // through and not just its first moment.
            QTest::addRow("%s: both ends of one day", b)
                << backend << 4 << 4 << "All" << false << QStringList{"201", "202", "203"};
            QTest::addRow("%s: From after To", b) << backend << 7 << 4 << "All" << false << QStringList{};
            QTest::addRow("%s: the row's category", b)
                << backend << 1 << 10 << "V" << false << QStringList{"202", "206"};
            // Only employee "D", the counter, is left out, which removes 204 and 205. A missing or
            // an empty employee still counts as home delivery, so 201 and 202 stay.
            QTest::addRow("%s: home delivery: none, empty, E1, E2", b)
                << backend << 1 << 10 << "All" << true << QStringList{"201", "202", "203", "206", "207"};
            QTest::addRow("%s: hostile category", b)
                << backend << 1 << 10 << "x' OR '1'='1" << false << QStringList{};
        }
    }
    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, category);
        QFETCH(bool, homeDelivery);
        QFETCH(QStringList, listed);
        QVERIFY(start(backend));
        returns();
        // The arguments select the helper; the slot of the same name takes none.
        QCOMPARE(documentsOf(criteria(from, to, category, homeDelivery)), listed);
    }

    // The window: the tick reaches the report and survives an activation; dates and "All" do not.
    void window()
    {
        QVERIFY(start(Backend::Sqlite));
        QVERIFY(f->showMainWindow());
        QPointer<RETURNDATEWISE> w = f->open<RETURNDATEWISE>(
            QStringLiteral("N32"), [](QWidget* parent) { return new RETURNDATEWISE(parent); });
        QVERIFY(w);
        // The rows go in after the window is open, so the report has to read them when the key is
        // pressed.
        returns();
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->chk(0)->setChecked(true);
        w->cmb(0)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(
            ReportText::blanks(44) + QStringLiteral("Datewise CDs Returned List (Home Delivery Only)")));
        // No disc came back in February, so the window gives the message and opens no preview: the
        // count stays at 1. The 29th is a valid day, 2024 being a leap year.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/02/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("29/02/2024"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QCOMPARE(previews.count(), 1);
        // Only the dates go back to their starting values; the tick set before the first report
        // has to remain.
        w->activated();
        QCOMPARE(w->mskdt(1)->maskedText(), QStringLiteral("15/03/2024"));
        QVERIFY(w->chk(0)->isChecked());
    }
};

QTEST_MAIN(tst_returndatewise)
#include "tst_returndatewise.moc"
