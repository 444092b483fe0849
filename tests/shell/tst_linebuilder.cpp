// A line put together in place gives, byte for byte, what the report pieces of QStrings give for the same
// values, and the report file writes it as it writes the same line given as a QString.

#include "ReportText.h"
#include "TestEnv.h"
#include "printing/LineBuilder.h"
#include "printing/ReportFile.h"

#include <QFile>
#include <QTest>

class tst_linebuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts fitted to a column and appended as they are: line breaks and TABs made blanks, cut after the
    // column's characters (never inside a character), padded to its width.
    void textsAsTheReportPiecesFitThem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("shorter") << QStringLiteral("ABC") << 5;
        QTest::newRow("exact") << QStringLiteral("ABCDE") << 5;
        QTest::newRow("longer") << QStringLiteral("ABCDEFG") << 5;
        QTest::newRow("empty") << QString() << 4;
        QTest::newRow("no width") << QStringLiteral("ABC") << 0;
        QTest::newRow("CR LF pair") << QStringLiteral("AB\r\nCD") << 5;
        QTest::newRow("CR LF at the cut") << QStringLiteral("ABCD\r\nEF") << 5;
        QTest::newRow("lone CR, LF and TAB") << QStringLiteral("A\rB\nC\tD") << 10;
        QTest::newRow("accents") << QStringLiteral("ÉCOLE ñ") << 5;
        QTest::newRow("rupee sign cut") << QStringLiteral("₹₹₹₹₹₹") << 4;
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600\U0001F600AB") << 3;
        QTest::newRow("form feed stays") << QStringLiteral("A\fB") << 4;
    }
    void textsAsTheReportPiecesFitThem()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        const QByteArray fitted = ReportText::fit(value, {width}).toUtf8();
        LineBuilder line;
        QCOMPARE(line.text(QByteArrayView(value.toUtf8()), width).utf8(), QByteArrayView(fitted));
        QCOMPARE(line.clear().text(value, width).utf8(), QByteArrayView(fitted));
        const QByteArray whole = ReportText::oneLine(value).toUtf8();
        QCOMPARE(line.clear().append(QByteArrayView(value.toUtf8())).utf8(), QByteArrayView(whole));
        QCOMPARE(line.clear().append(value).utf8(), QByteArrayView(whole));
    }

    // Stored bytes that are not UTF-8 print as the QString read from them prints.
    void bytesThatAreNotUtf8()
    {
        const QByteArray stored("AB\xff\xfe"
                                "CDEFG");
        LineBuilder line;
        QCOMPARE(line.text(QByteArrayView(stored), 5).utf8(),
                 QByteArrayView(ReportText::fit(QString::fromUtf8(stored), {5}).toUtf8()));
    }

    // Amounts and whole numbers right-aligned, a wider one printed whole.
    void figures_data()
    {
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<int>("width");
        for (const qint64 paise : {0LL, 5LL, -5LL, 1250LL, 150000LL, -2000LL, 123456789012LL, -99LL})
            for (const int width : {0, 3, 8})
                QTest::addRow("%lld in %d", paise, width) << paise << width;
    }
    void figures()
    {
        QFETCH(qint64, paise);
        QFETCH(int, width);
        LineBuilder line;
        const Money amount = Money::fromPaise(paise);
        QCOMPARE(line.amount(amount, width).utf8(),
                 QByteArrayView(ReportText::amountIn(amount, width).toUtf8()));
        QCOMPARE(line.clear().number(paise, width).utf8(),
                 QByteArrayView(QString::number(paise).rightJustified(width).toUtf8()));
        QCOMPARE(line.clear().blanks(width).utf8(), QByteArrayView(ReportText::blanks(width).toUtf8()));
    }

    // The file holds the same bytes for a line given in UTF-8 as for the same line given as a QString,
    // line breaks and TABs inside it included.
    void fileWritesBothFormsAlike()
    {
        TestEnv env;
        const QStringList lines{QStringLiteral("plain"), QStringLiteral("É ₹ \U0001F600"),
                                QStringLiteral("A\r\nB\rC\nD\tE"), QString(), QStringLiteral("end\r")};
        const QString first = env.folder() + QStringLiteral("/first.prn");
        const QString second = env.folder() + QStringLiteral("/second.prn");
        {
            ReportFile byText(first);
            ReportFile byBytes(second);
            for (const QString& line : lines) {
                byText.writeLine(line);
                byBytes.writeLine(QByteArrayView(line.toUtf8()));
            }
            byText.commit();
            byBytes.commit();
        }
        QFile a(first);
        QFile b(second);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray written = a.readAll();
        QCOMPARE(b.readAll(), written);
        QVERIFY(written.startsWith("plain\r\n"));
        QVERIFY(written.contains("A B C D E\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_linebuilder)
#include "tst_linebuilder.moc"
