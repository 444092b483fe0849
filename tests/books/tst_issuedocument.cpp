// The issue document's save and load, the checks behind the window's boxes and cells, and the advance
// balance: on both backends, with two workstations saving at once.

#include "../circulation/issue/IssueShop.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "AdvanceBalance.h"
#include "Connection.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "KeptCategories.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

#include <latch>
#include <set>
#include <thread>

namespace
{

// One fixed issue date keeps the date checks independent of the day the tests run. Tests that need
// a later return or edit date derive it with addDays.
const QDate IssueDay(2024, 3, 15);

// Builds a line as the window would hold a freshly typed one, with status A. Tests that stand for
// a stored line overwrite the status with E, or with U for a changed one. The codes are taken as
// given, blanks included, so that the save has to cope with them. The rent is in paise: 1250 is
// 12.50.
IssueLine newLine(int row, const char* category, const char* code, qint64 rentPaise,
                  const QString& remarks = {})
{
    IssueLine line;
    line.row = row;
    line.category = QString::fromLatin1(category);
    line.mediaCode = QString::fromLatin1(code);
    line.rent = Money::fromPaise(rentPaise);
    line.remarks = remarks;
    line.status = QStringLiteral("A");
    return line;
}

// Wraps lines in a header dated IssueDay. The number stays empty for a new document, since the
// save draws it; an edit passes the number of the stored document. The employee code carries a
// trailing blank, and the first test expects E1 back from the table.
IssueDocument document(const QString& member, const QList<IssueLine>& lines, const QString& number = {})
{
    IssueDocument d;
    d.header.documentNumber = number;
    d.header.issueDate = IssueDay;
    d.header.customerCode = member;
    d.header.employeeCode = QStringLiteral("E1 ");
    d.lines = lines;
    return d;
}

// Gives each test its own database. The order matters: the tables must exist before the control
// row, which holds the document counter, and before the seeded members and discs. Callers declare
// env before the connection, so the connection is destroyed first and the folder outlives it.
std::unique_ptr<Connection> shop(Backend backend, const TestEnv& env)
{
    auto db = TestDatabase::fresh(backend, env.folder());
    buildSchema(*db);
    insertDefaultControlRow(*db);
    IssueShop::seed(*db);
    return db;
}

// Runs one save in its own transaction and commits only on Saved. On a refusal, or when a DbError
// passes through, the transaction goes out of scope uncommitted, and the tests then expect the
// tables to be as they were. With newDocument true a number is drawn; with false the header's
// number is kept.
IssueSaveOutcome saveCommitted(Connection& db, const IssueDocument& d, bool newDocument)
{
    Transaction t(db);
    const IssueSaveOutcome outcome = IssueDocuments::save(t, d, newDocument, QStringLiteral("ADMIN"));
    if (outcome.kind == IssueSaveOutcome::Kind::Saved)
        t.commit();
    return outcome;
}

// Returns the stored counter as text, without padding: after document 00042 it reads 42. A null
// counter comes back as an empty string.
QString counter(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT FDOCNO FROM CONTROL")).toString();
}

// Returns who has the disc according to MASMEDIA, not according to the loans. Null and an empty
// text both come back as an empty string, so a test that must tell them apart has to query the
// column itself.
QString holder(Connection& db, const char* code)
{
    return db
        .scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = ?"),
                {QString::fromLatin1(code)})
        .toString();
}

// Counts the rows of every document, returned loans included, so the expected figures hold only
// because each test starts with a new database.
int loans(Connection& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toInt();
}

} // namespace

