// Money in whole paise: parsing typed amounts, formatting, reading database and grid values, and binding
// amounts so that they are stored exact to the paisa.

#include "Connection.h"
#include "Dialect.h"
#include "Money.h"
#include "StoredValues.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>

#include <cmath>
#include <limits>

// Checks that Money holds an amount as a whole count of paise on its way from typed text, doubles
// and variants to strings and a database column. Qt Test pairs a slot with its namesake ending in
// _data, which fills a table first; the test then runs once per row and fetches its columns by
// name. Slots without such a partner run once and build their own figures. Expected amounts are
// integer paise, so they are compared without a tolerance. The class has no fields, and the
// database test asks for a fresh database on every run, so no slot depends on another.
class tst_dbmoney : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void fromVariant_data();
    void fromVariant();
    void doublesAreReadToTheirDecimalPaisa();
    void arithmeticIsExact();
    void plainText_data();
    void plainText();
    void leadingNumber_data();
    void leadingNumber();
    // Gives the database test its rows, one run per backend row; the test fetches the column named
    // backend from them.
    void boundAmountsAreStoredExactToThePaisa_data() { TestDatabase::addBackendRows(); }
    void boundAmountsAreStoredExactToThePaisa();
};

void tst_dbmoney::parse_data()
{
    // Values are streamed in the order of these columns and must match their types, hence the
    // qint64 casts: a plain int would not fit the paise column.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("whole") << "12" << true << qint64(1200) << "12.00";
    QTest::newRow("one decimal") << "12.5" << true << qint64(1250) << "12.50";
    QTest::newRow("two decimals") << "1234.56" << true << qint64(123456) << "1234.56";
    // The whole part is 0, and an integer 0 cannot carry a minus, so the sign has to be kept apart
    // from it for -0.05 to become -5.
    QTest::newRow("negative paise") << "-0.05" << true << qint64(-5) << "-0.05";
    QTest::newRow("no whole part") << ".5" << true << qint64(50) << "0.50";
    QTest::newRow("point at the end") << "7." << true << qint64(700) << "7.00";
    QTest::newRow("outer blanks") << " 1234.50 " << true << qint64(123450) << "1234.50";
    QTest::newRow("plus sign") << "+3" << true << qint64(300) << "3.00";
    QTest::newRow("zero") << "0" << true << qint64(0) << "0.00";
    // A third decimal is refused here, not rounded; fromVariant and leadingNumber do round it, as
    // their own rows show.
    QTest::newRow("three decimals") << "1.234" << false << qint64(0) << "";
    QTest::newRow("letters") << "abc" << false << qint64(0) << "";
    QTest::newRow("empty") << "" << false << qint64(0) << "";
    QTest::newRow("point alone") << "." << false << qint64(0) << "";
    QTest::newRow("thousands separator") << "1,234" << false << qint64(0) << "";
    QTest::newRow("inner blank") << "12 5" << false << qint64(0) << "";
    QTest::newRow("two signs") << "--5" << false << qint64(0) << "";
    QTest::newRow("exponent") << "1e3" << false << qint64(0) << "";
}

void tst_dbmoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, paise);
    QFETCH(QString, formatted);
    const std::optional<Money> m = Money::parse(text);
    // A failed comparison returns from the test, so m is not dereferenced below when a valid text
    // was refused.
    QCOMPARE(m.has_value(), valid);
    // In the refused rows the paise and formatted columns are only fillers, and m holds no value
    // to read.
    if (valid) {
        QCOMPARE(m->paise(), paise);
        QCOMPARE(m->toString(), formatted);
        QCOMPARE(Money::parse(m->toString()), m); // what it writes it reads back
    }
}

