// The media listing window and its report on both backends.

#include "CirculationFixture.h"
#include "FarServer.h"
#include "LookupStub.h"
#include "PreviewRecorder.h"

#include "ReportText.h"
#include "listing/MASMEDIALIST.h"
#include "listing/MediaListingReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <functional>

using namespace CirculationFixture;
using CollectionFixture::sameAsGolden;
using CollectionFixture::sameAsGoldenWhereverMoved;
using Criteria = MediaListingReport::Criteria;
// Checks the media listing by the disc codes it prints, by its column and page layout, and by a
// walk through its window with keys. register_() fills a small stock through item(), all() gives
// the widest criteria, and codesOf() writes a report and returns its codes in printed order. The
// fixture pointer has to be set first, since the helpers that write rows or reports use it, and
// cleanup() drops it after each test row. Criteria is declared as a metatype so that it can be a
// column of test data.
Q_DECLARE_METATYPE(Criteria)

class tst_masmedialist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // The location comes before the cast in the arguments because more callers set it, but the two
    // are swapped in the insert to match the column list. A location left out is stored as null,
    // which is not the same as the empty text of D0003.
    void item(const QString& code, const QString& type, const QString& language, const QString& movieType,
              const QString& name, const QVariant& location = QVariant(),
              const QString& actors = QStringLiteral("Amitabh, Dharmendra, Hema Malini"))
    {
        insert(*f, "MASMEDIA",
               {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FMEDIANAME", "FACTOR", "FLOCATION"},
               {code, type, language, movieType, name, actors, location});
    }

    // Four DVDs in the listing's ranges (one without a bag, one with an empty bag), one with an apostrophe
    // in its code, a VCD, and discs that never show: an unknown language (its long name not counted for the
    // width), an unknown movie type. The longest name with a known language has 12 characters.
    void register_()
    {
        // An UPDATE changes nothing in an empty table, so this relies on the fixture having put a
        // row into CONTROL.
        f->exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?"),
                {QStringLiteral("Reel Corner"), QStringLiteral("12 Hill Road"), QStringLiteral("Pune")});
        insert(*f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"D", "DVD"});
        insert(*f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"V", "VCD"});
        insert(*f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"HI", "Hindi"});
        insert(*f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"EN", "english"});
        insert(*f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"AC", "Action"});
        insert(*f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"SF", "Science Fiction Classics"});
        item("D0001", "D", "HI", "AC", "Sholay", "B12");
        item("D0002", "D", "HI", "AC", "Trishul");
        item("D0003", "D", "EN", "SF", "Alien", QStringLiteral(""), QStringLiteral("Weaver"));
        // This name sets the width of the name column: 12 characters. A longer one here would
        // shift the fixed columns that several tests check.
        item("D0004", "D", "HI", "AC", "Deewaar 1975", "A07");
        item("O'B1", "D", "EN", "AC", "O'Brien");
        item("V0005", "V", "HI", "AC", "Sholay", "B01");
        item("D0006", "D", "XX", "AC", "A name far longer than any other name here");
        item("D0007", "D", "HI", "ZZ", "Orphan Type", "B02");
    }

    // The bounds are compared as text, and they are the same values the window fills in when "0"
    // is typed into a From box. The odd names further down show what falls outside them.
    static Criteria all(const QString& order = QStringLiteral("N"))
    {
        return {"D",    "0000000", "ZZZZZZZ", "0000000", "ZZZZZZZ", "0000",
                "ZZZZ", "0000",    "ZZZZ",    order,     false};
    }

    // The disc codes listed, in order; empty when nothing was written.
    QStringList codesOf(const Criteria& c)
    {
        const QString path = f->env.file(QStringLiteral("l.prn"));
        QFile::remove(path);
        // A range without discs makes write() return false, and the test rows for such a range
        // expect the empty list.
        if (!MediaListingReport(f->db(), c).write(path))
            return {};
        QStringList codes;
        for (const QString& line : linesOf(path))
            if (line.size() > 14 && line.at(4).isDigit() && line.mid(5, 2) == QLatin1String("  "))
                codes << line.mid(7, 7).trimmed();
        return codes;
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void golden_data() { TestDatabase::addBackendRows(); }
    void golden()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        register_();
        const QString path = f->env.file(QStringLiteral("l.prn"));
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                return MediaListingReport(f->db(), all()).write(path) ? CollectionFixture::readAll(path)
                                                                      : QByteArray();
            },
            QStringLiteral("masmedialist.golden")));
        const QStringList lines = linesOf(path);
        QVERIFY(lines.contains(ReportText::blanks(56) + QStringLiteral("DVD LIST")));
        const QString first = lines.filter(QStringLiteral("    1  D0003")).value(0);
        // The width adds up as 5 for the serial, 7 for the code, 12 for the name, 20 for the cast,
        // 7 for the language and 15 for the movie type, with five gaps of 2, and 12 blanks at the
        // end: 88.
        QCOMPARE(first.size(), 88);
        QVERIFY(first.startsWith(QStringLiteral("    1  D0003    Alien         Weaver")));
        // The movie type is cut to its column, so "Classics" does not print.
        QVERIFY(first.endsWith(QStringLiteral("english  Science Fiction") + ReportText::blanks(12)));
        // The form feed follows the closing tildes directly. The last entry is empty because the
        // file ends with a line break.
        QCOMPARE(lines.mid(lines.size() - 5), QStringList({ReportText::rule(120), QString(), "End of Report",
                                                           "~~~~~~~~~~~~~\f", QString()}));
    }

    // On a server far away the listing's rows come streamed: two thousand discs more cost no round trip
    // more than eight.
    void rowsStreamedOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        f = std::make_unique<ScreenFixture>(far.freshDatabase());
        register_();
        const QString path = f->env.file(QStringLiteral("l.prn"));
        // The first report opens the stream's own session.
        QVERIFY(MediaListingReport(f->db(), all()).write(path));
        // The value is dropped on purpose. Each reading is taken as the trips since the one
        // before, so this call keeps the first report out of the count.
        far.roundTrips();
        QVERIFY(MediaListingReport(f->db(), all()).write(path));
        const qint64 few = far.roundTrips();
        // The codes listed here begin with D, O or E. The pattern wants a blank before the serial,
        // which holds up to four digits in a column of five.
        const QRegularExpression serial(QStringLiteral("^ +\\d+  [DOE]"));
        const qsizetype listed = linesOf(path).filter(serial).size();
        f->exec(
            QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FLANGCODE, FMOVIETYPE, FMEDIANAME) "
                           "SELECT 'E' || LPAD(n::text, 5, '0'), 'D', 'HI', 'AC', 'Extra ' || n "
                           "FROM generate_series(1, 2000) AS n"));
        // Leaves the trips of the INSERT out of the second measurement.
        far.roundTrips();
        QVERIFY(MediaListingReport(f->db(), all()).write(path));
        const qint64 many = far.roundTrips();
        QCOMPARE(linesOf(path).filter(serial).size(), listed + 2000);
        // Equal counts are the point of the test: if rows were fetched in portions, 2000 more of
        // them would need additional trips.
        QCOMPARE(many, few);
    }

    // The name column grows with the longest name of any disc with a language, up to 35; 45 discs fill one
    // page and the 46th starts the second under the whole page top.
    void widthsAndPages_data() { TestDatabase::addBackendRows(); }
    void widthsAndPages()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        register_();
        // The same report object is used before and after rows are added. Its widths have to be
        // worked out from the current rows, as the change from 12 to 35 below shows.
        MediaListingReport report(f->db(), all());
        QCOMPARE(report.columnWidths().name, 12);
        QCOMPARE(report.columnWidths().language, 7);
        // Five discs are listed already, so forty more fill the page with exactly 45. Their names
        // are shorter than 12 characters and leave the width alone.
        for (int i = 1; i <= 40; ++i)
            item(QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')), "D", "HI", "AC",
                 QStringLiteral("Extra %1").arg(i));
        const QString path = f->env.file(QStringLiteral("l.prn"));
        QVERIFY(report.write(path));
        QCOMPARE(CollectionFixture::readAll(path).count('\f'), 1); // 45 discs: the closing line only
        // The name sorts after "Trishul" and so becomes number 46, the first disc of page 2. Its
        // 50 characters also show the limit of 35.
        item("E0041", "D", "HI", "AC", QString(50, u'X'));
        QCOMPARE(report.columnWidths().name, 35);
        QVERIFY(report.write(path));
        const QStringList lines = linesOf(path);
        QCOMPARE(lines.filter(QStringLiteral("Page No: ")).size(), 2);
        QCOMPARE(lines.filter(QStringLiteral("\f")).size(), 2);
        const qsizetype second = lines.indexOf(QRegularExpression(QStringLiteral(".*Page No: 2$")));
        QVERIFY(second > 0);
        // The page number stands four lines below the rule with the form feed, and the first disc
        // six lines below the number.
        QCOMPARE(lines.at(second - 4), ReportText::rule(120) + QChar(12));
        QVERIFY(lines.at(second + 6).startsWith(QStringLiteral("   46  ")));
        const QString cut = lines.filter(QString(35, u'X')).value(0);
        QCOMPARE(cut.size(), 111);
        // The cast is cut at 20 characters, just behind the second comma.
        QVERIFY(cut.contains(QString(35, u'X') + QStringLiteral("  Amitabh, Dharmendra,  Hindi  ")));
    }

    // A name or cast stored with line breaks or a TAB prints each as one blank within its column: the line
    // stays whole and keeps its columns.
    void lineBreaksPrintAsBlanks()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        register_();
        // The name holds a CR LF pair and the cast a TAB, a single CR and a single LF. The pair
        // has to become one blank, not two.
        item("D0008", "D", "HI", "AC", "Two\r\nLines", "B03", "Tab\there\rand\nthere");
        const QString path = f->env.file(QStringLiteral("l.prn"));
        QVERIFY(MediaListingReport(f->db(), all()).write(path));
        const QByteArray bytes = CollectionFixture::readAll(path);
        QVERIFY(!bytes.contains('\t'));
        // If CR and LF each occur as often as the pair, none stands alone, so no stored break has
        // reached the file.
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QString line = linesOf(path).filter(QStringLiteral("D0008")).value(0);
        QCOMPARE(line.size(), 88);
        QVERIFY2(line.contains(QStringLiteral("D0008    Two Lines     Tab here and there    Hindi  ")),
                 qPrintable(line));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("pad");
        // Titles are centred on 120 columns after " LIST" is added, with halves going to the even
        // number: 8 characters leave 56, 9 leave 55.5 and print at 56, and 11 leave 54.5 and print
        // at 54.
        QTest::newRow("8 characters") << "dvd" << 56;
        QTest::newRow("9 characters") << "DVDs" << 56;
        QTest::newRow("11 characters") << "Bluray" << 54;
    }
    void titles()
    {
        QFETCH(QString, description);
        QFETCH(int, pad);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        register_();
        f->exec(QStringLiteral("UPDATE MASCAT SET FCATDESC = ? WHERE FCATCODE = 'D'"), {description});
        const QString path = f->env.file(QStringLiteral("l.prn"));
        QVERIFY(MediaListingReport(f->db(), all()).write(path));
        QVERIFY(linesOf(path).contains(ReportText::blanks(pad) +
                                       (description + QStringLiteral(" List")).toUpper()));
    }

    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("listed");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            // Starts from the widest criteria and changes the fields under test. The order is by
            // code unless another is given, so the expected lists can be read off the codes. It
            // can do without a capture because all() is static.
            const auto with = [](const std::function<void(Criteria&)>& change, const QString& order = "I") {
                Criteria c = all(order);
                change(c);
                return c;
            };
            QTest::addRow("%s: by name", b)
                << backend << all("N") << QStringList{"D0003", "D0004", "O'B1", "D0001", "D0002"};
            QTest::addRow("%s: by code", b)
                << backend << all("I") << QStringList{"D0001", "D0002", "D0003", "D0004", "O'B1"};
            // The discs with a null bag come first, then the empty bag of D0003, then A07 and B12.
            // The order is the same on both databases.
            QTest::addRow("%s: by bag, no bag first", b)
                << backend << all("B") << QStringList{"D0002", "O'B1", "D0003", "D0004", "D0001"};
            // An empty bag counts as none, so D0003 is left out along with the null ones.
            QTest::addRow("%s: bags only", b)
                << backend << with([](Criteria& c) { c.bagsOnly = true; }) << QStringList{"D0001", "D0004"};
            QTest::addRow("%s: codes both included", b)
                << backend << with([](Criteria& c) { c.fromCode = "D0002", c.toCode = "D0003"; })
                << QStringList{"D0002", "D0003"};
            // The upper bound is a plain text limit and not a prefix: "Deewaar 1975" sorts after
            // "D" and is outside, which leaves "Alien".
            QTest::addRow("%s: names", b)
                << backend << with([](Criteria& c) { c.fromName = "A", c.toName = "D"; })
                << QStringList{"D0003"};
            QTest::addRow("%s: language", b)
                << backend << with([](Criteria& c) { c.fromLanguage = "EN", c.toLanguage = "EN"; })
                << QStringList{"D0003", "O'B1"};
            QTest::addRow("%s: movie type", b)
                << backend << with([](Criteria& c) { c.fromMovieType = "SF", c.toMovieType = "SF"; })
                << QStringList{"D0003"};
            QTest::addRow("%s: another category", b)
                << backend << with([](Criteria& c) { c.category = "V"; }) << QStringList{"V0005"};
            QTest::addRow("%s: From after To", b)
                << backend << with([](Criteria& c) { c.fromCode = "D0003", c.toCode = "D0001"; })
                << QStringList{};
            QTest::addRow("%s: an apostrophe is a character", b)
                << backend << with([](Criteria& c) { c.fromCode = "O'B1", c.toCode = "O'B1"; })
                << QStringList{"O'B1"};
            // The quotes are compared as characters of the category. No disc has it, so nothing is
            // written.
            QTest::addRow("%s: hostile category", b)
                << backend << with([](Criteria& c) { c.category = "x' OR '1'='1"; }) << QStringList{};
        }
    }

    // The whole range of names lists the same discs on both databases, compared as the embedded database
    // orders names: accented capitals after Z and some punctuation before 0 are outside it, digits and the
    // punctuation between 0 and the letters inside.
    void oddlyNamedDiscs_data() { TestDatabase::addBackendRows(); }
    void oddlyNamedDiscs()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        register_();
        item("D0011", "D", "HI", "AC", QString::fromUtf8("\u00c7A VA \u00c9T\u00c9, S\u00c9RIE LONGUE NAME"));
        item("D0012", "D", "HI", "AC", "007 SPECTRE");
        item("D0013", "D", "HI", "AC", "(500) DAYS");
        item("D0014", "D", "HI", "AC", "[REC]");
        item("D0015", "D", "HI", "AC", "@HOME");
        item("D0016", "D", "HI", "AC", QString::fromUtf8("\u00c9COLE"));
        // The accented names and "(500) DAYS" are missing: the bracket (0x28) sorts before "0"
        // (0x30), and the accented capitals sort after the upper bound.
        QCOMPARE(codesOf(all("I")),
                 (QStringList{"D0001", "D0002", "D0003", "D0004", "D0012", "D0014", "D0015", "O'B1"}));
        // The order is that of letters taken in lower case. "[" (0x5B) lies behind "Z" (0x5A) but
        // before "a" (0x61), so "[REC]" stays below the upper bound and prints before "Alien".
        QCOMPARE(codesOf(all("N")),
                 (QStringList{"D0012", "D0015", "D0014", "D0003", "D0004", "O'B1", "D0001", "D0002"}));
    }

    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, listed);
        f = std::make_unique<ScreenFixture>(backend);
        register_();
        QCOMPARE(codesOf(criteria), listed);
    }

    // The window by keys: the required-box message names every hint, the category is checked on leaving,
    // F1 on the disc boxes offers the typed category's discs, "0" widens each range, the order box keeps
    // only B, I or N, the name boxes keep lower case, and Preview lists the discs.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        register_();
        QVERIFY(f->showMainWindow());
        QPointer<MASMEDIALIST> w = f->open<MASMEDIALIST>(
            QStringLiteral("N164"), [](QWidget* parent) { return new MASMEDIALIST(parent); });
        QVERIFY(w);
        PreviewRecorder previews;
        // The index of a box is not its place on the way through the window. Return leads from 5,
        // the category, over the codes in 0 and 1, the names in 2 and 3, the languages in 6 and 7
        // and the movie types in 8 and 9 to the order in 4.
        w->text(5)->setFocus();
        f->env.clearMessages();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \r"
                             "Media Type, Press F1 for Help\rFrom Movie ID.\rTo Movie ID.\rFrom Movie Name\r"
                             "To Movie Name\rFrom Language Code\rTo Language Code\rFrom Movie Type\r"
                             "To Movie Type\rOrder By,B - Bag, I - Id., N - Name\r"});
        f->env.clearMessages();

        w->text(5)->setFocus();
        // No category has the code "q", so the focus has to stay in the box. The "d" typed below
        // is accepted and turned into a capital.
        QTest::keyClicks(w->text(5), QStringLiteral("q"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Category"});
        QCOMPARE(QApplication::focusWidget(), w->text(5));
        f->env.clearMessages();
        w->text(5)->clear();
        QTest::keyClicks(w->text(5), QStringLiteral("d"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(5)->text(), QStringLiteral("D"));
        QCOMPARE(QApplication::focusWidget(), w->text(0));

        LookupStub lookup;
        // Two answers are queued, one for F1 on the disc code and one for F1 on the name. The
        // first box takes the code from its answer, the second the name.
        lookup.choose(QStringLiteral("D0003"), QStringLiteral("Alien"));
        lookup.choose(QStringLiteral("D0003"), QStringLiteral("Alien"));
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QStringLiteral("D0003"));
        // The category reaches the lookup as a bound parameter, in the capital form the box has
        // given it.
        QCOMPARE(lookup.requests().constFirst().filter.text, QStringLiteral("FMEDIATYPE = ?"));
        QCOMPARE(lookup.requests().constFirst().filter.params, QVariantList{QStringLiteral("D")});
        w->text(0)->setText(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0000000"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZ"));
        // The first Return moved on to the To box, which was filled already; this one leaves it
        // for the names.
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(2)->text(), QStringLiteral("Alien"));
        w->text(2)->clear();
        // A name other than "0" is copied from From to To. It stays in lower case, unlike the
        // category.
        QTest::keyClicks(w->text(2), QStringLiteral("a"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(3)->text(), QStringLiteral("a"));
        w->text(2)->setFocus();
        // The "0" has to replace the "a" copied into the To box before, so a box that is already
        // filled is overwritten too.
        w->text(2)->setText(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(3)->text(), QStringLiteral("ZZZZZZZ"));
        f->press(Qt::Key_Return);
        QTest::keyClicks(w->text(6), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(6)->text(), QStringLiteral("0000"));
        QCOMPARE(w->text(7)->text(), QStringLiteral("ZZZZ"));
        f->press(Qt::Key_Return);
        QTest::keyClicks(w->text(8), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(9)->text(), QStringLiteral("ZZZZ"));
        QCOMPARE(QApplication::focusWidget(), w->text(4));
        f->press(Qt::Key_F1);
        // Still two calls: F1 on the order box opens no lookup, so it needs no third answer in the
        // queue.
        QCOMPARE(lookup.calls(), 2);
        // A letter that is not allowed is refused while typing and leaves the box empty; "b" is
        // accepted and becomes a capital.
        QTest::keyClicks(w->text(4), QStringLiteral("x"));
        QCOMPARE(w->text(4)->text(), QString());
        QTest::keyClicks(w->text(4), QStringLiteral("b"));
        QCOMPARE(w->text(4)->text(), QStringLiteral("B"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->chk(0));
        QCOMPARE(w->statusPanelText(), QStringLiteral("Select for Bags List"));
        f->press(Qt::Key_Space);
        QVERIFY(w->chk(0)->isChecked());
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(previews.count(), 1);
        // The bags tick is in force, so of the five DVDs the two with a bag are listed, D0001 and
        // D0004.
        QCOMPARE(previews.lastLines().filter(QRegularExpression(QStringLiteral("^ +\\d  "))).size(), 2);

        // The codes are set the wrong way round, which makes the range empty although each box
        // holds a valid code.
        w->text(0)->setText(QStringLiteral("D0003"));
        w->text(1)->setText(QStringLiteral("D0001"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found for the range"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        // The count has not moved since the earlier preview, so an empty result shows the message
        // without opening one.
        QCOMPARE(previews.count(), 1);
    }
};

QTEST_MAIN(tst_masmedialist)
#include "tst_masmedialist.moc"
