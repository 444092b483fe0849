/*
 * Checks the spelling-out of rupee amounts in Indian grouping (crore, lakh, thousand, hundred) as
 * exact English text. Qt Test runs each slot ending in _data first and then calls the slot of the
 * same name once per row, so the two table-driven tests hold no cases themselves. One table feeds
 * whole amounts given as text, the other feeds single digit pairs. The last test passes Money
 * values and ties the largest one back to the text form.
 */
#include "AmountInWords.h"

#include <QTest>

class tst_amountinwords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void words_data();
    void words();
    void pairs_data();
    void pairs();
    void money();
};

void tst_amountinwords::words_data()
{
    // The column names and types must match the QFETCH calls in words(). The plain literals in the
    // rows rely on both columns being QString.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    // The worked examples.
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("7") << "7"
                       << "Seven";
    QTest::newRow("10") << "10"
                        << "Ten";
    QTest::newRow("15") << "15"
                        << "Fifteen";
    QTest::newRow("25") << "25"
                        << "Twenty Five";
    // The comparison is exact, so the spelling "Fourty", the capitals and the single blanks are
    // all part of the expected result.
    QTest::newRow("40") << "40"
                        << "Fourty";
    QTest::newRow("80") << "80"
                        << "Eighty";
    QTest::newRow("99") << "99"
                        << "Ninety Nine";
    QTest::newRow("100") << "100"
                         << "One Hundred";
    QTest::newRow("105") << "105"
                         << "One Hundred And Five";
    QTest::newRow("250") << "250"
                         << "Two Hundred And Fifty";
    // "And" joins only a hundreds digit to what follows it: 1001 has no hundreds, so the thousand
    // is followed directly by "One".
    QTest::newRow("1,001") << "1001"
                           << "One Thousand One";
    QTest::newRow("1,250") << "1250"
                           << "One Thousand Two Hundred And Fifty";
    QTest::newRow("45,000") << "45000"
                            << "Fourty Five Thousand";
    QTest::newRow("1,00,000") << "100000"
                              << "One Lakh";
    QTest::newRow("12,34,567") << "1234567"
                               << "Twelve Lakh Thirty Four Thousand Five Hundred And Sixty Seven";
    QTest::newRow("1,00,00,000") << "10000000"
                                 << "One Crore";
    QTest::newRow("12,34,56,789")
        << "123456789"
        << "Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred And Eighty Nine";
    // The scale word turns plural once the crore count reaches three digits: 1000000000 is 100
    // crores, while 123456789 above stays "Twelve Crore".
    QTest::newRow("1,00,00,00,000") << "1000000000"
                                    << "One Hundred Crores";
    QTest::newRow("1,23,45,67,890")
        << "1234567890"
        << "One Hundred And Twenty Three Crores Fourty Five Lakh Sixty Seven Thousand Eight "
           "Hundred And Ninety";
    // Blanks around the digits, as the receipts pass the total.
    QTest::newRow("leading blank") << " 250"
                                   << "Two Hundred And Fifty";
    QTest::newRow("blanks both sides") << "  70 "
                                       << "Seventy";
    QTest::newRow("zero with a blank") << " 0"
                                       << "";
    // A zero pair inside the number goes with its scale word.
    QTest::newRow("10,00,001") << "1000001"
                               << "Ten Lakh One";
    QTest::newRow("90,00,060") << "9000060"
                               << "Ninety Lakh Sixty";
    QTest::newRow("odd leading digit") << "5000000"
                                       << "Fifty Lakh";
    // Splits as 6 lakh, 02 thousand, 0 hundred, 30: the leading zero of a pair and the empty
    // hundreds leave no word behind.
    QTest::newRow("every tens word") << "602030"
                                     << "Six Lakh Two Thousand Thirty";
    QTest::newRow("60 70 90") << "607090"
                              << "Six Lakh Seven Thousand Ninety";
    // The largest amount a receipt holds: DECIMAL(12,2), 9,99,99,99,999.99, spoken in whole rupees.
    QTest::newRow("largest receipt")
        << "9999999999"
        << "Nine Hundred And Ninety Nine Crores Ninety Nine Lakh Ninety Nine Thousand Nine "
           "Hundred And Ninety Nine";
    // 20000000000 / 10000000 = 2000, so the crore count itself needs a thousands word.
    QTest::newRow("crores and nothing below") << "20000000000"
                                              << "Two Thousand Crores";
    // Texts outside whole numbers.
    QTest::newRow("fraction not spoken") << "150.5"
                                         << "One Hundred And Fifty";
    QTest::newRow("sign") << "-5"
                          << "";
    // One bad character empties the whole result; the leading 12 is not spoken.
    QTest::newRow("letters") << "12a"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_amountinwords::words()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount), words);
}

void tst_amountinwords::pairs_data()
{
    // Units come before tens, the reverse of reading order, so "ten" is the row '0', '1'.
    QTest::addColumn<QChar>("units");
    QTest::addColumn<QChar>("tens");
    QTest::addColumn<QString>("words");
    QTest::newRow("00") << QChar(u'0') << QChar(u'0') << "";
    QTest::newRow("ten") << QChar(u'0') << QChar(u'1') << "Ten";
    QTest::newRow("nineteen") << QChar(u'9') << QChar(u'1') << "Nineteen";
    QTest::newRow("forty") << QChar(u'0') << QChar(u'4') << "Fourty";
    QTest::newRow("eighty eight") << QChar(u'8') << QChar(u'8') << "Eighty Eight";
    // A null QChar stands for an absent tens digit and gives the same words as a lone unit.
    QTest::newRow("missing tens") << QChar(u'3') << QChar() << "Three";
}

void tst_amountinwords::pairs()
{
    QFETCH(QChar, units);
    QFETCH(QChar, tens);
    QFETCH(QString, words);
    QCOMPARE(TwoDigitWords(units, tens), words);
    // These two do not depend on the row and simply repeat with each one.
    QCOMPARE(DigitWord(u'0'), QString());
    QCOMPARE(DigitWord(u'x'), QString());
}

void tst_amountinwords::money()
{
    // 7050 paise are 70.50 rupees; the 50 paise are dropped, not rounded up.
    QCOMPARE(AmountInWords(Money::fromPaise(7050)), QStringLiteral("Seventy"));
    QCOMPARE(AmountInWords(Money::fromPaise(0)), QString());
    // 999999999999 paise are 9999999999.99 rupees, a count too large for 32 bits.
    QCOMPARE(AmountInWords(Money::fromPaise(999999999999)), AmountInWords(QStringLiteral("9999999999")));
    QCOMPARE(AmountInWords(Money::fromPaise(-100)), QString());
}

QTEST_MAIN(tst_amountinwords)
#include "tst_amountinwords.moc"