void tst_dbmoney::fromVariant_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("paise");

    QTest::newRow("null") << QVariant() << qint64(0);
    QTest::newRow("double 0.1 + 0.2") << QVariant(0.1 + 0.2) << qint64(30);
    // In binary doubles this sum leaves about 5.6e-17 instead of zero; it must not show up as an
    // amount.
    QTest::newRow("double residue of 0.1 + 0.2 - 0.3") << QVariant(0.1 + 0.2 - 0.3) << qint64(0);
    QTest::newRow("double half paisa up") << QVariant(2.675) << qint64(268);
    QTest::newRow("double half paisa down (negative)") << QVariant(-2.675) << qint64(-268);
    // The nearest double to 1.005 lies slightly below it, and multiplying by 100 gives
    // 100.49999999999999. Plain rounding of that product would yield 100, whereas the row demands
    // 101.
    QTest::newRow("double 1.005") << QVariant(1.005) << qint64(101);
    QTest::newRow("double large") << QVariant(9999999999.99) << qint64(999999999999);
    QTest::newRow("double tiny") << QVariant(1e-20) << qint64(0);
    // Plain integers count rupees, so 12 becomes 1200 paise. A Money inside the variant, as in the
    // last row, is taken as it is: -7 stays -7.
    QTest::newRow("integer rupees") << QVariant(qlonglong(12)) << qint64(1200);
    QTest::newRow("int rupees") << QVariant(-3) << qint64(-300);
    QTest::newRow("text exact") << QVariant(QString("12.50")) << qint64(1250);
    QTest::newRow("text with more decimals is rounded") << QVariant(QString("1.235")) << qint64(124);
    // Text that is no number reads as zero here, while parse answers the same text with an empty
    // optional.
    QTest::newRow("text junk") << QVariant(QString("abc")) << qint64(0);
    QTest::newRow("money") << QVariant::fromValue(Money::fromPaise(-7)) << qint64(-7);
}

void tst_dbmoney::fromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, paise);
    QCOMPARE(Money::fromVariant(value).paise(), paise);
}

// A double is read as the decimal number it stands for, rounded to the paisa with halves away from zero:
// every paisa figure and its nearest neighbours read as themselves, every half paisa rounds up in
// magnitude, small and large.
void tst_dbmoney::doublesAreReadToTheirDecimalPaisa()
{
    QList<qint64> figures;
    // Covers -2000.00 to 2000.00 rupees without a gap, so both signs and the change of sign at
    // zero are included.
    for (qint64 paise = -200000; paise <= 200000; ++paise)
        figures << paise;
    for (qint64 paise : {qint64(99999999), qint64(123456789012), qint64(99999999999), qint64(100000000001)})
        figures << paise << -paise;
    for (const qint64 paise : figures) {
        // These figures are all exact as doubles, so the division gives the double nearest to the
        // decimal amount.
        const double rupees = double(paise) / 100;
        // nextafter steps to the adjacent double below and above, the smallest error a calculation
        // can leave. Around 0 these are the tiniest negative and positive doubles, which must
        // still read as 0.
        for (const double near : {rupees, std::nextafter(rupees, -1e300), std::nextafter(rupees, 1e300)}) {
            if (Money::fromRupees(near).paise() != paise)
                QFAIL(qPrintable(QStringLiteral("%1 read as %2")
                                     .arg(near, 0, 'g', 17)
                                     .arg(Money::fromRupees(near).paise())));
        }
        // The point midway between paise and paise + 1. For 267 it is 535 / 200 = 2.675, expected
        // as 268; for -268 it is -2.675, expected as -268, since the lower neighbour is already
        // the one further from zero.
        const double half = (2 * double(paise) + 1) / 200;
        const qint64 halfUp = paise >= 0 ? paise + 1 : paise;
        // Half paise are checked only below 1e9 rupees, which leaves out 123456789012 and
        // 100000000001 paise; their whole figures are still checked above.
        if (std::fabs(half) < 1e9 && Money::fromRupees(half).paise() != halfUp)
            QFAIL(qPrintable(
                QStringLiteral("%1 read as %2").arg(half, 0, 'g', 17).arg(Money::fromRupees(half).paise())));
    }
}

void tst_dbmoney::arithmeticIsExact()
{
    const Money sum = *Money::parse("0.10") + *Money::parse("0.20") - *Money::parse("0.30");
    QVERIFY(sum.isZero());
    QCOMPARE(sum.toString(), QString("0.00"));
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromRupees(0.1);
    // A thousand times 10 paise is exactly 10000. Adding 0.1 as a double a thousand times would
    // drift away from 100.
    QCOMPARE(total, Money::fromPaise(10000));
    // Whole rupees are cut towards zero: -12.34 gives -12, where rounding down would give -13.
    QCOMPARE(Money::fromPaise(-1234).wholeRupees(), qint64(-12));
    QVERIFY(Money::fromPaise(5) > Money::fromPaise(-5));
}

