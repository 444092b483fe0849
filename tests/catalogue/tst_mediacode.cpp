/*
 * Tests how media codes are drawn, formatted and stored, and how price text becomes paise. The
 * database tests build a fresh schema holding one prefix counter, then save discs through the same
 * calls: draw a code, insert the disc, advance the counter, commit. They check both the returned
 * code and the counter left behind, for each backend row. The last test holds one save open while
 * a second thread saves through its own connection.
 */
#include "TestDatabase.h"
#include "TestEnv.h"

#include "media/MediaCodeDraw.h"
#include "media/MediaRegisterData.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// Category D with the prefix pair DK (languages KAN and KON) at the given last number.
std::unique_ptr<Connection> prefixDatabase(Backend backend, const QString& folder, const QVariant& lastNumber)
{
    // Both languages share prefix K, so a draw for category D and KAN uses the single MASPREFIX
    // row inserted below. Its FLASTNO is the last number used: 11 makes DK00012 the next
    // candidate.
    auto c = TestDatabase::fresh(backend, folder);
    buildSchema(*c);
    c->execute(
        QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', 'Kannada', 'K')"));
    c->execute(
        QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KON', 'Konkani', 'K')"));
    c->execute(
        QStringLiteral(
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('K', 'D', ?, 'D')"),
        {lastNumber});
    return c;
}

MediaDisc disc(const QString& code)
{
    MediaDisc d;
    d.category = QStringLiteral("D");
    d.code = code;
    d.name = QStringLiteral("Movie");
    d.language = QStringLiteral("KAN");
    d.user = QStringLiteral("ADMIN");
    return d;
}

// One save of a new disc, as the media register runs it.
QString saveNewDisc(Connection& connection)
{
    // Draw, insert and counter update share one transaction, so the number and the disc that uses
    // it are committed together.
    Transaction transaction(connection);
    const MediaCodeDraw draw = drawMediaCode(transaction, QStringLiteral("D"), QStringLiteral("KAN"));
    MediaRegisterData::insertDisc(transaction, disc(draw.code));
    advanceMediaCounter(transaction, draw.pair, draw.number);
    transaction.commit();
    return draw.code;
}

qint64 lastNumber(Connection& c)
{
    // There is no WHERE clause, so this relies on the database holding just one prefix row.
    return c.query(QStringLiteral("SELECT FLASTNO FROM MASPREFIX")).integer(QStringLiteral("FLASTNO"));
}

} // namespace

class tst_mediacode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codesAreFormattedWithFiveDigits()
    {
        QCOMPARE(formatMediaCode(QStringLiteral("DK"), 12), QStringLiteral("DK00012"));
        // Five digits is a minimum width: 12 is padded to 00012, while 123456 keeps all six
        // digits.
        QCOMPARE(formatMediaCode(QStringLiteral("DK"), 123456), QStringLiteral("DK123456"));
    }

    void prices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("leading number only") << "12.5.3" << qint64(1250);
        // 10.005 is 1000.5 paise, and the half rounds up to 1001.
        QTest::newRow("rounded to the paisa") << "10.005" << qint64(1001);
        QTest::newRow("eight digits") << "99999999.99" << qint64(9999999999);
        // 10000000000 paise does not fit in 32 bits, hence the qint64 column.
        QTest::newRow("nine digits") << "100000000" << qint64(10000000000);
        QTest::newRow("not a number") << "abc" << qint64(0);
    }
    void prices()
    {
        QFETCH(QString, text);
        QFETCH(qint64, paise);
        QCOMPARE(Money::leadingNumber(text).paise(), paise);
    }

    // Qt Test calls the _data slot first and runs the test once per row; QFETCH reads the row's
    // backend.
    void aCodeThatExistsIsSkipped_data() { TestDatabase::addBackendRows(); }
    void aCodeThatExistsIsSkipped()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = prefixDatabase(backend, env.folder(), 11);
        // The counter was set back: 12 and 13 are stored already (13 in small letters).
        for (const QString& code : {QStringLiteral("DK00012"), QStringLiteral("dk00013")}) {
            // These inserts leave the counter at 11, so the save below must pass over 12 and 13 to
            // reach 14. The lower-case dk00013 shows that the match ignores case.
            Transaction t(*c);
            MediaRegisterData::insertDisc(t, disc(code));
            t.commit();
        }
        QCOMPARE(saveNewDisc(*c), QStringLiteral("DK00014"));
        QCOMPARE(lastNumber(*c), 14);
    }

    void theCodeColumnRefusesADuplicate_data() { TestDatabase::addBackendRows(); }
    void theCodeColumnRefusesADuplicate()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = prefixDatabase(backend, env.folder(), 0);
        Transaction t(*c);
        // Both inserts bypass drawMediaCode, so the refusal has to come from the database, as an
        // integrity violation.
        MediaRegisterData::insertDisc(t, disc(QStringLiteral("DK00001")));
        try {
            MediaRegisterData::insertDisc(t, disc(QStringLiteral("DK00001")));
            QFAIL("a second DK00001 was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::IntegrityViolation);
        }
    }

    void twoWorkstationsSavingAtOnceDrawTwoCodes_data() { TestDatabase::addBackendRows(); }
    void twoWorkstationsSavingAtOnceDrawTwoCodes()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto first = prefixDatabase(backend, env.folder(), 11);
        const ConnectionSettings settings = first->settings();

        // The first workstation has drawn its number and not yet committed when the second one saves.
        Transaction transaction(*first);
        const MediaCodeDraw draw = drawMediaCode(transaction, QStringLiteral("D"), QStringLiteral("KAN"));
        QCOMPARE(draw.code, QStringLiteral("DK00012"));

        QString secondCode;
        QString secondError;
        // Atomic because this thread reads it while the other may be writing; the two plain
        // strings are read only after join().
        std::atomic<bool> secondDone = false;
        std::thread second([&] {
            // An exception leaving a thread function would end the process, so the error is kept
            // as text and compared after the join.
            try {
                auto connection = Connection::open(settings);
                secondCode = saveNewDisc(*connection);
            } catch (const DbError& e) {
                secondError = e.numberAndText();
            }
            // Set after an error too, so a second save that fails early also trips the check
            // below.
            secondDone = true;
        });
        QTest::qWait(300);
        QVERIFY2(!secondDone, "the second save did not wait for the first");
        // Finishes the first save in saveNewDisc's order. The commit moves the counter to 12, and
        // the waiting save then draws 13.
        MediaRegisterData::insertDisc(transaction, disc(draw.code));
        advanceMediaCounter(transaction, draw.pair, draw.number);
        transaction.commit();
        second.join();

        QCOMPARE(secondError, QString());
        QCOMPARE(secondCode, QStringLiteral("DK00013"));
        QCOMPARE(lastNumber(*first), 13);
        QCOMPARE(first->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")).toInt(), 2);
    }
};

QTEST_MAIN(tst_mediacode)
#include "tst_mediacode.moc"
