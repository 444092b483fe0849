// Every row of a file checked against the rules and the shop before anything is written, on both
// backends: the refusals row by row with their field, value and why, the rows that pass as they will be
// stored, and the values of code tables the shop lacks, refused or added.

#include "ImportShop.h"

#include "CellValues.h"

using namespace ImportShop;
using ImportChecks::Reason::InTheShop;

// Each backend test builds a fresh shop with start(), turns literal rows into an ImportTable with
// table(), and passes it to check(), which proposes the columns from the headings, loads a
// snapshot of the shop and judges the rows. The result is compared twice: the refusals as one
// ordered list of strings, and the accepted records field by field. Nothing is stored here, so one
// table can be checked repeatedly against the same shop. The expected dates rest on the fixture's
// clock standing at 15 March 2024.
class tst_importcheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Must run first in every test, since check() reads the database behind f. Rows added here are
    // shared by all the tests, so a changed code, holder or rate can alter the refusals expected
    // in several of them.
    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        // The four discs differ in what a loan depends on: DK00001 has a NULL holder, DK00002 is
        // held by 0001, VK00001 has an empty string as holder, and VT00001 has language TA, which
        // masters() puts neither in MASLANG nor in RENTDET.
        f->exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FTAKEN) VALUES "
                "('DK00001', 'D', 'SHOLAY', 'HI', NULL), ('DK00002', 'D', 'ALIEN', 'EN', '0001'), "
                "('VK00001', 'V', 'ANAND', 'EN', ''), ('VT00001', 'V', 'ROJA', 'TA', NULL)");
        // The code m3 is in small letters on purpose: the tests name it as M3 and as m3 to show
        // that case is ignored in the match.
        f->exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA'), ('0002', 'RAVI'), "
                "('m3', 'small letters')");
        // The open loan that matches DK00002's holder. Its member, disc and day are those of row 5
        // in loans(), which must be recognised as this same loan. An invalid QTime with a valid
        // date gives midnight.
        f->exec("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) VALUES "
                "('00007', '0001', 'D', 'DK00002', ?, 10)",
                {QDateTime(QDate(2024, 3, 10), QTime())});
    }