// Every paisa figure up to 100 rupees, some large ones and the sums binary doubles get wrong, bound as
// parameters: each is stored so that it reads back rounded to the paisa as itself, and compares equal to
// the same amount bound again.
void tst_dbmoney::boundAmountsAreStoredExactToThePaisa()
{
    QFETCH(Backend, backend);
    // Declared before db, so it is destroyed after it and outlives the connection that was given
    // its folder.
    TestEnv env;
    auto db = TestDatabase::fresh(backend, env.folder());
    db->execute(db->dialect().createTable(QStringLiteral("T"),
                                          {ColumnDef::parse(QStringLiteral("FAMOUNT DECIMAL(12,2)"))}));
    QList<Money> amounts;
    for (qint64 paise = -100; paise <= 10000; ++paise)
        amounts << Money::fromPaise(paise);
    // The first three come to 3030, 30 and 0 paise, which the loop above has already added, so
    // they are stored twice. The last three occur once. The check at the end takes exactly these
    // six from the tail of the list, so its count must change with them.
    amounts << Money::fromPaise(1010) * 3 << Money::fromPaise(10) + Money::fromPaise(20)
            << Money::fromPaise(110) - Money::fromPaise(100) - Money::fromPaise(10)
            << Money::fromPaise(9999999999) << Money::fromPaise(-123456789) << Money::fromPaise(4503599627);
    Transaction t(*db);
    for (const Money amount : amounts)
        db->execute(QStringLiteral("INSERT INTO T (FAMOUNT) VALUES (?)"), {QVariant::fromValue(amount)});
    t.commit();

    // Counts the rows whose stored value differs from the same value put through the moneyToPaisa
    // expression; none may.
    const QString inexact = QStringLiteral("SELECT COUNT(*) FROM T WHERE %1 <> FAMOUNT")
                                .arg(StoredValues::moneyToPaisa(QStringLiteral("FAMOUNT")));
    QCOMPARE(db->scalar(inexact).toInt(), 0);
    // Looks the six amounts up by equality with a bound parameter. The expected count comes from
    // the list, because 3030, 30 and 0 have two rows each.
    for (const Money amount : amounts.mid(amounts.size() - 6))
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE FAMOUNT = ?"),
                            {QVariant::fromValue(amount)})
                     .toInt(),
                 int(amounts.count(amount)));
}

void tst_dbmoney::plainText_data()
{
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("text");
    // Zeros at the end of the decimals are dropped, and the point with them: 7500 gives 75, 11250
    // gives 112.5. Zeros of the whole part stay, as in 1000, and so does the inner one in 10.05.
    QTest::newRow("whole") << qint64(7500) << "75";
    QTest::newRow("one decimal") << qint64(11250) << "112.5";
    QTest::newRow("two decimals") << qint64(3030) << "30.3";
    QTest::newRow("paise") << qint64(5) << "0.05";
    QTest::newRow("negative") << qint64(-2000) << "-20";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("tens") << qint64(100000) << "1000";
    QTest::newRow("zero paise inside") << qint64(1005) << "10.05";
    QTest::newRow("negative below a rupee") << qint64(-50) << "-0.5";
    QTest::newRow("negative paise") << qint64(-5) << "-0.05";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
    // The smallest qint64 has no positive counterpart, so negating it to write its digits after a
    // minus would overflow.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
}

void tst_dbmoney::plainText()
{
    QFETCH(qint64, paise);
    QFETCH(QString, text);
    QCOMPARE(Money::fromPaise(paise).plainText(), text);
}

void tst_dbmoney::leadingNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("paise");
    QTest::newRow("whole") << "500" << qint64(50000);
    QTest::newRow("a second point ends the number") << "12.5.3" << qint64(1250);
    QTest::newRow("a point alone") << "." << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // Digits past the second decimal still count for rounding: 12.345 is 1234.5 paise and becomes
    // 1235, and -2.345 becomes -235, with halves going away from zero.
    QTest::newRow("third decimal rounds up") << "12.345" << qint64(1235);
    QTest::newRow("third decimal rounds down") << "12.344" << qint64(1234);
    QTest::newRow("letters end the number") << "12abc" << qint64(1200);
    QTest::newRow("leading blanks skipped") << "  7.5" << qint64(750);
    QTest::newRow("negative rounds away from zero") << "-2.345" << qint64(-235);
    // Reading stops at the first character that cannot belong to the number, so with letters in
    // front nothing is read and the result is zero.
    QTest::newRow("letters first") << "abc12" << qint64(0);
}

void tst_dbmoney::leadingNumber()
{
    QFETCH(QString, typed);
    QFETCH(qint64, paise);
    QCOMPARE(Money::leadingNumber(typed).paise(), paise);
}

// Supplies main for this test program. The moc output is included after it because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_MAIN(tst_dbmoney)
#include "tst_dbmoney.moc"
