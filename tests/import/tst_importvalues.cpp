// The import's readings of cells, its proposal of columns by the headings, and the codes it gives values a
// code table lacks: no database.

#include "CellValues.h"
#include "ColumnChoice.h"
#include "ShopCodeTable.h"
#include "SpreadsheetDate.h"

#include <QTest>

namespace
{

// The text goes in untouched, blanks included, so trimming is left to the reading under test.
ImportCell textCell(const QString& text)
{
    return {ImportCell::Kind::Text, text, {}};
}
// The number is given as the text a file would hold, not as a double, so the cases can set the
// exact digits, a residue or an exponent.
ImportCell numberCell(const QString& text)
{
    return ImportCell::number(text);
}
// The cell holds the date twice, as ISO text and as a QDate. texts() expects 29/02/2024 back, so
// handing on the stored text would fail.
ImportCell dateCell(const QDate& date)
{
    return {ImportCell::Kind::Date, date.toString(Qt::ISODate), date};
}

// A fixed day passed to CellValues::date(), so that the cases about the future do not depend on
// the clock.
const QDate Today(2024, 3, 15);
constexpr qint64 Price = 9999999999; // DECIMAL(10,2): 99999999.99

} // namespace

// Has to stand outside the unnamed namespace and before the first addColumn or QFETCH with
// ImportCell.
Q_DECLARE_METATYPE(ImportCell)