// QTest calls each private slot once for every row its matching _data slot adds, and every row
// builds a new database, so rows do not depend on one another. A failing check returns from the
// slot at once, which skips whatever cleanup stands below it.
class tst_issuedocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fill the backend column that QFETCH reads in the test, so the same checks run once
    // for each backend added.
    void newDocumentTakesTheNextNumberAndItsDiscs_data() { TestDatabase::addBackendRows(); }
    void newDocumentTakesTheNextNumberAndItsDiscs()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        IssueShop::setCounter(*db, QStringLiteral("41"));
        // A new line that is ticked was never stored, so the save has nothing to delete and must
        // leave it out. Its disc must stay in the shop, which the last check of this test
        // confirms.
        IssueLine ticked = newLine(4, "D", "DK00002", 1000);
        ticked.ticked = true;
        // Five lines go in and three should be stored. The blanks around the member, category and
        // media codes must be gone before anything is matched or written, and the quote in O'BRIEN
        // must arrive as data.
        const IssueDocument d = document(QStringLiteral(" 0001 "),
                                         {newLine(1, "D", "DK00001", 1000, QStringLiteral("O'BRIEN")),
                                          newLine(2, "D ", " DK00003", 1250), newLine(3, "V", "VK00001", 0),
                                          ticked, newLine(5, "", "", 0)});
        const IssueSaveOutcome outcome = saveCommitted(*db, d, true);
        QVERIFY(outcome.kind == IssueSaveOutcome::Kind::Saved);
        // The counter at 41 is raised to 42 and padded to five digits for the document number,
        // while the counter itself is stored without the padding.
        QCOMPARE(outcome.documentNumber, QStringLiteral("00042"));
        QCOMPARE(counter(*db), QStringLiteral("42"));

        Recordset rows = db->query(QStringLiteral("SELECT FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                                  "FDOR, FRENT, FREMARKS, FEMPCODE, FUSERISS "
                                                  "FROM CIRCULATE ORDER BY FMEDIACODE"));
        QCOMPARE(rows.recordCount(), 3); // the ticked new line and the empty one are not stored
        // These lists follow the query's ORDER BY FMEDIACODE, not the order of the lines in the
        // document, so a new disc has to be put in at its sorted place.
        const QStringList codes{"DK00001", "DK00003", "VK00001"};
        const QList<qint64> rents{1000, 1250, 0};
        for (int i = 0; i < 3; ++i, rows.moveNext()) {
            QCOMPARE(rows.text("FDOCNO"), QStringLiteral("00042"));
            QCOMPARE(rows.text("FCUSTCODE"), QStringLiteral("0001"));
            QCOMPARE(rows.text("FMEDIACODE"), codes.at(i));
            QCOMPARE(rows.dateTime("FDOI"), IssueDay.startOfDay());
            // A null return date is what marks a loan as still out.
            QVERIFY(rows.isNull("FDOR"));
            QCOMPARE(rows.money("FRENT").paise(), rents.at(i));
            QCOMPARE(rows.text("FEMPCODE"), QStringLiteral("E1"));
            QCOMPARE(rows.text("FUSERISS"), QStringLiteral("ADMIN"));
            // The loan row and the disc's holder are two records of the same fact, and the save
            // has to write both.
            QCOMPARE(holder(*db, qPrintable(codes.at(i))), QStringLiteral("0001"));
        }
        // The loop has moved past the last row, so the cursor must go back before the remark of
        // DK00001, the first row, can be read.
        rows.moveFirst();
        QCOMPARE(rows.text("FREMARKS"), QStringLiteral("O'BRIEN"));
        QCOMPARE(holder(*db, "DK00002"), QString());
    }

    // Each row gives the counter as stored, a number already in use if there is one, and the
    // number and counter expected afterwards. Null and empty both count as zero, so the first
    // number is 00001. From 99999 the number grows to six digits, 100000, instead of wrapping.
    // With 41 stored and 00042 taken, the save passes over 42 and draws 00043.
    void numberDrawn_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("alreadyUsed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("counterAfter");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* name = TestDatabase::backendName(b);
            QTest::addRow("%s: null", name) << b << QVariant() << QString() << "00001"
                                            << "1";
            QTest::addRow("%s: empty", name) << b << QVariant(QString("")) << QString() << "00001"
                                             << "1";
            QTest::addRow("%s: 99999", name) << b << QVariant(QString("99999")) << QString() << "100000"
                                             << "100000";
            QTest::addRow("%s: 41, 00042 stored", name) << b << QVariant(QString("41")) << "00042"
                                                        << "00043"
                                                        << "43";
        }
    }
    void numberDrawn()
    {
        QFETCH(Backend, backend);
        QFETCH(QVariant, stored);
        QFETCH(QString, alreadyUsed);
        QFETCH(QString, number);
        QFETCH(QString, counterAfter);
        TestEnv env;
        auto db = shop(backend, env);
        IssueShop::setCounter(*db, stored);
        // The row that occupies the number is another member's loan of another disc, already
        // returned. A number therefore counts as used as long as any row carries it, not just
        // while its discs are out.
        if (!alreadyUsed.isEmpty())
            db->execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FDOR) "
                                       "VALUES (?, '0005', 'DK00009', ?)"),
                        {alreadyUsed, SqlValue::date(IssueDay)});
        const IssueSaveOutcome outcome =
            saveCommitted(*db, document(QStringLiteral("0001"), {newLine(1, "D", "DK00001", 1000)}), true);
        QCOMPARE(outcome.documentNumber, number);
        QCOMPARE(counter(*db), counterAfter);
        // The number reported to the caller must be the one written to the loan, not just a value
        // computed for display.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FDOCNO FROM CIRCULATE WHERE FMEDIACODE = 'DK00001'"))
                     .toString(),
                 number);
    }

    void editingALoadedDocument_data() { TestDatabase::addBackendRows(); }
    void editingALoadedDocument()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        // From 7 the first save draws 00008, the number under which the document is then loaded
        // and edited.
        IssueShop::setCounter(*db, QStringLiteral("7"));
        QVERIFY(saveCommitted(*db,
                              document(QStringLiteral("0001"),
                                       {newLine(1, "D", "DK00001", 1000), newLine(2, "D", "DK00002", 1000),
                                        newLine(3, "D", "DK00003", 1250)}),
                              true)
                    .kind == IssueSaveOutcome::Kind::Saved);
        // DK00003 has come back since.
        db->execute(QStringLiteral("UPDATE CIRCULATE SET FDOR = ? WHERE FMEDIACODE = 'DK00003'"),
                    {SqlValue::date(IssueDay.addDays(2))});
        // A return touches both tables, so the holder is cleared along with the return date being
        // set. Without this the disc would still read as taken by 0001.
        db->execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = 'DK00003'"));

        // The number is passed with a trailing blank and must still match. The returned line is
        // loaded along with the two that are out, hence three rows.
        Recordset loaded = IssueDocuments::load(*db, QStringLiteral("00008 "));
        QCOMPARE(loaded.recordCount(), 3);
        // The member's and the disc's names are not stored with the loan; load supplies them
        // beside the loan's own columns.
        QCOMPARE(loaded.text("FCUSTNAME"), QStringLiteral("Asha"));
        QCOMPARE(loaded.text("FMEDIANAME"), QStringLiteral("Sholay"));

        QList<IssueLine> lines;
        // Rebuilds the lines from the loaded rows, numbered from 1, with status E for stored and
        // unchanged. The edits below address them by index, so they rely on the rows arriving as
        // DK00001, DK00002, DK00003.
        for (int row = 1; !loaded.eof(); loaded.moveNext(), ++row) {
            IssueLine line;
            line.row = row;
            line.category = loaded.text("FMEDIATYPE");
            line.mediaCode = loaded.text("FMEDIACODE");
            line.rent = loaded.money("FRENT");
            line.remarks = loaded.text("FREMARKS");
            line.status = QStringLiteral("E");
            lines << line;
        }
        lines[0].ticked = true;                // still out: deleted, disc freed
        lines[1].status = QStringLiteral("U"); // takes the header's date and employee
        lines[1].remarks = QStringLiteral("scratched");
        lines[2].ticked = true;                    // returned: untouched
        // Keeps status A from newLine, so one save holds a deletion, a change, a line to leave
        // alone and an addition.
        lines << newLine(4, "D", "DK00005", 1000); // a new line under the loaded number
        IssueDocument d = document(QStringLiteral("0001"), lines, QStringLiteral("00008"));
        // The header now differs from what was stored in both date and employee, which shows which
        // lines take it over: the changed line must, the returned one must not.
        d.header.issueDate = IssueDay.addDays(1);
        d.header.employeeCode = QStringLiteral("D");
        QVERIFY(saveCommitted(*db, d, false).kind == IssueSaveOutcome::Kind::Saved);

        // The counter still stands where the first save left it, because an edit goes on under the
        // number it was loaded with.
        QCOMPARE(counter(*db), QStringLiteral("8")); // no number drawn
        const Recordset rows = db->query(QStringLiteral(
            "SELECT FMEDIACODE, FDOCNO, FDOI, FEMPCODE, FREMARKS, FDOR FROM CIRCULATE ORDER BY FMEDIACODE"));
        // Three rows again: DK00001 was deleted, DK00005 was added, and the ticked DK00003 stayed
        // because it had already been returned.
        QCOMPARE(rows.recordCount(), 3);
        Recordset r = rows;
        QCOMPARE(r.text("FMEDIACODE"), QStringLiteral("DK00002"));
        QCOMPARE(r.dateTime("FDOI"), IssueDay.addDays(1).startOfDay());
        QCOMPARE(r.text("FEMPCODE"), QStringLiteral("D"));
        QCOMPARE(r.text("FREMARKS"), QStringLiteral("scratched"));
        r.moveNext();
        QCOMPARE(r.text("FMEDIACODE"), QStringLiteral("DK00003"));
        QVERIFY(!r.isNull("FDOR"));
        // The returned loan keeps E1 although the header now says D, so the record of a finished
        // loan is not rewritten by a later edit.
        QCOMPARE(r.text("FEMPCODE"), QStringLiteral("E1"));
        r.moveNext();
        QCOMPARE(r.text("FMEDIACODE"), QStringLiteral("DK00005"));
        QCOMPARE(r.text("FDOCNO"), QStringLiteral("00008"));
        // Deleting the loan has to free the disc in the same save, or it could not be issued
        // again.
        QCOMPARE(holder(*db, "DK00001"), QString());
        QCOMPARE(holder(*db, "DK00003"), QString());
        QCOMPARE(holder(*db, "DK00005"), QStringLiteral("0001"));
    }

    void aTickedLineFreesOnlyItsOwnDisc_data() { TestDatabase::addBackendRows(); }
    void aTickedLineFreesOnlyItsOwnDisc()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        // Sets up records that disagree: the loan says member 0001 has DK00006, while the seeded
        // disc is held by 0005. The row is inserted directly because a save would refuse a disc
        // that is taken.
        db->execute(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE) "
                                   "VALUES ('00003', '0001', 'D', 'DK00006')"));
        IssueLine line = newLine(1, "D", "DK00006", 0);
        line.status = QStringLiteral("E");
        line.ticked = true;
        QVERIFY(saveCommitted(*db, document(QStringLiteral("0001"), {line}, QStringLiteral("00003")), false)
                    .kind == IssueSaveOutcome::Kind::Saved);
        // The loan row goes even though the disc is left alone; the deletion does not depend on
        // the holder matching.
        QCOMPARE(loans(*db), 0);
        QCOMPARE(holder(*db, "DK00006"), QStringLiteral("0005")); // another member's disc stays his
    }

    // A holder of null, nothing or only blanks means the disc is in the shop, for the cell's check and the
    // save alike; a ticked line frees its disc from a holder of blanks too.
    void aDiscHeldByNothingOrBlanksIsInTheShop_data()
    {
        // The column holds SQL literals, quotes included, so that NULL can stand beside texts of
        // no, one and three blanks in one table of cases.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("stored");
        for (const Backend backend : TestDatabase::availableBackends()) {
            for (const char* stored : {"NULL", "''", "' '", "'   '"})
                QTest::addRow("%s %s", TestDatabase::backendName(backend), stored)
                    << backend << QString::fromLatin1(stored);
        }
    }
    void aDiscHeldByNothingOrBlanksIsInTheShop()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, stored);
        TestEnv env;
        auto db = shop(backend, env);
        // The literal is put into the statement text because a bound value could not express the
        // keyword NULL beside quoted texts. The media code stays a bound parameter.
        const QString hold =
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = %1 WHERE FMEDIACODE = ?").arg(stored);
        db->execute(hold, {QStringLiteral("DK00001")});
        // The cell's check runs before the save, on the same stored holder, so the two cannot
        // disagree about what counts as being in the shop.
        QCOMPARE(IssueChecks::discForIssue(*db, QStringLiteral("DK00001"), QStringLiteral("D")).verdict,
                 IssueChecks::DiscForIssue::Verdict::Available);

        const IssueSaveOutcome saved =
            saveCommitted(*db, document(QStringLiteral("0001"), {newLine(1, "D", "DK00001", 1000)}), true);
        QVERIFY(saved.kind == IssueSaveOutcome::Kind::Saved);
        // The blank holder must be overwritten with the member, not just tolerated.
        QCOMPARE(holder(*db, "DK00001"), QStringLiteral("0001"));

        // Taken off the document again while its holder reads blanks: freed all the same.
        db->execute(hold, {QStringLiteral("DK00001")});
        IssueLine line = newLine(1, "D", "DK00001", 1000);
        line.status = QStringLiteral("E");
        line.ticked = true;
        QVERIFY(
            saveCommitted(*db, document(QStringLiteral("0001"), {line}, saved.documentNumber), false).kind ==
            IssueSaveOutcome::Kind::Saved);
        QCOMPARE(loans(*db), 0);
        // Queries the column directly because holder() would give the same empty string for a null
        // and an empty text. Freeing a disc must leave a real null, not the blanks that were
        // there.
        QVERIFY(
            db->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK00001'")).isNull());
    }

    // Each row names the start of one statement that a new document's save sends: raising the
    // counter, checking the member, checking the employee, taking a disc, storing a loan. A
    // reworded statement in the save must be changed here too, or nothing fails and the test
    // reports it.
    void aFailingStatementLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("statement");
        for (Backend b : TestDatabase::availableBackends())
            for (const char* s : {"UPDATE CONTROL", "SELECT FCUSTNAME FROM MASCUST", "SELECT FEMPNAME",
                                  "UPDATE MASMEDIA SET FTAKEN = ?", "INSERT INTO CIRCULATE"})
                QTest::addRow("%s: %s", TestDatabase::backendName(b), s) << b << QString::fromLatin1(s);
    }
    void aFailingStatementLeavesEverythingAsItWas()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, statement);
        TestEnv env;
        auto db = shop(backend, env);
        IssueShop::setCounter(*db, QStringLiteral("41"));
        // Counts just the statements that match, since the comparison is reached only after
        // startsWith holds. For INSERT INTO CIRCULATE the first line's insert makes it 1 and
        // passes, and the second makes it 2 and fails.
        int seen = 0;
        // The injector sees the text of each statement; returning an error makes that statement
        // fail, and returning nullopt lets it through.
        db->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            // The second line's statements fail, so the first line's work has to be undone too.
            if (sql.startsWith(statement) &&
                ++seen == (statement.startsWith(QLatin1String("UPDATE MASMEDIA")) ||
                                   statement.startsWith(QLatin1String("INSERT"))
                               ? 2
                               : 1))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
            return std::nullopt;
        });
        bool failed = false;
        try {
            saveCommitted(*db,
                          document(QStringLiteral("0001"),
                                   {newLine(1, "D", "DK00001", 1000), newLine(2, "D", "DK00003", 1250)}),
                          true);
        } catch (const DbError&) {
            failed = true;
        }
        // The injector is removed before the checks, so that their own queries run undisturbed.
        db->setFailureInjector({});
        QVERIFY(failed);
        // The exception has left saveCommitted, so the transaction must have been ended on the way
        // out and the connection must be usable again.
        QVERIFY(!db->inTransaction());
        // Even when the failure comes after the counter was raised, the number goes back, so a
        // failed save leaves no gap in the numbering.
        QCOMPARE(counter(*db), QStringLiteral("41"));
        QCOMPARE(loans(*db), 0);
        QCOMPARE(holder(*db, "DK00001"), QString());
        QCOMPARE(holder(*db, "DK00003"), QString());
    }

    // The edit's statements include freeing a disc, with NULL, and taking one, with a parameter,
    // which is why the two MASMEDIA prefixes differ in their last word. CONTROL is in the list as
    // well: an edit reads that row although it draws no number.
    void aFailingStatementLeavesAnEditedDocumentAsItWas_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("statement");
        for (Backend b : TestDatabase::availableBackends())
            for (const char* s :
                 {"SELECT FDOCNO FROM CONTROL", "DELETE FROM CIRCULATE", "UPDATE MASMEDIA SET FTAKEN = NULL",
                  "UPDATE CIRCULATE", "UPDATE MASMEDIA SET FTAKEN = ?", "INSERT INTO CIRCULATE"})
                QTest::addRow("%s: %s", TestDatabase::backendName(b), s) << b << QString::fromLatin1(s);
    }
    void aFailingStatementLeavesAnEditedDocumentAsItWas()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, statement);
        TestEnv env;
        auto db = shop(backend, env);
        QVERIFY(saveCommitted(*db,
                              document(QStringLiteral("0001"),
                                       {newLine(1, "D", "DK00001", 1000), newLine(2, "D", "DK00002", 1000)}),
                              true)
                    .kind == IssueSaveOutcome::Kind::Saved);
        // One ticked, one changed and one new line together make the save reach every statement in
        // the list.
        IssueLine ticked = newLine(1, "D", "DK00001", 1000);
        ticked.status = QStringLiteral("E");
        ticked.ticked = true;
        IssueLine changed = newLine(2, "D", "DK00002", 1000, QStringLiteral("changed"));
        changed.status = QStringLiteral("U");
        IssueDocument d =
            document(QStringLiteral("0001"), {ticked, changed, newLine(3, "D", "DK00003", 1250)},
                     QStringLiteral("00001"));
        d.header.issueDate = IssueDay.addDays(3);
        // Unlike the injector for a new document, this one fails at the first match, as each kind
        // of line occurs once.
        db->setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(statement))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
            return std::nullopt;
        });
        bool failed = false;
        try {
            saveCommitted(*db, d, false);
        } catch (const DbError&) {
            failed = true;
        }
        // This has to come before counter(), whose query starts with one of the listed statements
        // and would fail as well.
        db->setFailureInjector({});
        QVERIFY(failed);
        QCOMPARE(counter(*db), QStringLiteral("1"));
        QCOMPARE(loans(*db), 2);
        // Both loans must still carry the old date and the empty remark. The edit moves the date
        // by three days and sets a remark on the second line, so a half-applied change would lower
        // the count.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOI = ? AND FREMARKS = ''"),
                            {SqlValue::date(IssueDay)})
                     .toInt(),
                 2);
        QCOMPARE(holder(*db, "DK00001"), QStringLiteral("0001"));
        QCOMPARE(holder(*db, "DK00002"), QStringLiteral("0001"));
        QCOMPARE(holder(*db, "DK00003"), QString());
    }

    void theSaveChecksAgain_data() { TestDatabase::addBackendRows(); }
    void theSaveChecksAgain()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        using Kind = IssueSaveOutcome::Kind;
        // Puts the free disc DK00001 on the first line and the disc under test on the second, so a
        // refusal caused by the second line comes after a good one. All attempts share one
        // database, so each relies on the refusals before it having left nothing behind.
        const auto tryDocument = [&](const QString& member, const QString& employee, const char* code) {
            IssueDocument d =
                document(member, {newLine(1, "D", "DK00001", 1000), newLine(2, "D", code, 1000)});
            d.header.employeeCode = employee;
            return saveCommitted(*db, d, true);
        };
        // Member 0002 is suspended and 0003 cancelled. The save reads this itself and does not
        // rely on the window having checked the box earlier.
        QVERIFY(tryDocument(QStringLiteral("0002"), QStringLiteral("E1"), "DK00002").kind ==
                Kind::MemberRefused);
        QVERIFY(tryDocument(QStringLiteral("0003"), QStringLiteral("E1"), "DK00002").kind ==
                Kind::MemberRefused);
        QVERIFY(tryDocument(QStringLiteral("0001"), QStringLiteral("X9"), "DK00002").kind ==
                Kind::EmployeeRefused);
        // The outcome names the holder and the row of the refused line, counted from 1, so the
        // caller can point at the right cell.
        IssueSaveOutcome taken = tryDocument(QStringLiteral("0001"), QStringLiteral("E1"), "DK00006");
        QVERIFY(taken.kind == Kind::DiscTaken);
        QCOMPARE(taken.holder, QStringLiteral("0005"));
        QCOMPARE(taken.row, 2);
        IssueSaveOutcome gone = tryDocument(QStringLiteral("0001"), QStringLiteral("E1"), "DK09999");
        QVERIFY(gone.kind == Kind::DiscGone);
        // After five refusals nothing may remain: no loan, no holder on DK00001, and a counter
        // still empty because no number was used up.
        QCOMPARE(loans(*db), 0);
        QCOMPARE(holder(*db, "DK00001"), QString());
        QCOMPARE(counter(*db), QString());
        // The blacklisted member may borrow.
        QVERIFY(tryDocument(QStringLiteral("0004"), QStringLiteral("D"), "DK00002").kind == Kind::Saved);
    }

    void manySavesAtOnceDrawConsecutiveNumbers_data() { TestDatabase::addBackendRows(); }
    void manySavesAtOnceDrawConsecutiveNumbers()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        // The test needs the settings, not a connection, because each thread opens a connection of
        // its own to the same database.
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        constexpr int SavesEach = 25;
        {
            // The block closes the connection used for the setup before the two threads start.
            auto db = Connection::open(settings);
            buildSchema(*db);
            insertDefaultControlRow(*db);
            IssueShop::seed(*db);
            // Makes one disc for each save, MK00000 to MK00049, so the saves compete for the
            // counter and never for a disc.
            for (int i = 0; i < 2 * SavesEach; ++i)
                db->execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FLANGCODE) "
                                           "VALUES (?, 'D', 'EN')"),
                            {QStringLiteral("MK%1").arg(i, 5, 10, QLatin1Char('0'))});
        }
        // Holds both threads until each has its connection, so that the saves overlap instead of
        // one thread finishing while the other is still connecting.
        std::latch start(2);
        QStringList numbers[2];
        QString failures[2];
        // Each thread writes only to its own index of the arrays, and the test reads them after
        // the joins, so no lock is needed. Errors are kept as text, because an exception leaving a
        // thread function would end the whole program.
        auto workstation = [&](int index) {
            std::unique_ptr<Connection> db;
            try {
                db = Connection::open(settings);
            } catch (const DbError& e) {
                failures[index] = e.numberAndText();
                // A thread that could not connect must still count itself off, or the other would
                // wait at the latch forever.
                start.count_down();
                return;
            }
            start.arrive_and_wait();
            try {
                for (int i = 0; i < SavesEach; ++i) {
                    // Gives each thread its own range of discs: thread 0 uses MK00000 to MK00024,
                    // thread 1 MK00025 to MK00049.
                    const QString code =
                        QStringLiteral("MK%1").arg(index * SavesEach + i, 5, 10, QLatin1Char('0'));
                    IssueLine line = newLine(1, "D", "", 1000);
                    line.mediaCode = code;
                    const IssueSaveOutcome outcome =
                        saveCommitted(*db, document(QStringLiteral("0001"), {line}), true);
                    if (outcome.kind != IssueSaveOutcome::Kind::Saved)
                        failures[index] = QStringLiteral("refused");
                    numbers[index] << outcome.documentNumber;
                }
            } catch (const DbError& e) {
                failures[index] = e.numberAndText();
            }
        };
        std::thread first(workstation, 0);
        std::thread second(workstation, 1);
        first.join();
        second.join();
        QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
        QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
        // Fifty different numbers whose lowest is 00001 and highest 00050 leave no room for a gap
        // or a duplicate. The set sorts as text, which agrees with the numeric order because the
        // numbers are padded to the same width.
        std::set<QString> all(numbers[0].begin(), numbers[0].end());
        all.insert(numbers[1].begin(), numbers[1].end());
        QCOMPARE(int(all.size()), 2 * SavesEach);
        QCOMPARE(*all.begin(), QStringLiteral("00001"));
        QCOMPARE(*all.rbegin(), IssueDocuments::formatNumber(2 * SavesEach));
        auto db = Connection::open(settings);
        // Stored without padding, the counter must equal the number of saves, so no raise of it
        // was lost between the two connections.
        QCOMPARE(counter(*db), QString::number(2 * SavesEach));
        QCOMPARE(loans(*db), 2 * SavesEach);
    }

    void twoSavesOfOneDiscLetOneWin_data() { TestDatabase::addBackendRows(); }
    void twoSavesOfOneDiscLetOneWin()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        const ConnectionSettings settings = TestDatabase::freshSettings(backend, env.folder());
        {
            auto db = Connection::open(settings);
            buildSchema(*db);
            insertDefaultControlRow(*db);
            IssueShop::seed(*db);
        }
        std::latch start(2);
        IssueSaveOutcome outcomes[2];
        QString failures[2];
        // Two members who may both borrow, so the disc is the one reason for a refusal.
        const QString members[2] = {QStringLiteral("0001"), QStringLiteral("0004")};
        auto workstation = [&](int index) {
            try {
                auto db = Connection::open(settings);
                start.arrive_and_wait();
                // Both documents list the same discs in the same order, so the loser is stopped at
                // its first line, and the checks below expect row 1.
                outcomes[index] = saveCommitted(*db,
                                                document(members[index], {newLine(1, "D", "DK00002", 1000),
                                                                          newLine(2, "D", "DK00001", 1000)}),
                                                true);
            } catch (const DbError& e) {
                failures[index] = e.numberAndText();
            }
        };
        std::thread first(workstation, 0);
        std::thread second(workstation, 1);
        first.join();
        second.join();
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
        // Either thread may win. If neither saved, this picks 1 and the next check fails.
        const int winner = outcomes[0].kind == IssueSaveOutcome::Kind::Saved ? 0 : 1;
        const int loser = 1 - winner;
        QVERIFY(outcomes[winner].kind == IssueSaveOutcome::Kind::Saved);
        QVERIFY(outcomes[loser].kind == IssueSaveOutcome::Kind::DiscTaken);
        // The loser learns the member who really got the disc, which means it read the holder as
        // the winner committed it.
        QCOMPARE(outcomes[loser].holder, members[winner]);
        QCOMPARE(outcomes[loser].row, 1);
        auto db = Connection::open(settings);
        QCOMPARE(loans(*db), 2);
        // The loser's document must have left no loan at all, not even for its second disc.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = ?"), {members[loser]})
                .toInt(),
            0);
        QCOMPARE(holder(*db, "DK00001"), members[winner]);
        // Only the winner's number counts; the refused save must not have moved the counter on.
        QCOMPARE(counter(*db), QStringLiteral("1"));
    }

    // A line's category is checked against what is kept, without a statement: the shop's categories for
    // the session, the member's read with his check. A category or membership not kept is read afresh, both
    // in one exchange, since another counter may have added it; what the database then denies is denied.
    void categoriesAtIssueFromWhatIsKept_data() { TestDatabase::addBackendRows(); }
    void categoriesAtIssueFromWhatIsKept()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        using namespace IssueChecks;
        // What is kept is reached without an object and can outlast an earlier test, so it is
        // cleared first. The statement counts below are right only when they start from nothing
        // kept.
        KeptCategories::forget();
        int statements = 0;
        // The injector serves as a counter here: it sees every statement and lets each one
        // through.
        db->setFailureInjector([&statements](const QString&) -> std::optional<DbError> {
            ++statements;
            return std::nullopt;
        });

        // The member's check: his categories, and the shop's where none are kept.
        Exchange exchange(*db);
        // The check is queued on the exchange, sent with it, and read through taken afterwards;
        // the result exists only once send has run. Queued with nothing kept, it costs two
        // statements, one for the member's categories and one for the shop's.
        const LineCategoriesCheck check = queueLineCategories(exchange, QStringLiteral(" 0001 "));
        exchange.send();
        MemberCategories member = check.taken(*db);
        QCOMPARE(statements, 2);
        QCOMPARE(member.customerCode, QStringLiteral("0001"));
        // Sorted because the comparison is with a fixed list and the order of the codes is not
        // what is tested.
        member.codes.sort();
        QCOMPARE(member.codes, (QStringList{"D", "V"}));
        QVERIFY(KeptCategories::of(*db));

        // The cases run in order and build on one another: member and the kept categories carry
        // over from row to row. So D for 0005 costs two statements while 0001's categories are
        // still held, and d right after it costs none. Inserting or moving a row changes the
        // counts of those below.
        const struct {
            const char* step; // done before the check
            const char* member;
            const char* category;
            bool exists;
            bool memberOf;
            int statements;
        } cases[] = {
            {"", "0001", "v", true, true, 0},
            {"", "0001", "D ", true, true, 0},
            {"", "0005", "D", true, true, 2}, // another member's: his read
            {"", "0005", "d", true, true, 0},
            {"", "0005", "V", true, false, 2}, // not his: read afresh, denied
            {"", "0005", "X", false, false, 2},
            {"INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('X', 'Blu-ray')", "0005", "X", true, false, 2},
            {"INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('X', '0005')", "0005", "X", true, true, 2},
            {"", "0005", "X", true, true, 0},
            {"forget", "0005", "D", true, true, 2},
            {"", "", "D", true, false, 2},
        };
        for (const auto& c : cases) {
            const QString step = QString::fromLatin1(c.step);
            if (step == QLatin1String("forget"))
                KeptCategories::forget();
            else if (!step.isEmpty())
                db->execute(step);
            // Reset after the step, because an INSERT done as a step passes through the same
            // counter.
            statements = 0;
            // member is handed in and brought up to date by the call, which is how a later case
            // finds the answer without a statement.
            const CategoryAtIssue found =
                categoryAtIssue(*db, QString::fromLatin1(c.member), QString::fromLatin1(c.category), member);
            const QByteArray what = QByteArray(c.member) + " " + c.category + " after " + c.step;
            QVERIFY2(found.exists == c.exists, what.constData());
            QVERIFY2(found.memberOf == c.memberOf, what.constData());
            QVERIFY2(statements == c.statements, (what + ": " + QByteArray::number(statements)).constData());
        }
        // Category X was added to this database alone, so what is kept must not reach the tests
        // that follow.
        KeptCategories::forget();
    }

    void checks_data() { TestDatabase::addBackendRows(); }
    void checks()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = shop(backend, env);
        using namespace IssueChecks;
        // value_or turns a missing name into a text that cannot match, so a refused member shows
        // up as a failed comparison.
        QCOMPARE(borrowerName(*db, QStringLiteral(" 0001 ")).value_or("none"), QStringLiteral("Asha"));
        QVERIFY(!borrowerName(*db, QStringLiteral("0002"))); // suspended
        QVERIFY(!borrowerName(*db, QStringLiteral("0003"))); // cancelled
        QVERIFY(!borrowerName(*db, QStringLiteral("0009"))); // no such member
        QVERIFY(borrowerName(*db, QStringLiteral("0004")));  // blacklisted
        QVERIFY(borrowerName(*db, QStringLiteral("0005")));  // FSUSPEND "F"
        // The quotes must reach the database as part of the value; if they were read as SQL, the
        // condition would be true and a name would come back.
        QVERIFY(!borrowerName(*db, QStringLiteral("x' OR '1'='1")));
        QCOMPARE(employeeName(*db, QStringLiteral("d")).value_or("none"), QStringLiteral("Counter"));
        QVERIFY(!employeeName(*db, QStringLiteral("E2")));
        QVERIFY(categoryExists(*db, QStringLiteral("v")));
        QVERIFY(!categoryExists(*db, QStringLiteral("X")));
        QVERIFY(isMemberOfCategory(*db, QStringLiteral("0001"), QStringLiteral("V")));
        QVERIFY(!isMemberOfCategory(*db, QStringLiteral("0005"), QStringLiteral("V")));

        using Verdict = DiscForIssue::Verdict;
        // The category is part of the search, so DK00001 asked for under V does not exist. A rent
        // of 0 alone says nothing: VK00001 is available at 0, while DK00004 reports 0 because its
        // rent is not fixed. A taken disc still reports its rent beside the holder.
        const struct {
            const char* code;
            const char* category;
            Verdict verdict;
            const char* holder;
            qint64 rent;
        } discs[] = {
            {"DK00001", "D", Verdict::Available, "", 1000}, {"dk00003", "D", Verdict::Available, "", 1250},
            {"VK00001", "V", Verdict::Available, "", 0},    {"DK00001", "V", Verdict::NoSuchDisc, "", 0},
            {"DK09999", "D", Verdict::NoSuchDisc, "", 0},   {"DK00004", "D", Verdict::RentNotFixed, "", 0},
            {"DK00005", "D", Verdict::RentNotFixed, "", 0}, {"DK00006", "D", Verdict::Taken, "0005", 1000},
            {"DK00002", "D", Verdict::Available, "", 1000},
        };
        for (const auto& c : discs) {
            const DiscForIssue disc =
                discForIssue(*db, QString::fromLatin1(c.code), QString::fromLatin1(c.category));
            QVERIFY2(disc.verdict == c.verdict, c.code);
            QCOMPARE(disc.holder, QString::fromLatin1(c.holder));
            QCOMPARE(disc.rent.paise(), c.rent);
        }
        const DiscForIssue sholay = discForIssue(*db, QStringLiteral("DK00001"), QStringLiteral("D"));
        QCOMPARE(sholay.name, QStringLiteral("Sholay"));
        QCOMPARE(sholay.actors, QStringLiteral("Amitabh"));
        QCOMPARE(sholay.location, QStringLiteral("A1"));

        // Without any loan on record there must be no value.
        QVERIFY(
            !lastReturnedLoan(*db, QStringLiteral("0001"), QStringLiteral("DK00001"), QStringLiteral("D")));
        // Two returned loans and a later one still out, all of the same disc and member.
        db->execute(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR) "
                           "VALUES ('00001', '0001', 'D', 'DK00001', ?, ?), "
                           "('00002', '0001', 'D', 'DK00001', ?, ?), "
                           "('00003', '0001', 'D', 'DK00001', ?, NULL)"),
            {SqlValue::date(QDate(2023, 1, 5)), SqlValue::date(QDate(2023, 1, 7)),
             SqlValue::date(QDate(2023, 6, 9)), SqlValue::date(QDate(2023, 6, 10)),
             SqlValue::date(QDate(2024, 1, 2))});
        // The open loan of January 2024 is the newest but does not count. Of the returned ones the
        // later is chosen, and the value is its issue date, 9 June, not the day it came back.
        QCOMPARE(lastReturnedLoan(*db, QStringLiteral("0001"), QStringLiteral("DK00001"), QStringLiteral("D"))
                     .value_or(QDateTime()),
                 QDate(2023, 6, 9).startOfDay());
        QVERIFY(documentExists(*db, QStringLiteral("00002")));
        QVERIFY(!documentExists(*db, QStringLiteral("00004")));
    }

    // The amounts that count are those of A entries less those of D entries from the first advance
    // on. A D entry of 50 with its B entry of 50 gives 200 - 50 = 150, as B only records a further
    // payment. A charge of 80 on day 1 is before the advance of day 5, so 100 - 30 = 70. The
    // unpaid charge of 30 counts in full.
    void advanceBalance_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QStringList>("ledger"); // mode, day of month, amount, paid
        QTest::addColumn<QString>("figure");     // empty: no figure
        for (Backend b : TestDatabase::availableBackends()) {
            const char* name = TestDatabase::backendName(b);
            QTest::addRow("%s: no advance", name) << b << QStringList{"D 5 50 50"} << QString();
            QTest::addRow("%s: advance only", name) << b << QStringList{"A 5 200 200"} << "200";
            QTest::addRow("%s: a charge paid in two steps counts once", name)
                << b << QStringList{"A 5 200 200", "D 6 50 20", "B 7 50 30"} << "150";
            QTest::addRow("%s: charges before the first advance do not count", name)
                << b << QStringList{"D 1 80 0", "A 5 100 100", "D 6 30 0"} << "70";
            QTest::addRow("%s: negative", name) << b << QStringList{"A 5 20 20", "D 6 35.5 0"} << "-15.5";
        }
    }
    void advanceBalance()
    {
        QFETCH(Backend, backend);
        QFETCH(QStringList, ledger);
        QFETCH(QString, figure);
        TestEnv env;
        auto db = shop(backend, env);
        for (const QString& entry : ledger) {
            // Splits an entry such as D 6 50 20 into mode, day, amount and paid; the day becomes a
            // date in March 2024.
            const QStringList f = entry.split(u' ');
            db->execute(
                QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FRECDATE, FAMOUNT, FPAID, "
                               "FDISCOUNT) VALUES ('R1', '0001', ?, ?, ?, ?, 0)"),
                {f.at(0), SqlValue::date(QDate(2024, 3, f.at(1).toInt())), f.at(2), f.at(3)});
        }
        // Another member's large advance, dated on the first of the month. It would show in the
        // figure if the balance were not limited to one member.
        db->execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FRECDATE, FAMOUNT) "
                                   "VALUES ('R2', '0005', 'A', ?, 999)"),
                    {SqlValue::date(QDate(2024, 3, 1))});
        // The trailing blank in the member's code must not keep his entries from being found.
        const std::optional<Money> advance = AdvanceBalance(*db, QStringLiteral("0001 "));
        // Having no advance is not a balance of zero: the optional is then empty, and the case
        // expects an empty text.
        QCOMPARE(advance ? advance->plainText() : QString(), figure);
    }
};

// Supplies main. The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has
// to be included below it.
QTEST_MAIN(tst_issuedocument)
#include "tst_issuedocument.moc"
