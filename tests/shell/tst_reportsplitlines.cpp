/*
 * Runs a table of texts through SplitIntoLines, which cuts a text such as an address into four
 * print lines no wider than a given width. The lines come back in the globals SplitLine1 to
 * SplitLine4, and what did not fit is left in the text argument itself. A data row gives the text,
 * the width, the four lines and that rest.
 */
#include "ProgramState.h"
#include "TestEnv.h"
#include "printing/SplitIntoLines.h"

#include <QTest>

class tst_reportsplitlines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
};

void tst_reportsplitlines::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("rest");

    // A blank standing exactly after the first `width` characters is no break point.
    QTest::newRow("four words, width 10")
        << "aaaa bbbb cccc dddd" << 10 << QStringList{"aaaa", "bbbb", "cccc dddd", ""} << "";
    // The first 12 characters are "aaaa bbbb cc", so the line goes back to the blank before cccc.
    QTest::newRow("three words, width 12")
        << "aaaa bbbb cccc" << 12 << QStringList{"aaaa bbbb", "cccc", "", ""} << "";
    QTest::newRow("within the width, trimmed")
        << "  12 Park Street  " << 50 << QStringList{"12 Park Street", "", "", ""} << "";
    QTest::newRow("exactly the width") << "12345 7890" << 10 << QStringList{"12345 7890", "", "", ""} << "";
    QTest::newRow("empty") << "   " << 10 << QStringList{"", "", "", ""} << "";
    // "Flat 12 Second Floor" is exactly 20 characters, yet the blank behind it does not count and
    // the line ends at Second.
    QTest::newRow("long text fills four lines")
        << "Flat 12 Second Floor Sunrise Apartments Near the Old Water Tank Main Road Kothrud" << 20
        << QStringList{"Flat 12 Second", "Floor Sunrise", "Apartments Near", "the Old Water Tank"}
        << "Main Road Kothrud";
    // No blank within the width: cut at the width rather than losing the address.
    QTest::newRow("no blank, cut hard") << "ABCDEFGHIJKLMNOPQRSTUVWXY Z" << 10
                                        << QStringList{"ABCDEFGHIJ", "KLMNOPQRST", "UVWXY Z", ""} << "";
    // Four lines take 40 of the 45 characters; the other 5 stay as the rest.
    QTest::newRow("no blank at all") << QString(45, u'x') << 10
                                     << QStringList{QString(10, u'x'), QString(10, u'x'), QString(10, u'x'),
                                                    QString(10, u'x')}
                                     << QString(5, u'x');
    // A stored line break is the blank it prints as, also where a line may break.
    QTest::newRow("CR LF where a line breaks") << "Flat 12\r\nSecond Floor\tSunrise" << 14
                                               << QStringList{"Flat 12", "Second Floor", "Sunrise", ""} << "";
    QTest::newRow("CR LF before the width")
        << "A\r\nB\r\nC\r\nD\r\nE" << 5 << QStringList{"A B", "C D E", "", ""} << "";
    // The last two words are 12 characters but more bytes, and still fit on one line.
    QTest::newRow("characters, not bytes")
        << "Görgü Çağlar Şişli" << 12 << QStringList{"Görgü", "Çağlar Şişli", "", ""} << "";
}

void tst_reportsplitlines::split()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QFETCH(QString, rest);

    TestEnv env;
    QString scratch = text;
    SplitIntoLines(scratch, width);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{SplitLine1, SplitLine2, SplitLine3, SplitLine4}), lines);
    QCOMPARE(scratch, rest);
    for (const QString& line : lines)
        QVERIFY(line.size() <= width);
}

QTEST_MAIN(tst_reportsplitlines)
#include "tst_reportsplitlines.moc"