class tst_importvalues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row expects a value or a refusal, or neither for an empty cell; it never expects both.
    void texts_data()
    {
        QTest::addColumn<ImportCell>("cell");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        const QString none;
        QTest::newRow("kept as it stands, blanks trimmed")
            << textCell("  O'Brien; =1+1 \"x\" ") << 30 << "O'Brien; =1+1 \"x\"" << none;
        QTest::newRow("as long as its column") << textCell("ABCDEFGHIJ") << 10 << "ABCDEFGHIJ" << none;
        // Eleven characters for a width of ten: refused with the width in the reason, not cut to
        // fit.
        QTest::newRow("one past its column")
            << textCell("ABCDEFGHIJK") << 10 << none << CellValues::Reason::tooLong(10);
        QTest::newRow("a number as the file writes it") << numberCell("42") << 6 << "42" << none;
        QTest::newRow("a date as the shop writes it")
            << dateCell({2024, 2, 29}) << 20 << "29/02/2024" << none;
        QTest::newRow("a line break")
            << textCell("12 Hill Road\nPune") << 50 << none << CellValues::Reason::ControlCharacters;
        QTest::newRow("a tab") << textCell("A\tB") << 50 << none << CellValues::Reason::ControlCharacters;
        // U+2028 is a separator in Unicode, not a control character, so a test for control
        // characters alone would let it through. It breaks a line all the same and is refused with
        // the same reason.
        QTest::newRow("a line separator") << textCell(QString("A") + QChar(0x2028) + "B") << 50 << none
                                          << CellValues::Reason::ControlCharacters;
        // Five code points that take 15 bytes in UTF-8. The width of 5 is met only if characters
        // are counted, not bytes.
        QTest::newRow("letters beyond Latin count once") << textCell("தமிழ்") << 5 << "தமிழ்" << none;
        QTest::newRow("empty") << ImportCell{} << 10 << none << none;
        QTest::newRow("blanks only") << textCell("   ") << 10 << none << none;
    }
    void texts()
    {
        QFETCH(ImportCell, cell);
        QFETCH(int, width);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        const CellValues::Read<QString> read = CellValues::text(cell, width);
        QCOMPARE(read.refusal, refusal);
        QCOMPARE(read.value.value_or(QString()), value);
        // An empty cell must give no value at all, not a value that is an empty string; value_or()
        // in the line above would hide the difference.
        QCOMPARE(read.value.has_value(), !value.isEmpty());
    }

    // Amounts are expected in paise, a hundred to the rupee. -1 stands for no value, which is free
    // for that use because negative amounts are refused.
    void amounts_data()
    {
        QTest::addColumn<ImportCell>("cell");
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<QString>("refusal");
        using namespace CellValues;
        QTest::newRow("whole rupees") << textCell("250") << qint64(25000) << QString();
        QTest::newRow("paise") << textCell(" 12.5 ") << qint64(1250) << QString();
        // Zeros at the end are dropped before the decimals are counted, so 12.500 is 12.5 and
        // gives 1250, while 12.345 below is refused and not rounded.
        QTest::newRow("trailing zeros are no decimals") << textCell("12.500") << qint64(1250) << QString();
        // The last group has three digits and those before it two: 1,23,456.75 is 123456.75
        // rupees, or 12345675 paise.
        QTest::newRow("grouped the Indian way") << textCell("1,23,456.75") << qint64(12345675) << QString();
        QTest::newRow("grouped by thousands") << textCell("1,234,567") << qint64(123456700) << QString();
        // The comma is taken as a grouping mark, and "5" is no full group. Reading it as 15 or as
        // 1.5 would be a guess about money, so it is refused.
        QTest::newRow("a decimal comma") << textCell("1,5") << qint64(-1) << Reason::NotAnAmount;
        QTest::newRow("three decimals") << textCell("12.345") << qint64(-1) << Reason::MoreDecimals;
        QTest::newRow("negative") << textCell("-5") << qint64(-1) << Reason::Negative;
        QTest::newRow("words") << textCell("Rs. 250") << qint64(-1) << Reason::NotAnAmount;
        QTest::newRow("the largest price") << textCell("99999999.99") << Price << QString();
        // 100,000,000 rupees are 10,000,000,000 paise, one more than Price; the row above shows
        // that Price itself is still accepted.
        QTest::newRow("a paisa too large") << textCell("100000000") << qint64(-1) << Reason::tooLarge(Price);
        QTest::newRow("a spreadsheet's number") << numberCell("12.5") << qint64(1250) << QString();
        // What 0.1 + 0.2 gives in binary floating point. Such a residue is let go and 30 paise
        // come out, but the third decimal of 2.675 further down is a real one and is refused.
        QTest::newRow("a sum's residue") << numberCell("0.30000000000000004") << qint64(30) << QString();
        QTest::newRow("written with an exponent") << numberCell("1.25E2") << qint64(12500) << QString();
        QTest::newRow("a spreadsheet's third decimal")
            << numberCell("2.675") << qint64(-1) << Reason::MoreDecimals;
        QTest::newRow("a spreadsheet's negative") << numberCell("-0.5") << qint64(-1) << Reason::Negative;
        QTest::newRow("a date is no amount") << dateCell({2024, 1, 1}) << qint64(-1) << Reason::NotAnAmount;
        QTest::newRow("empty") << ImportCell{} << qint64(-1) << QString();
    }
    void amounts()
    {
        QFETCH(ImportCell, cell);
        QFETCH(qint64, paise);
        QFETCH(QString, refusal);
        const CellValues::Read<Money> read = CellValues::amount(cell, Price);
        QCOMPARE(read.refusal, refusal);
        // The cast gives both branches the same type as the column, which QCOMPARE needs.
        QCOMPARE(read.value ? read.value->paise() : qint64(-1), paise);
    }

    // An invalid QDate stands for no value. Text is read day first, or year first when it starts
    // with the year.
    void dates_data()
    {
        QTest::addColumn<ImportCell>("cell");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("refusal");
        using namespace CellValues;
        QTest::newRow("the shop's form") << textCell("05/03/2024") << QDate(2024, 3, 5) << QString();
        QTest::newRow("one digit each") << textCell("5/3/2024") << QDate(2024, 3, 5) << QString();
        QTest::newRow("with dashes") << textCell("05-03-2024") << QDate(2024, 3, 5) << QString();
        QTest::newRow("year first") << textCell("2024-03-05") << QDate(2024, 3, 5) << QString();
        QTest::newRow("the spreadsheet's date")
            << dateCell({2023, 12, 31}) << QDate(2023, 12, 31) << QString();
        QTest::newRow("today") << textCell("15/03/2024") << Today << QString();
        // One day after Today; the row above shows that the day itself is accepted.
        QTest::newRow("tomorrow") << textCell("16/03/2024") << QDate() << Reason::FutureDate;
        QTest::newRow("no such day") << textCell("30/02/2024") << QDate() << Reason::NotADate;
        // There is no month 25, and the reader must not swap day and month to rescue it: a file
        // written month first would otherwise be read rightly in some rows and wrongly in others.
        QTest::newRow("month first") << textCell("03/25/2024") << QDate() << Reason::NotADate;
        QTest::newRow("a year of two digits") << textCell("05/03/24") << QDate() << Reason::NotADate;
        QTest::newRow("before 1901") << textCell("01/01/1900") << QDate() << Reason::NotADate;
        // A number counts the days of the spreadsheet's 1900 date system, from 01/01/1970 to 31/12/2099.
        QTest::newRow("a date number") << numberCell("45000") << QDate(2023, 3, 15) << QString();
        // The fraction is the time of day and is cut off. Rounding 45356.999 would give 45357, the
        // 6th of March.
        QTest::newRow("a date number with its time of day")
            << numberCell("45356.999") << QDate(2024, 3, 5) << QString();
        QTest::newRow("the first date number") << numberCell("25569") << QDate(1970, 1, 1) << QString();
        // 73050 is 31/12/2099, still within the range of date numbers, so the refusal is about the
        // future; 73051 below is outside and gets the other reason.
        QTest::newRow("the last date number") << numberCell("73050") << QDate() << Reason::FutureDate;
        QTest::newRow("a date number after today") << numberCell("45367") << QDate() << Reason::FutureDate;
        QTest::newRow("a number before 1970") << numberCell("25568.5") << QDate() << Reason::NotADateNumber;
        QTest::newRow("a number after 2099") << numberCell("73051") << QDate() << Reason::NotADateNumber;
        // Taken as a day count, 2023 would be a day in July 1905. The lower bound of 25569 is what
        // keeps a column of bare years from turning into dates.
        QTest::newRow("a year") << numberCell("2023") << QDate() << Reason::NotADateNumber;
        QTest::newRow("a date typed as digits")
            << numberCell("15032023") << QDate() << Reason::NotADateNumber;
        QTest::newRow("a negative number") << numberCell("-45000") << QDate() << Reason::NotADateNumber;
        QTest::newRow("a number in E notation") << numberCell("4.5E4") << QDate(2023, 3, 15) << QString();
        QTest::newRow("empty") << ImportCell{} << QDate() << QString();
    }
    void dates()
    {
        QFETCH(ImportCell, cell);
        QFETCH(QDate, date);
        QFETCH(QString, refusal);
        const CellValues::Read<QDate> read = CellValues::date(cell, Today);
        QCOMPARE(read.refusal, refusal);
        QCOMPARE(read.value.value_or(QDate()), date);
    }

    // The days of the two date systems: the 1900 system counts a 29/02/1900 that never was.
    void spreadsheetDays()
    {
        // Day 60 is the 29/02/1900 that did not exist, so it gives no date and the count is
        // shifted by one on either side of it: 59 is 28 February and 61 is 1 March.
        QCOMPARE(SpreadsheetDate::fromSerial(1), QDate(1900, 1, 1));
        QCOMPARE(SpreadsheetDate::fromSerial(59), QDate(1900, 2, 28));
        QVERIFY(!SpreadsheetDate::fromSerial(60).isValid());
        QCOMPARE(SpreadsheetDate::fromSerial(61), QDate(1900, 3, 1));
        QCOMPARE(SpreadsheetDate::fromSerial(45000), QDate(2023, 3, 15));
        // The last day a sheet can name; its fraction is dropped before the bound is applied,
        // while the next whole number is refused.
        QCOMPARE(SpreadsheetDate::fromSerial(2958465.9), QDate(9999, 12, 31));
        QVERIFY(!SpreadsheetDate::fromSerial(2958466).isValid());
        QVERIFY(!SpreadsheetDate::fromSerial(0.5).isValid());
        // The 1904 system begins at 0, where the 1900 system has no day. The two lie 1,462 days
        // apart: 45000 - 1462 = 43538, the same 15/03/2023.
        QCOMPARE(SpreadsheetDate::fromSerial(0, true), QDate(1904, 1, 1));
        QCOMPARE(SpreadsheetDate::fromSerial(43538, true), QDate(2023, 3, 15));
    }

    void flags()
    {
        for (const char* yes : {"T", "y", "Yes", "TRUE", "1"})
            QCOMPARE(CellValues::flag(textCell(yes)).value, std::optional<bool>(true));
        for (const char* no : {"F", "n", "No", "false", "0"})
            QCOMPARE(CellValues::flag(textCell(no)).value, std::optional<bool>(false));
        QCOMPARE(CellValues::flag({ImportCell::Kind::Boolean, "TRUE", {}}).value, std::optional<bool>(true));
        QCOMPARE(CellValues::flag(textCell("maybe")).refusal, CellValues::Reason::NotYesOrNo);
        QVERIFY(!CellValues::flag(ImportCell{}).value);
        // Comma, semicolon, slash and bar all separate. Parts are trimmed, and the blank between
        // "/" and "|" yields no part.
        QCOMPARE(CellValues::listParts(" D, V;B / |x "), QStringList({"D", "V", "B", "x"}));
    }

    // The headings a file gives, and the column each field of the kind is proposed.
    void proposals_data()
    {
        // The kind travels as an int and is cast back in proposals(), which spares the enum a
        // registration as a metatype.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("remembered");
        // One entry for each field of the kind, in the order of the fields: the index of the
        // proposed heading, counted from 0, or -1 where none fits.
        QTest::addColumn<QList<int>>("expected");
        const int none = -1;
        QTest::newRow("discs by their usual names")
            << int(ImportKind::Discs) << QStringList{"Film", "MOVIE ID.", "dvd/vcd", "Lang", "Genre", "Cast"}
            << QStringList{} << QList<int>{1, 2, 0, 3, 4, 5, none, none, none, none};
        // The third field gets column 1, "Movie Name", although "Name" comes earlier in the file;
        // column 0 is then left without a field.
        QTest::newRow("the caption before another field's other name")
            << int(ImportKind::Discs) << QStringList{"Name", "Movie Name", "Code"} << QStringList{}
            << QList<int>{2, none, 1, none, none, none, none, none, none, none};
        QTest::newRow("members: spacing and case ignored")
            << int(ImportKind::Members)
            << QStringList{"Member  Code", "name", "Mobile No", "Phone", "E-Mail", "Date of Joining", "City"}
            << QStringList{}
            << QList<int>{0, 1,    none, none, 6,    none, 3,    none, 2,    4,    none, none,
                          5, none, none, none, none, none, none, none, none, none, none, none};
        // "Rs. Due" finds "Rs Due" although the point is missing, and column 2 is proposed for the
        // second field in place of "Balance".
        QTest::newRow("a heading remembered from the last file")
            << int(ImportKind::Balances) << QStringList{"Cust", "Balance", "Rs Due"}
            << QStringList{"cust", "Rs. Due", ""} << QList<int>{0, 2, none};
        // Neither remembered heading is in the file, so the usual names decide. The empty third
        // entry does not keep its field from getting "Date" either.
        QTest::newRow("a remembered heading the file lacks")
            << int(ImportKind::Balances) << QStringList{"Customer Id.", "Amount", "Date"}
            << QStringList{"Cust", "Rs. Due", ""} << QList<int>{0, 1, 2};
        // The fields come in their own order, not the file's: the first takes "Member Code" in
        // column 1 and the second "Movie Id." in column 0.
        QTest::newRow("discs out: two codes")
            << int(ImportKind::Loans) << QStringList{"Movie Id.", "Member Code", "Issued On", "Rent"}
            << QStringList{} << QList<int>{1, 0, 2, 3};
    }
    void proposals()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, remembered);
        QFETCH(QList<int>, expected);
        QCOMPARE(ColumnChoices::propose(ImportKind(kind), headings, remembered), expected);
    }

    void newCodes()
    {
        // The order of the calls matters, since each code given is taken for those that follow. A
        // language's code has up to four characters here.
        ShopCodeTable languages(CodeTable::Language);
        QCOMPARE(languages.add("Hindi").code, QString("HIND"));
        QCOMPARE(languages.codeOf("hindi"), QString("HIND"));
        // The last character gives way: HIND is taken, so HINA is the first free code with the
        // same beginning.
        QCOMPARE(languages.add("Hindi Dubbed").code, QString("HINA")); // HIND is taken
        QCOMPARE(languages.add("ta").code, QString("TA"));             // fits as it stands
        QCOMPARE(languages.add("Tamil").code, QString("TAMI"));
        // Nothing in the name can serve in a code, so X stands in and the code is not left empty.
        QCOMPARE(languages.add("---").code, QString("X"));
        QCOMPARE(languages.added().size(), 5);
        // A media type's code is one character, as the ledger keeps it.
        ShopCodeTable categories(CodeTable::Category);
        QCOMPARE(categories.add("DVD").code, QString("D"));
        // With a single character the one that gives way is the whole code: D belongs to DVD, so
        // Disc gets A and keeps nothing of its name.
        QCOMPARE(categories.add("Disc").code, QString("A"));
        QCOMPARE(categories.add("B").code, QString("B"));
        QCOMPARE(categories.codeOf("dvd"), QString("D"));
        // A value may be the code itself as well as the name, in either case of letters. The
        // unknown VCD below gives an empty string and adds nothing.
        QCOMPARE(categories.codeOf("d"), QString("D"));
        QCOMPARE(categories.codeOf("VCD"), QString());
    }
};

// Nothing here needs an event loop or an application object, so none is made.
QTEST_APPLESS_MAIN(tst_importvalues)
#include "tst_importvalues.moc"
