// The media history and media-wise list windows and their one report on both backends.

#include "CirculationFixture.h"
#include "PreviewRecorder.h"
#include "QueryPlan.h"

#include "DateBox.h"
#include "GroupHeading.h"
#include "ReportText.h"
#include "media/MediaHistoryReport.h"
#include "media/MediaIssuesForm.h"
#include "printing/LineBuilder.h"

#include <QComboBox>
#include <QLineEdit>

using namespace CirculationFixture;
using CollectionFixture::sameAsGolden;
using CollectionFixture::sameAsGoldenWhereverMoved;
using Columns = MediaHistoryReport::Columns;

// Checks the media history report in its two column layouts, and the two windows that print it,
// against the rows that history() inserts. A test that needs a database builds a new ScreenFixture
// into f first, and cleanup() drops it after each data row, so no rows carry over. The report
// tests pass criteria() to a MediaHistoryReport, write it to a file and read the lines back;
// readFromIndexes() asks only for the query plan, and windows() drives the screens by keys. Qt
// Test runs the private slots that take no arguments, with the _data slots supplying their rows,
// so the helpers stay outside the slots section.
class tst_mediahist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // D0001 issued four times (once still out, once with a long member name and long users), D0002 twice,
    // V0003 once under category "V" and once recorded as "D" (two headings, Z0001 between them), a code with
    // an apostrophe, and rows that never show: outside the dates, a missing member.
    void history()
    {
        CollectionFixture::masters(*f);
        disc(*f, "O'B1", "D", "EN", "Apostrophe Disc");
        circulate(*f, {"301", "0001", "D0001", on(1), on(3)});
        circulate(*f, {"302", "0002", "D0001", on(4), on(6), {}, {}, "D", "SUPERVISOR-1", "NIGHT-CLERK-2"});
        circulate(*f, {"303", "0003", "D0001", on(4, 3, 20)});
        // Shares on(4) with 302 but is inserted after it. The expected order 301, 300, 302, 303
        // therefore holds only if equal issue dates fall back to the document number, not to the
        // order of insertion.
        circulate(*f, {"300", "0004", "D0001", on(4), on(5)});
        circulate(*f, {"304", "0001", "D0002", on(2), on(3)});
        circulate(*f, {"305", "0004", "D0002", on(9)});
        circulate(*f, {"306", "0001", "V0003", on(2), on(3), {}, {}, "V"});
        // The disc's own type is "V" in masters(); the "D" belongs to this issue row alone. The
        // category test depends on that difference.
        circulate(*f, {"307", "0002", "V0003", on(5), on(6), {}, {}, "D"});
        circulate(*f, {"308", "0002", "O'B1", on(5)});
        disc(*f, "Z0001", "D", "HI", "Zanjeer");
        circulate(*f, {"311", "0003", "Z0001", on(6)});
        // The 11th lies one day past the default last day of criteria(). Row 310 below is inside
        // the dates, but masters() makes only members 0001 to 0004, so 0099 finds no name.
        circulate(*f, {"309", "0002", "D0004", on(11)});
        circulate(*f, {"310", "0099", "D0004", on(5)});
    }

    // Days are in March 2024, the month the issue rows use. The defaults, 1 to 10, take in every
    // row of history() except 309. Each date goes in both as dd/MM/yyyy text and as a QDate,
    // derived from the same value so that the two cannot disagree.
    MediaHistoryReport::Criteria criteria(const QString& from, const QString& to,
                                          Columns columns = Columns::WithUsers,
                                          const QString& category = QStringLiteral("All"), int firstDay = 1,
                                          int lastDay = 10) const
    {
        const QDate a(2024, 3, firstDay);
        const QDate b(2024, 3, lastDay);
        return {{{a.toString(QStringLiteral("dd/MM/yyyy")), b.toString(QStringLiteral("dd/MM/yyyy")), a, b},
                 category},
                from,
                to,
                columns};
    }

    // The documents listed, in order; empty when nothing was written.
    QStringList documentsOf(const MediaHistoryReport::Criteria& c)
    {
        const QString path = f->env.file(QStringLiteral("c.prn"));
        // The path is the same on each call, so an older file is removed first; its rows could
        // otherwise be taken for the result of this write.
        QFile::remove(path);
        if (!MediaHistoryReport(f->db(), c).write(path))
            return {};
        QStringList docs;
        // An issue row is known by its shape: at least 61 characters, the width without users, and
        // a slash at index 41. Headings, "~" lines and titles fail that test. A change of the
        // column layout has to be followed here, or every list comes back empty.
        for (const QString& line : linesOf(path))
            if (line.size() >= 61 && line.at(41) == u'/')
                docs << line.left(6).trimmed();
        return docs;
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // On the embedded database a range of discs reads the loans of the dates from the date index, one disc
    // its loans from the disc's own index.
    void readFromIndexes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("step");
        // SQLite prints > and < in a plan for inclusive bounds as well, so this text shows which
        // index is used but not whether the end days count. The criteria rows check the days.
        QTest::newRow("every disc") << "0"
                                    << "ZZZZZZZ"
                                    << "SEARCH CIRCULATE USING INDEX IX_CIRCULATE_FDOI (FDOI>? AND FDOI<?)";
        QTest::newRow("one disc")
            << "D0001"
            << "D0001"
            << "SEARCH CIRCULATE USING INDEX IX_CIRCULATE_FMEDIACODE_FRATING (FMEDIACODE=?)";
    }
    void readFromIndexes()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, step);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        const MediaHistoryReport report(f->db(), criteria(from, to));
        const QStringList plan = queryPlan(f->db(), report.statement(), report.params());
        // The step must equal one whole line of the plan, not just part of it. On failure the full
        // plan is printed.
        QVERIFY2(plan.contains(step), qPrintable(plan.join(QLatin1Char('\n'))));
    }

    void golden_data() { TestDatabase::addBackendRows(); }
    void golden()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        history();
        const QString path = f->env.file(QStringLiteral("h.prn"));
        const auto written = [&](Columns columns) {
            // The report is built anew on each call from f->db(), because the connection changes
            // while the shop is being moved. A failed write gives an empty array, which then goes
            // to the golden comparison.
            return MediaHistoryReport(f->db(), criteria("0000000", "ZZZZZZZ", columns)).write(path)
                       ? CollectionFixture::readAll(path)
                       : QByteArray();
        };
        // Both layouts are compared in each place the shop is moved to, so one move serves two
        // golden files. The layout with users is written last and stays in the file for the line
        // checks that follow.
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                return sameAsGolden(written(Columns::WithoutUsers), QStringLiteral("mediawiselist.golden")) &&
                       sameAsGolden(written(Columns::WithUsers), QStringLiteral("mediahist.golden"));
            },
            f->env.folder()));
        QStringList lines = linesOf(path);
        QVERIFY(lines.contains(ReportText::blanks(34) + QStringLiteral("Media History")));
        QVERIFY(lines.contains(
            QStringLiteral("   1 Media Code : D0001 Media Name:  - Sholay: The 70mm Cut, Lang: Hindi (D)")));
        // Document 303 is still out. value(0) gives an empty string when no line matches, so a
        // lost row fails the size check instead of reading past the list. From index 51 the 85
        // characters leave 34: 12 blanks, the 5 of ADMIN and 17 blanks.
        const QString out = lines.filter(QRegularExpression(QStringLiteral("^303 "))).value(0);
        QCOMPARE(out.size(), 85);
        QCOMPARE(out.mid(51), ReportText::blanks(12) + QStringLiteral("ADMIN") + ReportText::blanks(17));

        QVERIFY(
            MediaHistoryReport(f->db(), criteria("0000000", "ZZZZZZZ", Columns::WithoutUsers)).write(path));
        QVERIFY(sameAsGolden(CollectionFixture::readAll(path), QStringLiteral("mediawiselist.golden")));
        lines = linesOf(path);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^30\\d "))).value(0).size(), 61);
        // V0003 gets one heading for 306 under "V" and another for 307 under "D"; grouping by the
        // code alone would give one.
        QCOMPARE(lines.filter(QStringLiteral("Media Code : V0003")).size(), 2);
    }

    // A disc's heading put together in place prints as the heading of texts does: the serial's last
    // digits where it is wider than its place, and the "~" line as long as the heading as printed.
    void heading_data()
    {
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("rest");
        QTest::addRow("fits") << qint64(7) << 4 << QStringLiteral(" Media Code : D0001");
        QTest::addRow("fills its place") << qint64(9999) << 4 << QStringLiteral(" x");
        // Six digits in four places keep the last four, 3456; likewise 100 in two places prints as
        // 00.
        QTest::addRow("wider than its place") << qint64(123456) << 4 << QStringLiteral(" x");
        QTest::addRow("two places") << qint64(100) << 2 << QStringLiteral(" x");
        // The accented letter is one character but two bytes in UTF-8, so a "~" line counted in
        // bytes would come out too long.
        QTest::addRow("line break and accents") << qint64(12) << 4 << QStringLiteral(" Sh\r\nolay \u00e9\tx");
    }
    void heading()
    {
        QFETCH(qint64, serial);
        QFETCH(int, width);
        QFETCH(QString, rest);
        // Entry 1 is the heading and entry 2 its "~" line; they serve as the reference for the
        // builder.
        const QStringList expected = groupHeading(serial, rest, width);
        LineBuilder heading;
        LineBuilder tildes;
        beginGroupHeading(heading, serial, width).append(rest);
        QCOMPARE(QString::fromUtf8(heading.utf8()), ReportText::oneLine(expected.at(1)));
        // Called only once the heading is complete, since the length of the "~" line is taken from
        // it.
        QCOMPARE(QString::fromUtf8(tildesUnder(heading, tildes).utf8()), expected.at(2));
    }

    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QStringList>("listed");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            QTest::addRow("%s: one disc, issue order", b)
                << backend << "D0001"
                << "D0001"
                << "All" << 1 << QStringList{"301", "300", "302", "303"};
            // The range is 4 to 9, as criteria() passes 9 for the last day. 300, 302 and 303 fall
            // on the first day and 305 on the last, while 301 and 304 are earlier and drop out.
            QTest::addRow("%s: the dates include both days", b)
                << backend << "D0001"
                << "D0002"
                << "All" << 4 << QStringList{"300", "302", "303", "305"};
            QTest::addRow("%s: From code above To", b) << backend << "D0002"
                                                       << "D0001"
                                                       << "All" << 1 << QStringList{};
            // 307 is the same disc but was recorded as "D", so it is left out: the filter looks at
            // the issue row, not at the disc's type.
            QTest::addRow("%s: the row's category", b) << backend << "0000000"
                                                       << "ZZZZZZZ"
                                                       << "V" << 1 << QStringList{"306"};
            QTest::addRow("%s: an apostrophe is a character", b) << backend << "O'B1"
                                                                 << "O'B1"
                                                                 << "All" << 1 << QStringList{"308"};
            QTest::addRow("%s: hostile code", b) << backend << "x' OR '1'='1"
                                                 << "x' OR '1'='1"
                                                 << "All" << 1 << QStringList{};
        }
    }
    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, category);
        QFETCH(int, firstDay);
        QFETCH(QStringList, listed);
        f = std::make_unique<ScreenFixture>(backend);
        history();
        QCOMPARE(documentsOf(criteria(from, to, Columns::WithUsers, category, firstDay, 9)), listed);
    }

    // The windows: "0" opens the whole range, the movie-id boxes survive an activation, the required-box
    // message names the tooltips, and the list leaves the users out.
    void windows()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        history();
        QVERIFY(f->showMainWindow());
        QPointer<MEDIAWISELIST> w = f->open<MEDIAWISELIST>(
            QStringLiteral("N38"), [](QWidget* parent) { return new MEDIAWISELIST(parent); });
        QVERIFY(w);
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->text(0)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        // The two literals join into one string, so a single message listing both boxes is
        // expected, not two messages.
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \r"
                             "From Movie ID.\rTo Movie ID.\r"});
        f->env.clearMessages();
        w->text(0)->setFocus();
        // Return pads the From code to seven characters and, for "0", fills To with the highest
        // code.
        QTest::keyClicks(w->text(0), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0000000"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(previews.count(), 1);
        // 61 characters is the width without users; the other window's rows are checked for 85
        // further down.
        QCOMPARE(previews.lastLines().filter(QRegularExpression(QStringLiteral("^301 "))).value(0).size(),
                 61);
        // Activation puts the date box back to its starting day, although it was set to 01/03/2024
        // above, and leaves the codes alone.
        w->activated();
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZ"));

        QPointer<MEDIAHIST> h =
            f->open<MEDIAHIST>(QStringLiteral("N34"), [](QWidget* parent) { return new MEDIAHIST(parent); });
        QVERIFY(h);
        h->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        h->text(0)->setFocus();
        // Typed in lower case to show that the code is raised to capitals and copied to the To
        // box, which narrows the report to one disc.
        QTest::keyClicks(h->text(0), QStringLiteral("d0002"));
        f->press(Qt::Key_Return);
        QCOMPARE(h->text(1)->text(), QStringLiteral("D0002"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        // The recorder is shared by both windows, so the count goes on from 1.
        QCOMPARE(previews.count(), 2);
        // D0002 has two loans, 304 and 305.
        QCOMPARE(previews.lastLines().filter(QRegularExpression(QStringLiteral("^30\\d "))).size(), 2);
        QCOMPARE(previews.lastLines().filter(QRegularExpression(QStringLiteral("^304 "))).value(0).size(),
                 85);
    }
};

// The .moc include must follow, because a class with Q_OBJECT is declared in this .cpp and its
// meta-object code is compiled here.
QTEST_MAIN(tst_mediahist)
#include "tst_mediahist.moc"
