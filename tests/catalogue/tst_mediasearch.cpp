/*
 * Tests the media search at two levels: MediaSearchData called straight on a database, for its
 * rows, paging and query plan, and the MEDIASEARCH dialog driven by keys and scans. A test first
 * calls start(), which builds a database for its backend and fills it with the fixture discs;
 * dialog tests then call openDialog(), as the lists are read from those tables. Results are
 * compared as lists of codes or grid columns, so order and repeated rows count. The expected lists
 * rest on the fixture, so a changed disc or issue must be carried through them.
 */
#include "ScannerKeys.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "SpreadGrid.h"
#include "fields/CodedComboItem.h"
#include "search/MEDIASEARCH.h"
#include "search/MediaSearchData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <memory>

// Lets the criteria be a column of a test table, put in by addColumn and read back by QFETCH.
Q_DECLARE_METATYPE(MediaSearchCriteria)

namespace
{

// Eight discs. GOLF's language has no MASLANG row, so it is never found. BRAVO, ECHO and HOTEL (twice) are
// out; ALPHA is rated 4, 5, 0 and never; DELTA only 0. Issue counts: ALPHA 4, HOTEL 2, the others 1 or 0.
void addSearchFixture(ScreenFixture& f)
{
    // The descriptions differ from the codes, so a result that says English and not EN shows that
    // the name was looked up.
    const QStringList rows{
        "INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')",
        "INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('V', 'VCD')",
        "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')",
        "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('HI', 'Hindi')",
        "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'Action')",
        "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('DR', 'Drama')",
    };
    for (const QString& row : rows)
        f.exec(row);
    // FSUSPEND is T for HOTEL alone, and the searches still list it, so a suspended disc is not
    // filtered out.
    struct Disc {
        const char *code, *name, *category, *language, *type, *actors, *location;
        QDate purchased;
        const char* suspended;
    };
    // The discs stand in name order, so the order of a search without criteria is that of this
    // table. The purchase dates run differently: GOLF, ECHO, FOXTROT, BRAVO, ALPHA, DELTA, HOTEL,
    // with CHARLIE undated.
    const Disc discs[] = {
        {"DE00001", "ALPHA STORY", "D", "EN", "AC", "JOHN O'BRIEN, MARY", "R1", {2024, 1, 10}, "F"},
        {"DH00002", "BRAVO NIGHT", "D", "HI", "DR", "RAJ", "R2", {2024, 2, 1}, "F"},
        {"VE00003", "CHARLIE DAYS", "V", "EN", "DR", "KIM", "S1", {}, "F"},
        {"DE00004", "DELTA FORCE", "D", "EN", "AC", "ARNOLD", "R1", {2023, 12, 1}, "F"},
        {"VH00005", "ECHO", "V", "HI", "AC", "O'BRIEN PAT", "S2", {2024, 3, 1}, "F"},
        {"DE00006", "FOXTROT", "D", "EN", "DR", "LEE", "R3", {2024, 2, 15}, "F"},
        {"DX00007", "GOLF", "D", "XX", "AC", "NONE", "R4", {2024, 3, 5}, "F"},
        {"DE00008", "HOTEL 100% FUN", "D", "EN", "AC", "SAM", "R5", {2022, 5, 5}, "T"},
    };
    // The values are bound, so the apostrophe in O'BRIEN needs no escaping. An empty date is
    // invalid in Qt and goes in as a null that still carries the date-time type.
    for (const Disc& d : discs)
        f.exec(
            QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FMOVIETYPE, "
                           "FACTOR, FLOCATION, FDOP, FSUSPEND) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.code, d.name, d.category, d.language, d.type, d.actors, d.location,
             d.purchased.isValid() ? QVariant(d.purchased.startOfDay())
                                   : QVariant(QMetaType::fromType<QDateTime>()),
             d.suspended});
    struct Issue {
        const char *code, *type, *member;
        QDate issued;
        bool returned;
        // A variant, because a rating of 0 and no rating at all are different rows in the table.
        QVariant rating;
    };
    // A null of type double, for an issue that was not rated.
    const QVariant none(QMetaType::fromType<double>());
    // HOTEL has two issues not yet returned, and therefore comes up as two rows in a search, one
    // for each member.
    const Issue issues[] = {
        {"DE00001", "D", "M00010", {2024, 1, 12}, true, 4},
        {"DE00001", "D", "M00011", {2024, 1, 20}, true, 5},
        {"DE00001", "D", "M00012", {2024, 2, 2}, true, 0},
        {"DE00001", "D", "M00013", {2024, 2, 9}, true, none},
        {"DH00002", "D", "M00001", {2024, 3, 10}, false, none},
        {"VH00005", "V", "M00002", {2024, 3, 12}, false, none},
        {"DE00004", "D", "M00014", {2024, 1, 2}, true, 0},
        {"DE00008", "D", "M00003", {2024, 3, 1}, false, none},
        {"DE00008", "D", "M00004", {2024, 3, 2}, false, none},
    };
    // A returned disc comes back three days after its issue, so 12 January gives 15 January; a
    // null FDOR is what makes a disc count as out.
    for (const Issue& i : issues)
        f.exec(
            QStringLiteral("INSERT INTO CIRCULATE (FMEDIACODE, FMEDIATYPE, FCUSTCODE, FDOI, FDOR, FRATING) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {i.code, i.type, i.member, i.issued.startOfDay(),
             i.returned ? QVariant(i.issued.addDays(3).startOfDay())
                        : QVariant(QMetaType::fromType<QDateTime>()),
             i.rating});
}