private Q_SLOTS:
    // Qt Test calls this after each data row, even when a comparison has failed and left the test
    // early, so one backend's fixture is gone before the next is made.
    void cleanup() { f.reset(); }

    void discs_data() { TestDatabase::addBackendRows(); }
    void discs()
    {
        QFETCH(Backend, backend);
        start(backend);
        // The headings are mostly not the import's own names: Type, Film, Genre and Purchased must
        // be recognised as Media Type, Movie Name, Category and Purchase Date, the names the
        // refusals use. Rows count from 2, so the first one listed here is row 2 and OPENINGBAL is
        // row 10.
        const ImportTable t = table(
            {"Movie Id.", "Type", "Film", "Language", "Genre", "Cast", "Purchased", "Price", "Location",
             "Suspend"},
            {{"DK00050", "DVD", "Anand", "hindi", "AC", "Rajesh; \"Amitabh\"", "01/02/2024", "#199.5", "R1",
              "no"},
             {"dk00001", "D", "Sholay", "HI", "", "", "", "", "", ""},  // in the shop
             {"X1", "D", "Twice", "EN", "", "", "", "", "", ""},        // in the file twice
             {"X1 ", "D", "Twice again", "EN", "", "", "", "", "", ""}, // blanks do not count
             {"ABCDEFGHIJK", "D", "Long code", "EN", "", "", "", "", "LOCATION-11", "maybe"}, // too long
             {"X2", "BLURAY", "=SUM(A1)", "Tamil", "Comedy", "", "31/02/2024", "12.345", "", ""},
             {"", "D", "", "EN", "", "", "@2024-03-16", "-5", "", ""}, // nothing given
             {"X3", "D", "Two\nlines", "EN", "", "", "@2024-03-15", "1,234.50", "", "T"},
             {"OPENINGBAL", "D", "Reserved", "EN", "", "", "", "", "", ""}});
        const ImportCheck c = check(*f, ImportKind::Discs, t);
        using namespace CellValues::Reason;
        // The order is part of the test: by row, then by field within the row. A row collects all
        // its refusals instead of stopping at the first, and the value is quoted as the file has
        // it, so the blank after X1 stays in row 5. A spreadsheet's date is quoted as
        // day/month/year. The text =SUM(A1) in row 7 draws no refusal as a name.
        QCOMPARE(refusals(c),
                 QStringList({
                     "3 Movie Id.: dk00001: " + InTheShop,
                     "4 Movie Id.: X1: " + ImportChecks::Reason::repeated({4, 5}),
                     "5 Movie Id.: X1 : " + ImportChecks::Reason::repeated({4, 5}),
                     "6 Movie Id.: ABCDEFGHIJK: " + tooLong(10),
                     "6 Location: LOCATION-11: " + tooLong(10),
                     "6 Suspend: maybe: " + NotYesOrNo,
                     "7 Media Type: BLURAY: " + ImportChecks::Reason::notInTable(CodeTable::Category),
                     "7 Language: Tamil: " + ImportChecks::Reason::notInTable(CodeTable::Language),
                     "7 Category: Comedy: " + ImportChecks::Reason::notInTable(CodeTable::MovieType),
                     "7 Purchase Date: 31/02/2024: " + NotADate,
                     "7 Price: 12.345: " + MoreDecimals,
                     "8 Movie Id.: : " + Required,
                     "8 Movie Name: : " + Required,
                     "8 Purchase Date: 16/03/2024: " + FutureDate,
                     "8 Price: -5: " + Negative,
                     "9 Movie Name: Two\nlines: " + ControlCharacters,
                     "10 Movie Id.: OPENINGBAL: " + ImportChecks::Reason::OpeningBalanceCode,
                 }));
        QCOMPARE(c.rowCount, 9);
        // Counts rows, not refusals: the 17 lines above come from 8 rows, row 7 alone giving five.
        QCOMPARE(c.refusedRowCount, 8);
        QCOMPARE(c.acceptedRows, QList<int>{2});
        // The row that passes, as it will be stored: the codes the shop keeps for the names given.
        const MediaDisc& d = c.discs.at(0);
        QCOMPARE(d.code, QString("DK00050"));
        QCOMPARE(d.category, QString("D"));
        QCOMPARE(d.name, QString("Anand"));
        QCOMPARE(d.language, QString("HI"));
        QCOMPARE(d.movieType, QString("AC"));
        QCOMPARE(d.actors, QString("Rajesh; \"Amitabh\""));
        // The text 01/02/2024 is read day first, so it is 1 February and not 2 January.
        QCOMPARE(d.purchaseDate, QDate(2024, 2, 1));
        // Money is held in paise: 199.5 becomes 19950.
        QCOMPARE(d.price, Money::fromPaise(19950));
        QCOMPARE(d.location, QString("R1"));
        QCOMPARE(d.suspended, false);
        QCOMPARE(d.user, QString("ADMIN"));
        // What the shop lacks, with the codes it would take.
        QCOMPARE(c.missing.size(), 3);
        QCOMPARE(c.missing.at(0).table, CodeTable::Category);
        // The proposed codes are capitals cut from the front of the value: one letter for a media
        // type (BLURAY gives B), four for a language or movie type (Tamil gives TAMI, Comedy gives
        // COME). They are proposed even though adding was not asked for.
        QCOMPARE(c.missing.at(0).rows.at(0).code, QString("B"));
        QCOMPARE(c.missing.at(1).rows.at(0).code, QString("TAMI"));
        QCOMPARE(c.missing.at(2).rows.at(0).code, QString("COME"));
        QVERIFY(!c.missingAdded);
    }

    // The values the shop lacks, added in the same import: their rows pass with the new codes; a second
    // row naming the same value takes the same code.
    void missingCodesAdded_data() { TestDatabase::addBackendRows(); }
    void missingCodesAdded()
    {
        QFETCH(Backend, backend);
        start(backend);
        // T1 and T2 differ only in case, so they must share codes. T3 names a media type the shop
        // has, by its description, and a language it lacks.
        const ImportTable t =
            table({"Movie Id.", "Media Type", "Movie Name", "Language"}, {{"T1", "Blu-ray", "One", "Tamil"},
                                                                          {"T2", "blu-ray", "Two", "TAMIL"},
                                                                          {"T3", "VCD", "Three", "ta"}});
        const ImportCheck refused = check(*f, ImportKind::Discs, t);
        QCOMPARE(refused.refusedRowCount, 3);
        // The same table and shop as in the check above; only addMissing differs, so the three
        // refusals there came from missing codes alone.
        const ImportCheck added = check(*f, ImportKind::Discs, t, true);
        QCOMPARE(refusals(added), QStringList());
        QVERIFY(added.missingAdded);
        QCOMPARE(added.discs.at(0).category, QString("B"));
        QCOMPARE(added.discs.at(1).category, QString("B"));
        QCOMPARE(added.discs.at(0).language, QString("TAMI"));
        QCOMPARE(added.discs.at(1).language, QString("TAMI"));
        QCOMPARE(added.discs.at(2).category, QString("V"));
        QCOMPARE(added.discs.at(2).language, QString("TA")); // fits as it stands
        // Two new languages from three rows: Tamil and TAMIL fold into one, while ta is a value of
        // its own. The disc VT00001 already uses TA, but that does not make it known, as MASLANG
        // has no such row.
        QCOMPARE(added.missing.at(1).rows.size(), 2);
        // The first spelling met in the file becomes the name, not the later TAMIL.
        QCOMPARE(added.missing.at(1).rows.at(0).name, QString("Tamil"));
    }

    void members_data() { TestDatabase::addBackendRows(); }
    void members()
    {
        QFETCH(Backend, backend);
        start(backend);
        const ImportTable t =
            table({"Member Code", "Name", "Address", "Mobile No", "Occupation", "Deposit", "Date Joined",
                   "Membership for"},
                  {{"0042", "Anil O'Brien", "12 Hill Road", "9876543210", "teacher", "#500", "@2023-06-01",
                    "D, vcd"},
                   {"M3", "Again", "", "", "", "", "", ""},                 // in the shop, whatever its case
                   {"0043", "", "", "", "TE", "", "", "D"},                 // no name
                   {"1234567", "Long", "", "", "", "", "", ""},             // longer than the register's code
                   {"0044", "Bala", "", "", "Pilot", "", "", "D/BLURAY"}}); // two values the shop lacks
        const ImportCheck c = check(*f, ImportKind::Members, t);
        using namespace CellValues::Reason;
        // For row 6 the whole cell D/BLURAY is quoted, although D is known and only BLURAY is
        // missing.
        QCOMPARE(refusals(c),
                 QStringList({
                     "3 Customer Id.: M3: " + InTheShop,
                     "4 Customer Name: : " + Required,
                     "5 Customer Id.: 1234567: " + tooLong(6),
                     "6 Profession: Pilot: " + ImportChecks::Reason::notInTable(CodeTable::Profession),
                     "6 Membership for: D/BLURAY: " + ImportChecks::Reason::notInTable(CodeTable::Category),
                 }));
        // A failed QCOMPARE returns from the test, so this size check keeps at(0) below from
        // reading an empty list.
        QCOMPARE(c.members.size(), 1);
        const ImportedMember& m = c.members.at(0);
        QCOMPARE(m.record.code, QString("0042"));
        QCOMPARE(m.record.name, QString("Anil O'Brien"));
        QCOMPARE(m.record.address[0], QString("12 Hill Road"));
        QCOMPARE(m.record.mobile, QString("9876543210"));
        QCOMPARE(m.record.profession, QString("TE"));
        QCOMPARE(m.record.deposit, Money::fromPaise(50000));
        QCOMPARE(m.record.memberSince, QDate(2023, 6, 1));
        // The cell "D, vcd" mixes a code with a description in small letters; both end up as
        // codes, in the file's order.
        QCOMPARE(m.categories, QStringList({"D", "V"}));
    }

    void balances_data() { TestDatabase::addBackendRows(); }
    void balances()
    {
        QFETCH(Backend, backend);
        start(backend);
        const ImportTable t = table({"Customer Id.", "Balance", "As On"},
                                    {{"0001", "250.50", "01/03/2024"},
                                     {"m3", "#75", ""},  // the shop's own code; today
                                     {"0009", "10", ""}, // no such member
                                     {"0002", "0", ""},  // nothing owed
                                     {"0002", "12.345", "x"},
                                     {"0001", "250.5", "01/03/2024"}}); // the first row again
        const ImportCheck c = check(*f, ImportKind::Balances, t);
        using namespace CellValues::Reason;
        // Rows 2 and 7 count as repeated although one says 250.50 and the other 250.5: the amounts
        // are compared, not their text. Rows 5 and 6 share member 0002 but differ in amount, so
        // neither is called repeated.
        QCOMPARE(refusals(c), QStringList({
                                  "2 Customer Id.: 0001: " + ImportChecks::Reason::repeated({2, 7}),
                                  "4 Customer Id.: 0009: " + ImportChecks::Reason::NoMember,
                                  "5 Amount: 0: " + ImportChecks::Reason::NothingOwed,
                                  "6 Amount: 12.345: " + MoreDecimals,
                                  "6 Date: x: " + NotADate,
                                  "7 Customer Id.: 0001: " + ImportChecks::Reason::repeated({2, 7}),
                              }));
        QCOMPARE(c.balances.size(), 1);
        QCOMPARE(c.balances.at(0).member, QString("m3"));
        QCOMPARE(c.balances.at(0).amount, Money::fromPaise(7500));
        // The empty date cell of row 3 takes the shop's today.
        QCOMPARE(c.balances.at(0).date, QDate(2024, 3, 15));
    }

    void loans_data() { TestDatabase::addBackendRows(); }
    void loans()
    {
        QFETCH(Backend, backend);
        start(backend);
        const ImportTable t = table({"Member", "Disc", "Issued On", "Rent"},
                                    {{"0002", "dk00001", "10/03/2024", ""}, // the shop's rate: 15
                                     {"0002", "VK00001", "", "#7.5"},       // an empty holder is in the shop
                                     {"0002", "DK00002", "", ""},           // out with 0001
                                     {"0001", "DK00002", "10/03/2024", ""}, // that very loan
                                     {"0001", "NOPE", "", ""},
                                     {"0001", "VT00001", "", ""}, // no rate for V/TA
                                     {"0001", "OPENINGBAL", "", "1"}});
        const ImportCheck c = check(*f, ImportKind::Loans, t);
        // Rows 4 and 5 name the same disc, so each is refused as repeated and again for its own
        // state: out with 0001 for another member, already in the shop for the member and day of
        // the stored loan. Row 7 is refused with an empty value because its blank rent finds no
        // V/TA rate. Unknown discs get only NoDisc, with no complaint about the rent.
        QCOMPARE(refusals(c), QStringList({
                                  "4 Movie Id.: DK00002: " + ImportChecks::Reason::repeated({4, 5}),
                                  "4 Movie Id.: DK00002: " + ImportChecks::Reason::discOut("0001"),
                                  "5 Movie Id.: DK00002: " + ImportChecks::Reason::repeated({4, 5}),
                                  "5 Movie Id.: DK00002: " + InTheShop,
                                  "6 Movie Id.: NOPE: " + ImportChecks::Reason::NoDisc,
                                  "7 Rent / Day: : " + ImportChecks::Reason::NoRate,
                                  "8 Movie Id.: OPENINGBAL: " + ImportChecks::Reason::NoDisc,
                              }));
        QCOMPARE(c.loans.size(), 2);
        QCOMPARE(c.loans.at(0).disc, QString("DK00001"));
        QCOMPARE(c.loans.at(0).category, QString("D"));
        // The cell is blank, so the rate comes from RENTDET: 15 a day for D/HI, which is 1500
        // paise.
        QCOMPARE(c.loans.at(0).rent, Money::fromPaise(1500));
        QCOMPARE(c.loans.at(0).issued, QDate(2024, 3, 10));
        // The file's 7.5 wins over the shop's 5 for V/EN.
        QCOMPARE(c.loans.at(1).rent, Money::fromPaise(750));
        QCOMPARE(c.loans.at(1).issued, QDate(2024, 3, 15));
    }

    // A field no column gives: its rows read it empty; a required one is refused on every row.
    void unchosenColumns()
    {
        // Runs on SQLite alone, so it has no data method. Title is taken as Movie Name, which is
        // why that required field is missing from the refusals; optional fields such as Price and
        // Location draw none.
        start(Backend::Sqlite);
        const ImportTable t = table({"Title"}, {{"Only a title"}});
        const ImportCheck c = check(*f, ImportKind::Discs, t);
        QCOMPARE(refusals(c), QStringList({"2 Movie Id.: : " + CellValues::Reason::Required,
                                           "2 Media Type: : " + CellValues::Reason::Required,
                                           "2 Language: : " + CellValues::Reason::Required}));
    }
};

// Supplies main() with the Qt application that the fixture's screens need. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_importcheck)
#include "tst_importcheck.moc"
