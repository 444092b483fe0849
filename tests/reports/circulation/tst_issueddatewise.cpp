// The issued-list window with its two reports, the issued list and the pending summary, on both backends.

#include "CirculationFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "ReportText.h"
#include "issued/ISSUEDDATEWISE.h"
#include "issued/IssuedListReport.h"
#include "issued/PendingSummaryReport.h"
#include "returned/RETURNDATEWISE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>

using namespace CirculationFixture;
using CollectionFixture::sameAsGolden;
using CollectionFixture::sameAsGoldenWhereverMoved;

// Prints the two reports of the issued-list window, the issued list and the pending summary, and
// compares them with golden files, fixed columns and counted lines. start() has to run first,
// because it creates the fixture and the master rows the other helpers and the reports rely on;
// when asked, it opens the window too. twoDocuments() then adds the circulation rows, and range()
// turns day numbers of March 2024 into criteria. Both reports take the same criteria, but the
// summary also takes the date from which it counts days, and it leaves out returned discs by
// itself.
class tst_issueddatewise : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<ISSUEDDATEWISE> w;

    // Returns false when the main window or the report window does not come up. Callers wrap it in
    // QVERIFY so that the test stops before it uses a null window.
    bool start(Backend backend, bool window = false)
    {
        f = std::make_unique<ScreenFixture>(backend);
        CollectionFixture::masters(*f);
        if (!window)
            return true;
        if (!f->showMainWindow())
            return false;
        w = f->open<ISSUEDDATEWISE>(QStringLiteral("N31"),
                                    [](QWidget* parent) { return new ISSUEDDATEWISE(parent); });
        return w != nullptr;
    }

    // Document 101 of two discs (one returned), document 102 of three, both on 2 March, and rows that
    // never show: a disc without language, a missing member, a missing disc, an issue after the range.
    void twoDocuments()
    {
        disc(*f, "K0001", "D", "HI", "Deewaar");
        disc(*f, "K0002", "D", "EN", "The Good, the Bad and the Ugly (1966)");
        // The disc is registered as "V", but its issue row below is not given that category. The
        // category filter goes by the issue row, so asking for "V" lists V0003 alone.
        disc(*f, "D12345678", "V", "HI", "Mughal-e-Azam Colour Print", "Prithviraj Kapoor, Madhubala, Dilip");
        disc(*f, "K0004", "D", "HI", "Pyaasa", QString());
        disc(*f, "K0009", "D", "ZZ", "No language");
        // Both documents are issued on the same day, at 9 and at 18 o'clock. The disc returned on
        // the 5th counts in the issued list but not among the pending ones: five discs against
        // four.
        circulate(*f, {"101", "0002", "K0001", on(2, 3, 9), on(5), fine("20"), "E1"});
        circulate(*f, {"101", "0002", "K0002", on(2, 3, 9)});
        circulate(*f, {"102", "0001", "K0004", on(2, 3, 18), {}, {}, {}, "D", QString()});
        circulate(*f, {"102", "0001", "D12345678", on(2, 3, 18)});
        circulate(*f, {"102", "0001", "V0003", on(2, 3, 18), {}, {}, {}, "V"});
        circulate(*f, {"103", "0001", "K0009", on(3)});
        circulate(*f, {"104", "0099", "K0001", on(3)});
        circulate(*f, {"105", "0003", "X0404", on(3)});
        circulate(*f, {"106", "0003", "K0001", on(11)});
    }

    // The dates are handed over twice, as the text printed in the heading and as the QDate values.
    // Both come from the same day number, so they can't disagree.
    CirculationCriteria range(int from, int to, const QString& category = QStringLiteral("All")) const
    {
        const QDate a(2024, 3, from);
        const QDate b(2024, 3, to);
        return {{a.toString(QStringLiteral("dd/MM/yyyy")), b.toString(QStringLiteral("dd/MM/yyyy")), a, b},
                category};
    }

    QString file(const char* name) const { return f->env.file(QString::fromLatin1(name)); }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void issuedGolden_data() { TestDatabase::addBackendRows(); }
    void issuedGolden()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        twoDocuments();
        // The && chain stops at the first report that fails to write or differs from its golden
        // file. The file all.prn has to stay in place, since the checks below read it again.
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                return IssuedListReport(f->db(), {range(1, 10), false}).write(file("all.prn")) &&
                       sameAsGolden(CollectionFixture::readAll(file("all.prn")),
                                    QStringLiteral("issued.golden")) &&
                       IssuedListReport(f->db(), {range(1, 10), true}).write(file("out.prn")) &&
                       sameAsGolden(CollectionFixture::readAll(file("out.prn")),
                                    QStringLiteral("issued_pending.golden"));
            },
            f->env.folder()));
        const QStringList lines = linesOf(file("all.prn"));
        QVERIFY(lines.contains(
            QStringLiteral(" 1 Doc. No: 101 Customer: 0002 - O'BRIEN & Sons, 2nd floor flat")));
        // The title has 24 characters and is centred on 120 columns: (120 - 24) / 2 = 48. The 29
        // characters of the date line leave 45.5, printed as 46.
        QVERIFY(lines.contains(ReportText::blanks(48) + QStringLiteral("Datewise CDs Issued List")));
        QVERIFY(lines.contains(ReportText::blanks(46) + QStringLiteral("from 01/03/2024 to 10/03/2024")));
        QVERIFY(lines.contains(ReportText::blanks(43) + QStringLiteral("Total CDs issued      5") +
                               ReportText::blanks(24)));
    }

    // One document of 51 discs, then 99 documents of one disc: the 51st disc starts page 2 under the
    // column headings alone, and the 100th document's serial shows "00".
    void issuedPages_data() { TestDatabase::addBackendRows(); }
    void issuedPages()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The 51 discs share document number, member and day, so they print under one heading and
        // the page has to break inside the document.
        for (int i = 1; i <= 51; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            disc(*f, code, "D", "EN", QStringLiteral("Part %1").arg(i));
            circulate(*f, {"0001", "0004", code, on(1)});
        }
        // Documents 0002 to 0100 bring the serial to 100, one more than its two columns can show.
        // They are issued a day later and so follow the long document.
        for (int i = 2; i <= 100; ++i)
            circulate(*f, {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "0003", "P0001", on(2)});
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                return IssuedListReport(f->db(), {range(1, 2), false}).write(file("pages.prn"))
                           ? CollectionFixture::readAll(file("pages.prn"))
                           : QByteArray();
            },
            QStringLiteral("issued_pages.golden")));
        const QStringList lines = linesOf(file("pages.prn"));
        // The form feed stands at the end of the rule that closes a page, so looking for both
        // together finds the page end and not another rule.
        const qsizetype pageEnd = lines.indexOf(ReportText::rule(120) + QChar(12));
        QVERIFY(pageEnd > 0);
        QVERIFY(lines.at(pageEnd - 1).startsWith(QStringLiteral("P0050")));
        // The search starts at the page end to skip the dashed rule of page 1. The disc directly
        // below the next one shows that the document heading is not repeated.
        const qsizetype secondRule = lines.indexOf(ReportText::rule(120, u'-'), pageEnd);
        QVERIFY(lines.at(secondRule + 1).startsWith(QStringLiteral("P0051")));
        QVERIFY(lines.contains(QStringLiteral("00 Doc. No: 0100 Customer: 0003 - [Kumar] 9")));
        QVERIFY(lines.contains(QStringLiteral("99 Doc. No: 0099 Customer: 0003 - [Kumar] 9")));
    }

    // Member 0001 with three discs out (one issued today, one issued after today), then member 0002.
    void summaryGolden_data() { TestDatabase::addBackendRows(); }
    void summaryGolden()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        twoDocuments();
        // The issue at 20 o'clock on the 15th must still give 0 days, so whole dates are
        // subtracted and not hours.
        circulate(*f, {"110", "0001", "K0001", on(15, 3, 20)});
        circulate(*f, {"111", "0001", "K0002", on(20)});
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                return PendingSummaryReport(f->db(), {range(1, 31), QDate(2024, 3, 15)})
                               .write(file("sum.prn"))
                           ? CollectionFixture::readAll(file("sum.prn"))
                           : QByteArray();
            },
            QStringLiteral("summary.golden")));
        const QStringList lines = linesOf(file("sum.prn"));
        QVERIFY(lines.contains(ReportText::blanks(26) +
                               QStringLiteral("Datewise CDs Issued List (Pending Only)")));
        // This heading is centred on 90 columns: 29 characters leave 30.5, printed as 30, while
        // the 39 characters of the title leave 25.5, printed as 26. Halves go to the even number.
        QVERIFY(lines.contains(ReportText::blanks(30) + QStringLiteral("from 01/03/2024 to 31/03/2024")));
        QStringList days;
        // Disc lines are recognised by the closing bracket at column 69, and the days begin at
        // column 84. The length test comes first because at() must not be called beyond the end of
        // a line.
        for (const QString& line : lines)
            if (line.size() >= 85 && line.at(69) == u')')
                days << line.mid(84).trimmed();
        // 0001: D12345678, K0004, V0003 on the 2nd, K0001 today, K0002 later; 0002's K0002; 0003's K0001.
        QCOMPARE(days, (QStringList{"13", "13", "13", "0", "-5", "13", "4"}));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^    2  0002  "))).size(), 1);
    }

    // A member starting after 49 lines: the separator is the 50th line, the member's first disc the 51st.
    void summaryPages()
    {
        QVERIFY(start(Backend::Sqlite));
        for (int i = 1; i <= 51; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            disc(*f, code, "D", "EN", QStringLiteral("Part %1").arg(i));
            // Discs 1 to 49 go to member 0001 and the last two to 0002, so the change of member
            // falls right at the end of the page.
            circulate(*f, {QString::number(i), i <= 49 ? "0001" : "0002", code, on(1)});
        }
        QVERIFY(PendingSummaryReport(f->db(), {range(1, 1), QDate(2024, 3, 15)}).write(file("sum.prn")));
        const QStringList lines = linesOf(file("sum.prn"));
        // The first body line follows the dashed rule under the column headings. Counted from
        // there, 49 discs, the blank separator and one more disc give the 51 lines expected below.
        const qsizetype firstBody = lines.indexOf(ReportText::rule(90, u'-')) + 1;
        const qsizetype pageEnd = lines.indexOf(ReportText::rule(90) + QChar(12));
        QCOMPARE(pageEnd - firstBody, 51);
        QCOMPARE(lines.at(pageEnd - 2), QString());
        // The serial and the code stand on the member's first line. On the next page, the second
        // disc has 37 blanks in their place.
        QVERIFY(lines.at(pageEnd - 1).startsWith(QStringLiteral("    2  0002")));
        QVERIFY(lines.at(lines.indexOf(ReportText::rule(90, u'-'), pageEnd) + 1)
                    .startsWith(ReportText::blanks(37) + "P0051"));
    }

    // One table of criteria for both reports: the number of discs listed (-1: nothing written).
    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("pendingOnly");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("summarised");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            // The first number is for the issued list and the second for the summary. On the 2nd,
            // five discs were issued and four are still out.
            QTest::addRow("%s: one day, both ends", b) << backend << 2 << 2 << "All" << false << 5 << 4;
            QTest::addRow("%s: From after To", b) << backend << 10 << 1 << "All" << false << -1 << -1;
            QTest::addRow("%s: pending only", b) << backend << 1 << 10 << "All" << true << 4 << 4;
            QTest::addRow("%s: the row's category", b) << backend << 1 << 10 << "V" << false << 1 << 1;
            // The category is matched without regard to case: "d" finds K0001, K0002, K0004 and
            // D12345678. K0001 is back, so the summary has three.
            QTest::addRow("%s: category in lower case", b) << backend << 1 << 10 << "d" << false << 4 << 3;
            // The quotes are part of the value, which equals no category, so neither report is
            // written.
            QTest::addRow("%s: hostile category", b)
                << backend << 1 << 10 << "x' OR '1'='1" << false << -1 << -1;
            QTest::addRow("%s: after the range", b) << backend << 11 << 11 << "ALL" << false << 1 << 1;
        }
    }
    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, category);
        QFETCH(bool, pendingOnly);
        QFETCH(int, listed);
        QFETCH(int, summarised);
        QVERIFY(start(backend));
        twoDocuments();
        const QString path = file("c.prn");
        // The pending flag goes to the issued list alone; the summary has no such setting.
        const bool written = IssuedListReport(f->db(), {range(from, to, category), pendingOnly}).write(path);
        QCOMPARE(written, listed >= 0);
        if (written) {
            const QString total = linesOf(path).filter(QStringLiteral("Total CDs issued")).value(0);
            // The number stands at column 65: 43 blanks, the 16 characters of the label and 6
            // blanks.
            QCOMPARE(total.mid(65, 10).trimmed().toInt(), listed);
        }
        // Both reports write to the same path. The file of the first has to go, or its lines could
        // be taken for those of the summary.
        QFile::remove(path);
        const bool summary =
            PendingSummaryReport(f->db(), {range(from, to, category), QDate(2024, 3, 15)}).write(path);
        QCOMPARE(summary, summarised >= 0);
        if (summary) {
            int lines = 0;
            for (const QString& line : linesOf(path))
                lines += line.size() > 70 && line.at(69) == u')';
            QCOMPARE(lines, summarised);
        }
    }

    // The window: activation resets the dates and the category but keeps both ticks; a ticked summary
    // wins over "&Pending Only"; the focus walks to "&Pending Only"; closing deletes the report file.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, true));
        twoDocuments();
        PreviewRecorder previews;
        // The report files have to outlive the preview, because the end of the test checks that
        // the last one exists until the window is closed.
        previews.keepFiles(true);
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        w->cmb(0)->setFocus();
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->chk(0));
        // The window opens with 15 March as From. Without an earlier date the issues of the 2nd
        // would lie outside the range.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->chk(0)->setChecked(true);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(
            QStringLiteral("Datewise CDs Issued List").prepend(ReportText::blanks(48))));
        w->chk(1)->setChecked(true);
        w->chk(0)->setChecked(false);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 2);
        QVERIFY(previews.lastLines().contains(ReportText::blanks(26) +
                                              QStringLiteral("Datewise CDs Issued List (Pending Only)")));
        QCOMPARE(f->env.messageTexts(), QStringList());

        // Moves the category away from its first entry, so that the reset after the next
        // activation can be seen.
        w->cmb(0)->setCurrentIndex(1);
        QVERIFY(f->open<RETURNDATEWISE>(QStringLiteral("N32"),
                                        [](QWidget* parent) { return new RETURNDATEWISE(parent); }));
        // No factory is passed here: the window is already open and is brought back to the front.
        // The checks below therefore look at the same object through w.
        f->open<ISSUEDDATEWISE>(QStringLiteral("N31"));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        QVERIFY(w->chk(1)->isChecked());
        QVERIFY(!w->chk(0)->isChecked());

        // The activation has put 15 March back, so the date is entered again before the third
        // preview.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 3);
        const QString written = previews.lastFile();
        QVERIFY(QFile::exists(written));
        // The report window sits inside an MDI subwindow, and closing that frame is what a user
        // does.
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        // The window may be deleted only when events are processed again, so the check is repeated
        // for a while. The file is looked at once the window is gone.
        QTRY_VERIFY(w.isNull());
        QVERIFY(!QFile::exists(written));
    }
};

QTEST_MAIN(tst_issueddatewise)
#include "tst_issueddatewise.moc"