// Keeps the order and the repeats of the rows, so comparing the list checks the sorting and the
// doubled HOTEL too.
QStringList codes(const QList<MediaSearchRow>& rows)
{
    QStringList list;
    for (const MediaSearchRow& row : rows)
        list << row.mediaCode;
    return list;
}

// Gives the first row with the code, or null when there is none. The pointer leads into the
// caller's list, which must outlive it and stay unchanged.
const MediaSearchRow* rowOf(const QList<MediaSearchRow>& rows, const QString& code)
{
    for (const MediaSearchRow& row : rows)
        if (row.mediaCode == code)
            return &row;
    return nullptr;
}

} // namespace

// Tests that depend on the database dialect take their backend from a data row; those about keys
// and messages run on SQLite alone.
class tst_mediasearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Declared after the fixture, so it is also destroyed before it when the test object goes.
    std::unique_ptr<MEDIASEARCH> dialog;

    // Called from the test body and not from an init slot, because the backend is known only after
    // QFETCH. It must come before openDialog().
    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        addSearchFixture(*f);
    }

    // Waits until the window is active, because focusWidget() and the key presses mean nothing
    // before that. The caller has to check the result, as a window that is not activated in time
    // gives false.
    bool openDialog()
    {
        dialog = std::make_unique<MEDIASEARCH>();
        dialog->show();
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }

    void press(int key) { f->press(key); }

    // Grid rows count from 1, the list from 0. A grid without a result still has one blank row,
    // which is why tests expect a list holding one empty string and not an empty list.
    QStringList gridColumn(int col)
    {
        QStringList values;
        for (int row = 1; row <= dialog->grid()->maxRows(); ++row)
            values << dialog->grid()->text(col, row);
        return values;
    }

    // Walks from the Media Type list to the Fast Moving box with Enter, typing into the boxes on the way.
    void walkToFastMoving(const QStringList& boxes)
    {
        // A QCOMPARE that fails here records the failure and leaves this helper, but the calling
        // test runs on.
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(0));
        // Three times Enter passes the three lists and leaves them without a choice, so they
        // filter nothing.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Return);
        // Box 0 is the name and box 3 is Recent; box 4, where the walk ends, is Fast Moving.
        // Nothing is searched on the way.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(QApplication::focusWidget(), dialog->text(i));
            // value() gives an empty string past the end of the list, so {"FOX"} fills the name
            // and leaves the other three boxes empty.
            f->type(boxes.value(i));
            press(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), dialog->text(4));
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, failed ones too. The dialog goes
    // first, so it does not outlive the database it reads.
    void cleanup()
    {
        dialog.reset();
        f.reset();
    }

    // ---- the statement, one table of searches on both backends

    void searchesFindTheSameRowsOnBothBackends_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<MediaSearchCriteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        // Starts from default criteria, lets the lambda set the fields that matter and returns the
        // result, so a case can be written as one expression.
        const auto with = [](auto fill) {
            MediaSearchCriteria c;
            fill(c);
            return c;
        };
        // Seven discs on eight rows: DE00008 stands twice for its two open issues, and GOLF is
        // missing.
        const QStringList all{"DE00001", "DH00002", "VE00003", "DE00004",
                              "VH00005", "DE00006", "DE00008", "DE00008"};
        struct Case {
            const char* name;
            MediaSearchCriteria criteria;
            QStringList expected;
        };
        // Blanks around a name are part of the pattern unless there is nothing else: " NIGHT "
        // misses BRAVO NIGHT, where no blank follows, while "ALPHA " finds ALPHA STORY. The typed
        // percent sign spans the blank in "100% FUN". Recent is cut to a whole number, so 3.9 is 3
        // and 0.5 shows nothing, yet a plain 0 lifts the limit.
        const QList<Case> cases{
            {"no criteria: name order, GOLF never", {}, all},
            {"blanks only are no criterion", with([](auto& c) { c.name = c.actors = c.location = "   "; }),
             all},
            {"name, any case", with([](auto& c) { c.name = "alpha"; }), {"DE00001"}},
            {"name keeps its blanks", with([](auto& c) { c.name = " NIGHT "; }), {}},
            {"name with a trailing blank", with([](auto& c) { c.name = "ALPHA "; }), {"DE00001"}},
            {"apostrophe in actors", with([](auto& c) { c.actors = "O'Brien"; }), {"DE00001", "VH00005"}},
            {"text that would change a spliced statement",
             with([](auto& c) { c.name = "x' OR '1'='1"; }),
             {}},
            {"percent is a wildcard", with([](auto& c) { c.name = "100%FUN"; }), {"DE00008", "DE00008"}},
            {"location", with([](auto& c) { c.location = "r1"; }), {"DE00001", "DE00004"}},
            {"location whatever the name says",
             with([](auto& c) {
                 // Four found names contain an A (ALPHA, BRAVO, CHARLIE, DELTA); the location must
                 // still narrow them to the two in R1.
                 c.name = "A";
                 c.location = "R1";
             }),
             {"DE00001", "DE00004"}},
            {"category", with([](auto& c) { c.mediaType = "V"; }), {"VE00003", "VH00005"}},
            {"category in small letters", with([](auto& c) { c.mediaType = "v"; }), {"VE00003", "VH00005"}},
            {"All filters nothing", with([](auto& c) { c.mediaType = c.language = c.movieType = "All"; }),
             all},
            {"language and movie type",
             with([](auto& c) {
                 // HI alone gives BRAVO and ECHO, and AC alone gives ALPHA, DELTA, ECHO and HOTEL,
                 // so just ECHO meets both.
                 c.language = "HI";
                 c.movieType = "AC";
             }),
             {"VH00005"}},
            {"Recent 3: newest first",
             with([](auto& c) { c.recent = "3"; }),
             {"VH00005", "DE00006", "DH00002"}},
            {"Recent 3.9 is 3", with([](auto& c) { c.recent = " 3.9"; }), {"VH00005", "DE00006", "DH00002"}},
            {"Recent 0: every match, undated last",
             with([](auto& c) { c.recent = "0"; }),
             {"VH00005", "DE00006", "DH00002", "DE00001", "DE00004", "DE00008", "DE00008", "VE00003"}},
            {"Recent 0.5 shows none", with([](auto& c) { c.recent = "0.5"; }), {}},
            {"Recent after the other criteria",
             with([](auto& c) {
                 // The category is applied first and the count after it: the newest two of
                 // category D are FOXTROT and BRAVO. Counting first would take ECHO and FOXTROT
                 // and leave one row. GOLF is newer than all of them but uses up no place.
                 c.recent = "2";
                 c.mediaType = "D";
             }),
             {"DE00006", "DH00002"}},
            {"Fast Moving 1", with([](auto& c) { c.fastMoving = "1"; }), {"DE00001"}},
            {"Fast Moving 2", with([](auto& c) { c.fastMoving = " 2 "; }), {"DE00001", "DE00008", "DE00008"}},
            {"Fast Moving before the other criteria",
             with([](auto& c) {
                 // Here the count comes first: the one most issued disc is ALPHA with 4 issues,
                 // which is not a V, so nothing is left. Filtering first would have given ECHO.
                 // Fast Moving counts discs and not rows, so 2 gives ALPHA and both rows of HOTEL.
                 c.fastMoving = "1";
                 c.mediaType = "V";
             }),
             {}},
            {"Fast Moving 0", with([](auto& c) { c.fastMoving = "0"; }), {}},
        };
        // Both backends are held to the same expected list, so a difference between the dialects
        // fails on one of them. The backend's name in the row's title tells which.
        for (Backend backend : TestDatabase::availableBackends())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", TestDatabase::backendName(backend), c.name)
                    << backend << c.criteria << c.expected;
    }
    void searchesFindTheSameRowsOnBothBackends()
    {
        QFETCH(Backend, backend);
        QFETCH(MediaSearchCriteria, criteria);
        QFETCH(QStringList, expected);
        // Each data row gets a database of its own, so no case can see what another left behind.
        start(backend);
        QCOMPARE(codes(MediaSearchData::search(f->db(), criteria)), expected);
    }

    void rowsCarryTheirNamesTheDiscsOutAndTheAverageRating_data() { TestDatabase::addBackendRows(); }
    void rowsCarryTheirNamesTheDiscsOutAndTheAverageRating()
    {
        QFETCH(Backend, backend);
        start(backend);
        const QList<MediaSearchRow> rows = MediaSearchData::search(f->db(), {});
        const MediaSearchRow* alpha = rowOf(rows, "DE00001");
        QVERIFY(alpha);
        // A rating of 0 counts as not rated: (4 + 5) / 2 is 4.5, where counting the 0 would give
        // 3.
        QCOMPARE(alpha->rating, 4.5); // ratings 4, 5, 0 and none
        QCOMPARE(alpha->language, QStringLiteral("English"));
        QCOMPARE(alpha->movieType, QStringLiteral("Action"));
        QCOMPARE(alpha->category, QStringLiteral("DVD"));
        // The four issues of ALPHA are all returned, so none of them may show as a current one.
        QVERIFY(!alpha->isOut);
        QVERIFY(!alpha->issued.isValid());
        // The single rating of DELTA is 0, which leaves nothing to average; the row then carries 0
        // and not a null.
        QCOMPARE(rowOf(rows, "DE00004")->rating, 0.0);
        const MediaSearchRow* bravo = rowOf(rows, "DH00002");
        QVERIFY(bravo->isOut);
        QCOMPARE(bravo->member, QStringLiteral("M00001"));
        QCOMPARE(bravo->issued.date(), QDate(2024, 3, 10));
    }

    void aPageOfTheResultStartsWhereTheLastEnded_data() { TestDatabase::addBackendRows(); }
    void aPageOfTheResultStartsWhereTheLastEnded()
    {
        QFETCH(Backend, backend);
        start(backend);
        const QStringList whole = codes(MediaSearchData::search(f->db(), {}));
        QStringList paged;
        // The starts 0, 3, 6 and 9 give 3, 3, 2 and 0 rows; the last one lies past the end and
        // must come back empty rather than fail.
        for (int first = 0; first < 10; first += 3)
            paged << codes(MediaSearchData::search(f->db(), {}, first, 3));
        QCOMPARE(paged, whole);
        // Recent limits the whole result and not each page. The newest four are ECHO, FOXTROT,
        // BRAVO and ALPHA, so the page that starts at row 3 holds ALPHA alone although it has room
        // for three.
        MediaSearchCriteria recent;
        recent.recent = QStringLiteral("4");
        QCOMPARE(codes(MediaSearchData::search(f->db(), recent, 3, 3)), QStringList{"DE00001"});
    }

    // On the embedded database, whose plans do not depend on gathered statistics: each order of the result
    // and the category and language filter read an index in that order, the discs' table is never sorted
    // whole (a pattern on the actors or location is tested on the name index); Fast Moving seeks its few
    // discs by code instead of walking them all.
    void theSearchesReadTheirIndexesInOrder_data()
    {
        QTest::addColumn<MediaSearchCriteria>("criteria");
        QTest::addColumn<QString>("index");
        // One variable serves all rows, so it is set back to {} before criteria of another kind.
        // The values need not match a disc, as just the plan is looked at.
        MediaSearchCriteria c;
        QTest::newRow("no criteria") << c << "IX_MASMEDIA_FMEDIANAME_TEXTS";
        c.name = QStringLiteral("storm");
        QTest::newRow("name") << c << "IX_MASMEDIA_FMEDIANAME_TEXTS";
        c = {};
        c.actors = QStringLiteral("ACTOR 12");
        c.location = QStringLiteral("R1");
        QTest::newRow("actors and location") << c << "IX_MASMEDIA_FMEDIANAME_TEXTS";
        c = {};
        c.mediaType = QStringLiteral("D");
        c.language = QStringLiteral("KAN");
        QTest::newRow("category and language") << c << "IX_MASMEDIA_FMEDIATYPE_FLANGCODE_FMEDIANAME";
        c = {};
        c.recent = QStringLiteral("10");
        QTest::newRow("recent") << c << "IX_MASMEDIA_FDOP_DESC";
        c = {};
        c.fastMoving = QStringLiteral("50");
        // The column tests in brackets are SQLite's wording for a seek on both columns; a walk
        // along the same index would lack them.
        QTest::newRow("fast moving") << c
                                     << "IX_MASMEDIA_FMEDIATYPE_FMEDIACODE (FMEDIATYPE=? AND FMEDIACODE=?)";
    }
    void theSearchesReadTheirIndexesInOrder()
    {
        QFETCH(MediaSearchCriteria, criteria);
        QFETCH(QString, index);
        start(Backend::Sqlite);
        // Takes the statement for a first page without running it. Its placeholders stay in place
        // under EXPLAIN QUERY PLAN, so its values are bound along with it.
        const MediaSearchData::Statement s =
            MediaSearchData::searchStatement(f->db().dialect(), criteria, 0, MediaSearchData::PageRows);
        QStringList plan;
        // SQLite puts the readable text of a plan step in the last column, one step to a row.
        for (Recordset rs = f->db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.values); !rs.eof();
             rs.moveNext())
            plan << rs.value(rs.fieldCount() - 1).toString();
        const QString text = plan.join(QLatin1Char('\n'));
        // M is the statement's alias for the discs' table, so an index used on another table does
        // not satisfy this.
        QVERIFY2(text.contains(QStringLiteral(" M USING INDEX ") + index), qPrintable(text));
        // The line break matters: a plain table scan ends after the alias, while "SCAN M USING
        // INDEX" goes on and is allowed.
        QVERIFY2(!text.contains(QLatin1String("SCAN M\n")), qPrintable(text));
    }

    void fastMovingMustBeAWholeNumber_data()
    {
        // Unlike Recent, which cuts 3.9 to 3, Fast Moving refuses a fraction.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count"); // -1: not a whole number; -2: no criterion
        QTest::newRow("empty") << "" << qint64(-2);
        QTest::newRow("blanks") << "  " << qint64(-2);
        QTest::newRow("number with blanks") << " 12 " << qint64(12);
        QTest::newRow("letters") << "ab" << qint64(-1);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("fraction") << "2.5" << qint64(-1);
    }
    void fastMovingMustBeAWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        // An empty optional means no criterion and is mapped to -2 here, to keep it apart from the
        // -1 that the function itself returns for unusable text. So "-3" gives -1 and not -3.
        QCOMPARE(MediaSearchData::fastMovingCount(text).value_or(-2), count);
    }

    // ---- the dialog

    void menuItemShowsTheDialogModally()
    {
        start(Backend::Sqlite);
        registerCatalogueScreens();
        const std::optional<ScreenRegistry::Entry> entry = ScreenRegistry::find(QStringLiteral("N23"));
        QVERIFY(entry);
        QCOMPARE(entry->kind, ScreenKind::Modal);
        // Made without a parent, the window belongs to this test, and the unique_ptr deletes it.
        std::unique_ptr<QWidget> screen(entry->factory(nullptr));
        QVERIFY(qobject_cast<MEDIASEARCH*>(screen.get()));
        QCOMPARE(screen->windowTitle(), QStringLiteral("Search Media . . ."));
        // The registry is reached through static calls and is not part of the fixture, so
        // cleanup() would not empty it.
        ScreenRegistry::clear();
    }

    void listsStartWithAllAndNoChoice_data() { TestDatabase::addBackendRows(); }
    void listsStartWithAllAndNoChoice()
    {
        QFETCH(Backend, backend);
        start(backend);
        // Has to happen before the dialog opens, or the language list would already be filled.
        f->exec(QStringLiteral("DELETE FROM MASLANG"));
        QVERIFY(openDialog());
        QComboBox* categories = dialog->cmb(0);
        // "All" and the two categories D and V.
        QCOMPARE(categories->count(), 3);
        QCOMPARE(categories->itemText(0), CodedComboItem::make("All", "All"));
        // Spelled out once by hand: the code follows the description after 100 blanks, which push
        // it out of sight in the list.
        QCOMPARE(categories->itemText(1), QStringLiteral("DVD") + QString(100, u' ') + QStringLiteral("D"));
        QCOMPARE(dialog->cmb(2)->itemText(1), CodedComboItem::make("Action", "AC"));
        QCOMPARE(dialog->cmb(1)->count(), 0); // an empty table: no "All" either
        // No choice is index -1, which differs from choosing "All" at index 0.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(dialog->cmb(i)->currentIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(0));
    }

    void enterInFastMovingSearchesAndPaintsTheDiscsOut_data() { TestDatabase::addBackendRows(); }
    void enterInFastMovingSearchesAndPaintsTheDiscsOut()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        walkToFastMoving({}); // no criteria
        press(Qt::Key_Return);
        // The focus stays in Fast Moving after the search, so Enter can search again; the later
        // steps of this test rely on that.
        QCOMPARE(QApplication::focusWidget(), dialog->text(4));
        QCOMPARE(gridColumn(1), (QStringList{"DE00001", "DH00002", "VE00003", "DE00004", "VH00005", "DE00006",
                                             "DE00008", "DE00008"}));
        QCOMPARE(gridColumn(2).first(), QStringLiteral("ALPHA STORY"));
        QCOMPARE(gridColumn(4).first(), QStringLiteral("English"));
        QCOMPARE(gridColumn(5).first(), QStringLiteral("Action"));
        QCOMPARE(gridColumn(7).first(), QStringLiteral("DVD"));
        // The two HOTEL rows are told apart by their issue: M00003 on 1 March, then M00004 on 2
        // March.
        QCOMPARE(gridColumn(8),
                 (QStringList{"", "10/03/2024", "", "", "12/03/2024", "", "01/03/2024", "02/03/2024"}));
        QCOMPARE(gridColumn(9), (QStringList{"", "M00001", "", "", "M00002", "", "M00003", "M00004"}));
        QCOMPARE(gridColumn(10), (QStringList{"4.5", "0", "0", "0", "0", "0", "0", "0"}));
        SpreadGrid* grid = dialog->grid();
        const QColor red(255, 0, 0);
        for (int row = 1; row <= 8; ++row) {
            // A member in column 9 marks the disc as out. The grid row counts from 1 and the list
            // from 0, hence the minus one.
            const bool out = !gridColumn(9).at(row - 1).isEmpty();
            // Compares two truth values, so a red cell in a row that is in fails just as a plain
            // cell in a row that is out.
            for (int col = 1; col <= 10; ++col)
                QCOMPARE(grid->backColor(col, row) == red, out);
        }
        QVERIFY(grid->isLocked(1, 1));
        QVERIFY(f->env.messages().isEmpty());

        // A later search paints the rows it shows afresh: a disc that is in is not left red.
        dialog->text(0)->setText(QStringLiteral("ECHO"));
        // ECHO is out and lands in row 1; ALPHA, which is in, then takes the same row, where the
        // red would remain if it were not reset.
        press(Qt::Key_Return);
        QCOMPARE(grid->backColor(1, 1), red);
        dialog->text(0)->setText(QStringLiteral("ALPHA"));
        press(Qt::Key_Return);
        QCOMPARE(gridColumn(1), QStringList{"DE00001"});
        QVERIFY(grid->backColor(1, 1) != red);
    }

    // A disc's code scanned where nothing is typed (a list, the grid) finds that disc alone at once (an out
    // disc with its member), the lists keeping their choice; a person's typing searches as before. In a box
    // that takes a name it is typed there, as a person's keys are.
    void aScannedCodeFindsTheDisc_data() { TestDatabase::addBackendRows(); }
    void aScannedCodeFindsTheDisc()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        QTRY_VERIFY(QGuiApplication::focusWindow());
        ScannerKeys::scan(QStringLiteral("VH00005"));
        QCOMPARE(gridColumn(1), QStringList{"VH00005"});
        QCOMPARE(gridColumn(9), QStringList{"M00002"});
        // A combo box normally takes typed letters as a search, and V would pick VCD. Still -1
        // means that the scan did not reach the list as typing.
        QCOMPARE(dialog->cmb(0)->currentIndex(), -1);
        dialog->cmb(1)->setFocus();
        ScannerKeys::scan(QStringLiteral("de00004"));
        QCOMPARE(gridColumn(1), QStringList{"DE00004"});
        QCOMPARE(dialog->cmb(1)->currentIndex(), -1);
        // A code that no disc has empties the grid to its one blank row, without a message.
        ScannerKeys::scan(QStringLiteral("ZZ00001"));
        QCOMPARE(gridColumn(1), QStringList{""});
        dialog->text(0)->setFocus();
        // setText() leaves the cursor at the end with nothing selected, so the scan is added to
        // ALPHA as it was read, in small letters. The focus then moves to the next box, as after
        // Enter.
        dialog->text(0)->setText(QStringLiteral("ALPHA"));
        ScannerKeys::scan(QStringLiteral("de00004"));
        QCOMPARE(dialog->text(0)->text(), QStringLiteral("ALPHAde00004"));
        QCOMPARE(QApplication::focusWidget(), dialog->text(1));
        QVERIFY(dialog->isVisible());
        QVERIFY(f->env.messages().isEmpty());
    }

    void theSearchRunsWhenTheFocusMovesOnToTheGridOnly()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        walkToFastMoving({"ECHO"});
        press(Qt::Key_Up); // back to Recent: no search
        QCOMPARE(QApplication::focusWidget(), dialog->text(3));
        // Still the blank row of an unused grid: leaving Fast Moving backwards has not searched.
        QCOMPARE(gridColumn(1), QStringList{""});
        press(Qt::Key_Return);
        press(Qt::Key_Tab); // on to the grid
        // The focus may lie on a widget inside the grid, so ownership is asked for and not
        // equality.
        QVERIFY(dialog->grid()->owns(QApplication::focusWidget()));
        QCOMPARE(gridColumn(1), QStringList{"VH00005"});
        QCOMPARE(gridColumn(9), QStringList{"M00002"});
    }

    void upMovesBackOnlyFromAll()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        press(Qt::Key_Up); // the first list never moves back
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(0));
        press(Qt::Key_Return);
        // Index 1 is the first real entry, one step below "All".
        dialog->cmb(1)->setCurrentIndex(1);
        press(Qt::Key_Up); // acts inside the list
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(1));
        QCOMPARE(dialog->cmb(1)->currentIndex(), 0);
        press(Qt::Key_Up); // from "All": back to Media Type
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(0));
        dialog->text(0)->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(2));
    }

    void fastMovingThatIsNoWholeNumberKeepsTheLastResult()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        walkToFastMoving({"FOX"});
        press(Qt::Key_Return);
        QCOMPARE(gridColumn(1), QStringList{"DE00006"});
        // The focus is still in Fast Moving after the search, so the letters go there.
        f->type(QStringLiteral("ten"));
        press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Fast Moving should be a whole number of discs"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(gridColumn(1), QStringList{"DE00006"});
    }

    void aFailedStatementShowsItsTextAndNumber()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        walkToFastMoving({"FOX"});
        press(Qt::Key_Return);
        // Makes each statement that names MASMEDIA fail; nullopt lets the others through. It is
        // set after a first good search, so there is a result that the failure must leave alone.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("MASMEDIA")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk I/O error"));
            return std::nullopt;
        });
        press(Qt::Key_Return);
        // The message is the error's text, a blank and its number.
        QCOMPARE(f->env.messageTexts(), QStringList{"disk I/O error -2147467259"});
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(gridColumn(1), QStringList{"DE00006"});
        f->db().setFailureInjector({});
    }

    void escapeClosesTheDialog()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        dialog->text(2)->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void reachingTheEndOfTheGridReadsTheNextPage()
    {
        start(Backend::Sqlite);
        // More than one page and less than two, so a single further read completes the result.
        const int extra = MediaSearchData::PageRows + 20;
        {
            // One transaction spares a commit for each insert, and the block ends it before the
            // dialog reads.
            Transaction t(f->db());
            // ZULU sorts after the fixture names, and the zeros in front make text order equal
            // number order. The last row of the result is therefore the disc numbered extra.
            for (int i = 1; i <= extra; ++i)
                f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, "
                                       "FMOVIETYPE) VALUES (?, ?, 'D', 'EN', 'AC')"),
                        {QStringLiteral("ZZ%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("ZULU %1").arg(i, 5, 10, QLatin1Char('0'))});
            t.commit();
        }
        QVERIFY(openDialog());
        walkToFastMoving({});
        press(Qt::Key_Return);
        SpreadGrid* grid = dialog->grid();
        QCOMPARE(grid->maxRows(), MediaSearchData::PageRows);
        QScrollBar* bar = grid->verticalScrollBar();
        // The range of the bar is set once the grid is laid out, which may take a turn of the
        // event loop.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // The 8 are the fixture's own rows, HOTEL counted twice. They are checked at once, so the
        // page is read while the bar moves.
        QCOMPARE(grid->maxRows(), extra + 8);
        QCOMPARE(grid->text(1, extra + 8), QStringLiteral("ZZ%1").arg(extra, 5, 10, QLatin1Char('0')));
        // Waits until the new rows have lengthened the range; before that the bar would already
        // stand at its maximum, and setting it again would change nothing.
        QTRY_VERIFY(bar->value() < bar->maximum());
        bar->setValue(bar->maximum()); // nothing more to read
        QCOMPARE(grid->maxRows(), extra + 8);
    }
};

QTEST_MAIN(tst_mediasearch)
#include "tst_mediasearch.moc"
