/*
 * Runs the text message job against a fake gateway and a real database, and checks what each run
 * leaves behind. Most tests queue rows in TMPSENDSMS, run RunSmsJob or SendSmsQueueLater, then
 * compare the requests that reached the gateway, the rows in SMSLOG and the messages shown to the
 * clerk. SmsFixture prepares the database, the account, the settings and the user; the tests then
 * work through globals such as DbConnection and SmsCreditLimit, so the fixture has to be built
 * first. The gateway's answers, its time-out and any failure injector must be set before the job
 * they are meant to affect. Tests with a backend column run once for each available backend, the
 * others on SQLite or with no database at all.
 */
#include "FakeSmsGateway.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "SmsQueue.h"
#include "SmsQueueOwner.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "sms/RunSmsJob.h"
#include "sms/SmsGateway.h"
#include "sms/SmsRequest.h"
#include "startup/SchemaBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

const QString AccountUser = QStringLiteral("shop");
// Holds the five characters that XML reserves (quote, ampersand, angle brackets, apostrophe), so a
// request with unescaped attributes would fail the tests that compare the parsed password with
// this value. The checks that no password is shown to the clerk also rely on it starting with
// pa"ss.
const QString AccountPassword = QStringLiteral("pa\"ss&<wd>'");

// A database built by the schema builder with a control row holding the gateway account, the fake gateway
// named in the settings file, and a signed-in user.
struct SmsFixture {
    explicit SmsFixture(Backend backend)
    {
        // The connection stays local until the tables and the account row exist, and is then
        // handed over to ownDbConnection. After that move it must not be used here; the database
        // is reached through DbConnection.
        auto connection = TestDatabase::fresh(backend, env.folder());
        createControlTableIfMissing(*connection);
        buildSchema(*connection);
        connection->execute(
            QStringLiteral("INSERT INTO CONTROL (FUNIVNAME, FSMSUSER, FSMSPASSWD) VALUES (?, ?, ?)"),
            {QStringLiteral("Galaxy"), AccountUser, AccountPassword});
        ownDbConnection(std::move(connection));
        gateway.configure();
        // The log rows are expected to carry this name in FUSERNAME, including the rows written
        // when queues are cleared.
        CurrentUser = QStringLiteral("RAVI");
    }
    // The time-out is static and outlives the fixture. Some tests shorten it to 300 ms, and a
    // failed QCOMPARE returns early from the test, so only the destructor can be relied on to put
    // back 15 seconds for the next one.
    ~SmsFixture() { SmsGateway::setTimeout(15s); }

    // Builds an entry without queueing it, for a test that passes it to SmsQueue itself. The two
    // fixed words come back in the request: GALAXY as the FROM attribute of ADDRESS and RETURNALL
    // as its TAG.
    static SmsQueue::Entry entry(const QString& custCode, const QString& number,
                                 const QString& message = QStringLiteral("Thank you"))
    {
        return SmsQueue::Entry{custCode,
                               QStringLiteral("Member ") + custCode,
                               QStringLiteral("GALAXY"),
                               QStringLiteral("RETURNALL"),
                               number,
                               message};
    }
    // DbConnection is read at the time of the call, so while a test has pointed it at another
    // connection the row is queued through that one.
    void queue(const QString& custCode, const QString& number,
               const QString& message = QStringLiteral("Thank you"))
    {
        SmsQueue::add(*DbConnection, entry(custCode, number, message));
    }

    // The order by member code lets a test with one row for each member walk the log and its
    // expected lists with the same index.
    Recordset log() const
    {
        return DbConnection->query(
            QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FMOBILENO, FSMSTYPE, FDATE, FTIME, "
                           "FUSERNAME, FMESSAGE, FSTATUS FROM SMSLOG ORDER BY FCUSTCODE"));
    }
    int count(const QString& sql) const { return DbConnection->scalar(sql).toInt(); }
    // Each SMSLOG row as "member code|status", in the order of the codes.
    QStringList logged() const
    {
        QStringList rows;
        // Sorting by status as well gives a fixed order when a member has more than one row, so a
        // message logged twice shows up as an extra element and fails the comparison.
        for (Recordset log = DbConnection->query(
                 QStringLiteral("SELECT FCUSTCODE, FSTATUS FROM SMSLOG ORDER BY FCUSTCODE, FSTATUS"));
             !log.eof(); log.moveNext())
            rows << log.text(QStringLiteral("FCUSTCODE")) + u'|' + log.text(QStringLiteral("FSTATUS"));
        return rows;
    }
    // Counts the rows carrying this run's mark. Rows of another owner, or with a null owner, do
    // not match the condition, so the result can be lower than a count of the whole table.
    int ownQueued() const
    {
        return DbConnection
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"),
                     {SmsQueue::owner()})
            .toInt();
    }

    // Must stay declared before the gateway: members are built in this order and destroyed in
    // reverse, so the environment is there before the gateway starts and until after it is gone.
    TestEnv env;
    FakeSmsGateway gateway;
};

} // namespace

class tst_sms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageXmlAsDesigned();
    void escaping_data();
    void escaping();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row. The tests fed by addBackendRows read the row's backend with QFETCH, so that
    // column has to be named "backend".
    void sendsEachQueuedMessageAndLogsIt_data() { TestDatabase::addBackendRows(); }
    void sendsEachQueuedMessageAndLogsIt();
    void otherProgramsQueueIsLeftAlone_data() { TestDatabase::addBackendRows(); }
    void otherProgramsQueueIsLeftAlone();
    void queuesOfEndedRunsAreLoggedAndClearedOnce_data() { TestDatabase::addBackendRows(); }
    void queuesOfEndedRunsAreLoggedAndClearedOnce();
    void earlierVersionsQueueIsAccountedForAtTheStart_data() { TestDatabase::addBackendRows(); }
    void earlierVersionsQueueIsAccountedForAtTheStart();
    void numberLongerThanItsColumnIsRefusedAtQueueing_data() { TestDatabase::addBackendRows(); }
    void numberLongerThanItsColumnIsRefusedAtQueueing();
    void replies_data();
    void replies();
    void credits_data();
    void credits();
    void anyTextTravelsAndIsLoggedIntact_data() { TestDatabase::addBackendRows(); }
    void anyTextTravelsAndIsLoggedIntact();
    void gatewayFailureIsReportedAndEveryMessageLogged_data();
    void gatewayFailureIsReportedAndEveryMessageLogged();
    void creditsHttpErrorIsReported();
    void aSentMessageIsNotLoggedAgainWhenItsRunHasEnded_data() { TestDatabase::addBackendRows(); }
    void aSentMessageIsNotLoggedAgainWhenItsRunHasEnded();
    void twoWorkstationsNeverLogEachOthersMessages_data() { TestDatabase::addBackendRows(); }
    void twoWorkstationsNeverLogEachOthersMessages();
    void aSecondSaveLeavesTheMessagesInFlightToTheSender_data();
    void aSecondSaveLeavesTheMessagesInFlightToTheSender();
    void silentGatewayTimesOut();
    void unreachableGatewayStopsTheJob();
    void missingGatewayAddress_data();
    void missingGatewayAddress();
    void queueThatCannotBeReadEndsTheJob();
    void logRowThatCannotBeWrittenGoesOnWithTheNext();
    void otherWordsDoNothing();
};

void tst_sms::messageXmlAsDesigned()
{
    // The fields are filled by position: user, password, text, recipient, sender, tag, then member
    // code and name. The last two do not appear in the XML expected below.
    const SmsMessage message{QStringLiteral("shop"),   QStringLiteral("pw"),
                             QStringLiteral("Hello"),  QStringLiteral("919876543210"),
                             QStringLiteral("GALAXY"), QStringLiteral("ADVANCE"),
                             QStringLiteral("C001"),   QStringLiteral("Asha")};
    // The text is compared character by character, down to the space after SEQ=, so a change of
    // spacing or attribute order fails here even where an XML parser would see no difference.
    QCOMPARE(
        SmsRequest::messageXml(message),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE MESSAGE SYSTEM "
            "\"http://127.0.0.1/psms/dtd/messagev12.dtd\"><MESSAGE VER=\"1.2\"><USER USERNAME=\"shop\" "
            "PASSWORD=\"pw\" /><SMS UDH=\"0\" CODING=\"1\" TEXT=\"Hello\" PROPERTY=\"0\" ID=\"1\"><ADDRESS "
            "FROM=\"GALAXY\" TO=\"919876543210\" SEQ= \"1\" TAG=\"ADVANCE\"/></SMS></MESSAGE>"));
    QCOMPARE(
        SmsRequest::creditsXml(QStringLiteral("shop"), QStringLiteral("pw")),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE REQUESTCREDIT SYSTEM "
                       "\"http://127.0.0.1/psms/dtd/requestcredit.dtd\"><REQUESTCREDIT USERNAME=\"shop\" "
                       "PASSWORD=\"pw\"></REQUESTCREDIT>"));

    // The base address ends in a slash, and the expected address has a single slash before psms:
    // joining the two must not double it.
    const SmsRequest::Post post = SmsRequest::build(QUrl(QStringLiteral("https://sms.example.test:8443/")),
                                                    SmsRequestKind::Send, message);
    // The whole XML document travels in the data parameter, percent-encoded: "<?xml version"
    // becomes %3C%3Fxml%20version. The action parameter follows it and stays outside the encoded
    // text.
    const QByteArray address = post.url.toEncoded();
    QVERIFY(address.startsWith(
        "https://sms.example.test:8443/psms/servlet/psms.Eservice2?data=%3C%3Fxml%20version"));
    QVERIFY(address.endsWith("%3C%2FMESSAGE%3E&action=send"));
    // The POST body repeats the complete encoded address, not just the XML.
    QCOMPARE(post.body, address);
}

void tst_sms::escaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Thank you"
                           << "Thank you";
    QTest::newRow("markup") << "\" & ' < >"
                            << "&quot; &amp; &apos; &lt; &gt;";
    // The XML header declares ISO-8859-1, which has a code for é, so the character goes out as it
    // is.
    QTest::newRow("Latin-1 stays") << "café"
                                   << "café";
    // The rupee sign is U+20B9, which ISO-8859-1 cannot hold. It goes out as a reference in
    // decimal: hexadecimal 20B9 is 8377.
    QTest::newRow("beyond Latin-1") << "₹50"
                                    << "&#8377;50";
    // An XML parser turns a raw line break inside an attribute into a space. Written as the
    // reference &#10; it reaches the reader as a line break.
    QTest::newRow("line break") << "a\nb"
                                << "a&#10;b";
}

void tst_sms::escaping()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    QCOMPARE(SmsRequest::escapedAttribute(value), escaped);
}

void tst_sms::sendsEachQueuedMessageAndLogsIt()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    SmsQueue::clear(*DbConnection);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), QStringLiteral("First"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9123456789"), QStringLiteral("Second"));
    f.queue(QStringLiteral("C003"), QStringLiteral("9000000003"), QStringLiteral("Third"));
    // This row and the two after it have numbers the job cannot send. They stay in the queue, so
    // six rows are queued but only three requests and three log rows are expected.
    f.queue(QStringLiteral("C004"), QStringLiteral("987654321")); // 9 characters
    f.queue(QStringLiteral("C005"), QStringLiteral(""));
    f.queue(QStringLiteral("C006"), QString()); // null

    RunSmsJob(QStringLiteral("Send"));

    // The three numbers that cannot be sent are passed over without a word to the clerk.
    QVERIFY2(f.env.messages().isEmpty(), qPrintable(f.env.lastMessage()));
    QCOMPARE(f.gateway.requests().size(), 3);
    QStringList sentTo;
    for (const FakeSmsGateway::Request& r : f.gateway.requests()) {
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/psms/servlet/psms.Eservice2"));
        QCOMPARE(r.action, QStringLiteral("send"));
        QVERIFY(r.wellFormed);
        QCOMPARE(r.attributes.value("USER.USERNAME"), AccountUser);
        QCOMPARE(r.attributes.value("USER.PASSWORD"), AccountPassword);
        QCOMPARE(r.attributes.value("ADDRESS.FROM"), QStringLiteral("GALAXY"));
        QCOMPARE(r.attributes.value("ADDRESS.TAG"), QStringLiteral("RETURNALL"));
        // The body is checked with the address of the running fake gateway, which shows that the
        // base address from the settings is the one used in the body as well.
        QVERIFY(
            r.body.startsWith(f.gateway.baseAddress().toEncoded() + "/psms/servlet/psms.Eservice2?data="));
        // The expected recipients have 91 put before the queued number: 9876543210 is sent to
        // 919876543210. The log holds this longer form too.
        sentTo << r.attributes.value("ADDRESS.TO") + u'/' + r.attributes.value("SMS.TEXT");
    }
    // Sorting makes this check independent of the order in which the job takes the rows. With the
    // recipient first, 919000000003 comes before 919123456789.
    sentTo.sort();
    QCOMPARE(sentTo, (QStringList{"919000000003/Third", "919123456789/Second", "919876543210/First"}));

    Recordset log = f.log();
    QCOMPARE(log.recordCount(), 3);
    const QStringList codes{"C001", "C002", "C003"};
    const QStringList numbers{"919876543210", "919123456789", "919000000003"};
    const QStringList texts{"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i, log.moveNext()) {
        QCOMPARE(log.text("FCUSTCODE"), codes.at(i));
        QCOMPARE(log.text("FCUSTNAME"), QStringLiteral("Member ") + codes.at(i));
        QCOMPARE(log.text("FMOBILENO"), numbers.at(i));
        QCOMPARE(log.text("FSMSTYPE"), QStringLiteral("SEND"));
        // The expected date and time are constants, so this passes only while the clock the
        // program reads stands at 10:30:00 on 15 March 2024.
        QCOMPARE(log.date("FDATE"), QDate(2024, 3, 15));
        QCOMPARE(log.text("FTIME"), QStringLiteral("10:30:00"));
        QCOMPARE(log.text("FUSERNAME"), QStringLiteral("RAVI"));
        QCOMPARE(log.text("FMESSAGE"), texts.at(i));
        // An empty status is how the log marks an accepted message; a refused or unsent one has
        // text here.
        QCOMPARE(log.text("FSTATUS"), QString());
    }
    // The queue keeps its rows; the account is not copied into them.
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 6);
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS WHERE FSMSUSER IS NOT NULL OR FSMSPASSWD IS NOT NULL"),
             0);
}

// Another workstation's queued messages are neither sent nor deleted by this one.
void tst_sms::otherProgramsQueueIsLeftAlone()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    DbConnection->execute(
        QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER) "
                       "VALUES (?, ?, ?, ?)"),
        {QStringLiteral("X001"), QStringLiteral("9999999999"), QStringLiteral("theirs"),
         QStringLiteral("another-workstation")});
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    // Must remove C001, which is this run's own, and leave X001, which carries another owner. If
    // it removed nothing, two requests would reach the gateway below; if it removed everything,
    // the other workstation's row would be missing.
    SmsQueue::clear(*DbConnection);
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"));

    RunSmsJob(QStringLiteral("Send"));

    QCOMPARE(f.gateway.requests().size(), 1);
    QCOMPARE(f.gateway.requests().first().attributes.value("ADDRESS.TO"), QStringLiteral("919876543211"));
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS WHERE FQUEUEOWNER = 'another-workstation'"), 1);
    // The two rows are X001, left alone, and C002, which stays queued after it was sent.
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 2);
}

// A process of this computer, started and, unless it is to go on, ended again: its owner mark is that of
// another program run here.
struct OtherRun {
    // If the process cannot be started, the mark stays empty. A constructor cannot fail the test
    // by itself, so the tests check the mark before they use it.
    explicit OtherRun(bool goesOn)
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        if (!process.waitForStarted())
            return;
        // The mark is made from the process number and its start, so it has to be taken while the
        // process is still running, before the kill below.
        mark = SmsQueueOwner::markFor(process.processId(), SmsQueueOwner::processStart(process.processId()));
        if (!goesOn) {
            process.kill();
            // Waits until the process is really gone. Without it the run could still count as
            // running when its queue is judged.
            process.waitForFinished();
        }
    }
    // Ends a process that was left running, which would otherwise last its full 60 seconds. For
    // one that has already ended, both calls have nothing to do.
    ~OtherRun()
    {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    QString mark;
};

// At the start of a program, the messages that ended runs of its workstation left queued are logged as not
// sent and removed, once; the queues of running programs, this one's or another's, and those of other
// workstations stay. The start is made on a second connection, as another program's would be.
void tst_sms::queuesOfEndedRunsAreLoggedAndClearedOnce()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    const OtherRun ended(false);
    const OtherRun running(true);
    QVERIFY(!ended.mark.isEmpty() && !running.mark.isEmpty());
    // The mark has three parts divided by colons, the second being the process number and the
    // third its start. Adding 1 to the third turns a mark such as ab:4242:777 into ab:4242:778:
    // same computer, same number, another process.
    const QString self = SmsQueueOwner::current();
    // The process number of this run, taken again by a process started at another time.
    const QString reused = self.section(QLatin1Char(':'), 0, 1) + QStringLiteral(":") +
                           QString::number(self.section(QLatin1Char(':'), 2).toLongLong() + 1);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), QStringLiteral("ours"));

    auto other = Connection::open(DbConnection->settings());
    // Writes the row directly instead of through SmsQueue::add, so that it can carry any owner
    // mark.
    const auto queueAs = [&](const QString& owner, const QString& custCode, const QString& number,
                             const QString& message) {
        other->execute(
            QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FCUSTNAME, FTAG, FMOBILENO, FMESSAGE, "
                           "FQUEUEOWNER) VALUES (?, ?, 'RETURNALL', ?, ?, ?)"),
            {custCode, QStringLiteral("Member ") + custCode, number, message, owner});
    };
    queueAs(ended.mark, QStringLiteral("E001"), QStringLiteral("9800000001"), QStringLiteral("left one"));
    // Five digits are too few to send, yet the message must still be logged when it is cleared,
    // with the prefix like the others: 98000 becomes 9198000.
    queueAs(ended.mark, QStringLiteral("E002"), QStringLiteral("98000"), QStringLiteral("left two"));
    // A process with this number is running, namely this one, but its start differs. The row must
    // count as left by an ended run; comparing the process number alone would keep it for as long
    // as the number is in use.
    queueAs(reused, QStringLiteral("E003"), QStringLiteral("9800000003"), QStringLiteral("left three"));
    queueAs(running.mark, QStringLiteral("R001"), QStringLiteral("9811111111"), QStringLiteral("running"));
    // Has the process number and start of the ended run but another first part. Whether a process
    // of another workstation still runs cannot be told from here, so the row must stay.
    queueAs(QStringLiteral("0123456789ab:") + ended.mark.section(QLatin1Char(':'), 1), QStringLiteral("W001"),
            QStringLiteral("9822222222"), QStringLiteral("elsewhere"));
    // This mark has no colons and so no process number to look up. It too must be left in place.
    queueAs(QStringLiteral("6f1c7d2e-0d5a-4c43-9a57-5d2f3e1b9c11"), QStringLiteral("W002"),
            QStringLiteral("9833333333"), QStringLiteral("older program"));

    // The three are E001, E002 and E003. The second call, made on this run's own connection, finds
    // nothing more, which shows that two programs starting one after the other do not log the same
    // messages twice.
    QCOMPARE(SmsQueue::clearEndedRuns(*other), 3);
    QCOMPARE(SmsQueue::clearEndedRuns(*DbConnection), 0);

    // What stays is C001 of this run, R001 of the running process, and W001 and W002 of other
    // owners.
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 4);
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS WHERE FCUSTCODE IN ('E001', 'E002', 'E003')"), 0);
    Recordset log = f.log();
    QCOMPARE(log.recordCount(), 3);
    const QStringList numbers{"919800000001", "9198000", "919800000003"};
    for (int i = 0; i < 3; ++i, log.moveNext()) {
        QCOMPARE(log.text(QStringLiteral("FCUSTCODE")), QStringLiteral("E00%1").arg(i + 1));
        QCOMPARE(log.text(QStringLiteral("FCUSTNAME")), QStringLiteral("Member E00%1").arg(i + 1));
        QCOMPARE(log.text(QStringLiteral("FMOBILENO")), numbers.at(i));
        QCOMPARE(log.text(QStringLiteral("FSMSTYPE")), QStringLiteral("SEND"));
        // The status has no failure text after it, because these messages were never tried.
        QCOMPARE(log.text(QStringLiteral("FSTATUS")), QStringLiteral("NOT SENT"));
        QCOMPARE(log.text(QStringLiteral("FUSERNAME")), QStringLiteral("RAVI"));
    }

    // This run still sends its own message, and only that.
    RunSmsJob(QStringLiteral("Send"));
    // A single request in all also shows that clearing the ended runs posted nothing to the
    // gateway.
    QCOMPARE(f.gateway.requests().size(), 1);
    QCOMPARE(f.gateway.requests().first().attributes.value("ADDRESS.TO"), QStringLiteral("919876543210"));
}

// Messages queued before the shop's upgrade by a version that marked no owner: no run of this version owns
// them, so neither its senders nor the start-up touched them, and they stayed queued for ever. Their run is
// over: the start logs each once as not sent and removes it, as it does a new shop's messages of an ended
// run; a message logged already is not logged again.
void tst_sms::earlierVersionsQueueIsAccountedForAtTheStart()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), QStringLiteral("ours"));
    auto other = Connection::open(DbConnection->settings());
    // Owner and logged flag are passed as QVariant so that a test can store a database null in
    // either column, which is not the same as an empty string.
    const auto queueUnowned = [&](const QVariant& owner, const QString& custCode, const QVariant& logged) {
        other->execute(
            QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FCUSTNAME, FTAG, FMOBILENO, FMESSAGE, "
                           "FQUEUEOWNER, FLOGGED) VALUES (?, ?, 'RETURN', '9820000003', ?, ?, ?)"),
            {custCode, QStringLiteral("Member ") + custCode, QStringLiteral("due back"), owner, logged});
    };
    // A null that still has the string type, to be bound as a database null. O001 gets this null
    // owner and O002 an empty string; both must count as having no owner.
    const QVariant none(QMetaType::fromType<QString>());
    queueUnowned(none, QStringLiteral("O001"), none);
    queueUnowned(QString(""), QStringLiteral("O002"), none);
    // The flag T marks the message as logged already. Its row must be removed without a second log
    // row.
    queueUnowned(none, QStringLiteral("O003"), QStringLiteral("T"));

    // The result counts the rows removed, not the rows logged: O001, O002 and O003 are removed,
    // but only the first two are added to the log.
    QCOMPARE(SmsQueue::clearEndedRuns(*other), 3);
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 1); // this run's own
    Recordset log = f.log();
    QStringList logged;
    for (; !log.eof(); log.moveNext())
        logged << log.text(QStringLiteral("FCUSTCODE")) + '|' + log.text(QStringLiteral("FSTATUS"));
    logged.sort();
    QCOMPARE(logged, (QStringList{"O001|NOT SENT", "O002|NOT SENT"}));
    QCOMPARE(SmsQueue::clearEndedRuns(*other), 0);
}

// FMOBILENO holds 10 characters: an 11-character number never reaches the queue.
void tst_sms::numberLongerThanItsColumnIsRefusedAtQueueing()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    try {
        // SQLite does not itself hold text to a declared column length, so a plain insert there
        // could store all 11 characters. Both kinds of backend must end in the same error number.
        f.queue(QStringLiteral("C001"), QStringLiteral("98765432101"));
        QFAIL("an 11-character number was queued");
    } catch (const DbError& error) {
        QCOMPARE(error.number(), DbErrorNumber::DataTruncated);
    }
    // Of the lengths tried here, 11 and 9 digits are refused and 10 is accepted. Unlike queueing,
    // which throws for the long number, this check only answers yes or no.
    QVERIFY(!SmsQueue::isSendableNumber(QStringLiteral("98765432101")));
    QVERIFY(!SmsQueue::isSendableNumber(QStringLiteral("987654321")));
    QVERIFY(SmsQueue::isSendableNumber(QStringLiteral("9876543210")));
}

void tst_sms::replies_data()
{
    // The gateway's answer is carried as an int and cast back to the enum in the test. The message
    // column says whether the clerk is shown anything.
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("status"); // FSTATUS before the reply's text ("" accepted: no text)
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s/accepted", n) << b << int(FakeSmsGateway::Answer::Accept) << 200 << false << "";
        QTest::addRow("%s/refused", n)
            << b << int(FakeSmsGateway::Answer::Refuse) << 200 << true << "REFUSED ";
        // A reply with both the accepting and the refusing marker must not pass as sent: the
        // refusal wins.
        QTest::addRow("%s/both markers count as refused", n)
            << b << int(FakeSmsGateway::Answer::BothMarkers) << 200 << true << "REFUSED ";
        // Without a marker nothing proves that the message was accepted, so it is logged as not
        // sent together with the reply, but the clerk is not told.
        QTest::addRow("%s/neither marker is not sent, without a word", n)
            << b << int(FakeSmsGateway::Answer::NoMarker) << 200 << false << "NOT SENT ";
        // A reply with the refusing marker counts as a refusal even under HTTP status 500. The
        // same status without a marker is a gateway failure, with its number and reason as text.
        QTest::addRow("%s/refused with an HTTP error status", n)
            << b << int(FakeSmsGateway::Answer::Refuse) << 500 << true << "REFUSED ";
    }
}

// Whatever the gateway answers, the message is logged once, its status saying what became of it, and it
// stays queued.
void tst_sms::replies()
{
    QFETCH(Backend, backend);
    QFETCH(int, answer);
    QFETCH(int, httpStatus);
    QFETCH(bool, message);
    QFETCH(QString, status);
    SmsFixture f(backend);
    f.gateway.setAnswer(FakeSmsGateway::Answer(answer));
    f.gateway.setStatus(httpStatus, httpStatus == 200 ? "OK" : "Internal Server Error");
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));

    RunSmsJob(QStringLiteral("Send"));

    QCOMPARE(f.gateway.requests().size(), 1);
    QCOMPARE(f.env.messages().size(), message ? 1 : 0);
    if (message) {
        QVERIFY(f.env.lastMessage().startsWith(QStringLiteral("Error in sending SMS <RESULT>")));
        QVERIFY(f.env.lastMessage().contains(QStringLiteral("Err Code")));
        QCOMPARE(f.env.messages().first().icon, Messages::Icon::Exclamation);
    }
    const Recordset log = f.log();
    QCOMPARE(log.recordCount(), 1);
    QCOMPARE(log.text("FCUSTCODE"), QStringLiteral("C001"));
    QCOMPARE(log.text("FMOBILENO"), QStringLiteral("919876543210"));
    QCOMPARE(log.text("FSMSTYPE"), QStringLiteral("SEND"));
    QCOMPARE(log.text("FUSERNAME"), QStringLiteral("RAVI"));
    QCOMPARE(log.text("FMESSAGE"), QStringLiteral("Thank you"));
    if (status.isEmpty()) {
        QCOMPARE(log.text("FSTATUS"), QString());
    } else {
        // For the row without a marker this is the whole check, as no message was shown to compare
        // the logged reply with.
        QVERIFY2(log.text("FSTATUS").startsWith(status + QStringLiteral("<RESULT>")),
                 qPrintable(log.text("FSTATUS")));
        if (message) // the reply the clerk read, cut to the column's 100 characters
            QCOMPARE(
                log.text("FSTATUS"),
                (status + f.env.lastMessage().mid(QStringLiteral("Error in sending SMS ").size())).left(100));
    }
    // The row stays in the queue whether the message was accepted, refused or not sent.
    QCOMPARE(f.ownQueued(), 1);
}

void tst_sms::credits_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("usedShown");
    QTest::newRow("fraction dropped") << "500"
                                      << "120.5"
                                      << "120";
    QTest::newRow("whole") << "1000"
                           << "0"
                           << "0";
    // The used figure is cut at the decimal point, not rounded: 2499.99 gives 2499. The limit
    // keeps its fraction, 2500.75.
    QTest::newRow("limit as written") << "2500.75"
                                      << "2499.99"
                                      << "2499";
}

void tst_sms::credits()
{
    QFETCH(QString, limit);
    QFETCH(QString, used);
    QFETCH(QString, usedShown);
    SmsFixture f(Backend::Sqlite);
    f.gateway.setCredits(limit, used);

    RunSmsJob(QStringLiteral("Credits"));

    // Both figures are kept as text in globals, where the next request that succeeds replaces
    // them.
    QCOMPARE(SmsCreditLimit, limit);
    QCOMPARE(SmsCreditsUsed, usedShown);
    QCOMPARE(f.gateway.requests().size(), 1);
    const FakeSmsGateway::Request& r = f.gateway.requests().first();
    QCOMPARE(r.action, QStringLiteral("credits"));
    QVERIFY(r.wellFormed);
    QCOMPARE(r.attributes.value("REQUESTCREDIT.USERNAME"), AccountUser);
    QCOMPARE(r.attributes.value("REQUESTCREDIT.PASSWORD"), AccountPassword);
    QVERIFY(f.env.messages().isEmpty());

    // A refusal shows its reply and leaves the results as they were.
    f.gateway.setAnswer(FakeSmsGateway::Answer::Refuse);
    // The gateway still has the same figures to give, so what this run shows is that a refusal
    // neither empties nor spoils the globals.
    RunSmsJob(QStringLiteral("Credits"));
    QCOMPARE(SmsCreditLimit, limit);
    QCOMPARE(SmsCreditsUsed, usedShown);
    QVERIFY(f.env.lastMessage().startsWith(QStringLiteral("Error in sending SMS ")));
}

void tst_sms::anyTextTravelsAndIsLoggedIntact()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    // The end of the text looks like parameters of the address. Were its & or = sent unencoded,
    // the text would be cut off and its "action=y" could be taken for the request's action. The
    // rupee sign, the é and the bare % test the other steps of the encoding.
    const QString text = QStringLiteral("Dues \" & ' < > paid: ₹50, merci café; 100% done?data=x&action=y");
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), text);

    RunSmsJob(QStringLiteral("Send"));

    QVERIFY2(f.env.messages().isEmpty(), qPrintable(f.env.lastMessage()));
    QCOMPARE(f.gateway.requests().size(), 1);
    QCOMPARE(f.gateway.requests().first().action, QStringLiteral("send"));
    QCOMPARE(f.gateway.requests().first().attributes.value("SMS.TEXT"), text);
    const Recordset log = f.log();
    QCOMPARE(log.recordCount(), 1);
    // The log holds the text as it was queued, not the escaped form that went out.
    QCOMPARE(log.text("FMESSAGE"), text);
}

void tst_sms::gatewayFailureIsReportedAndEveryMessageLogged_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("httpStatus"); // 0: the gateway answers no status at all
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error"); // the failure's number and text as the clerk reads them
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s/HTTP 500", n)
            << b << 500 << QByteArray("Internal Server Error") << int(FakeSmsGateway::Answer::NoMarker)
            << QStringLiteral("500 Internal Server Error");
        QTest::addRow("%s/HTTP 503", n)
            << b << 503 << QByteArray("Service Unavailable") << int(FakeSmsGateway::Answer::NoMarker)
            << QStringLiteral("503 Service Unavailable");
        // The HTTP status is judged before an accepting text: a reply that reads as accepted but
        // comes with status 502 is a failure.
        QTest::addRow("%s/HTTP 502 whose text reads as accepted", n)
            << b << 502 << QByteArray("Bad Gateway") << int(FakeSmsGateway::Answer::Accept)
            << QStringLiteral("502 Bad Gateway");
        // With no reason from the gateway the status number is followed by a general sentence, so
        // the clerk does not read a bare 404.
        QTest::addRow("%s/HTTP 404 without a reason", n)
            << b << 404 << QByteArray() << int(FakeSmsGateway::Answer::NoMarker)
            << QStringLiteral("404 The gateway answered with an HTTP error");
        QTest::addRow("%s/dropped connection", n)
            << b << 0 << QByteArray() << int(FakeSmsGateway::Answer::Drop)
            << QStringLiteral("-2147012867 A connection with the server could not be established");
        QTest::addRow("%s/time-out", n) << b << 0 << QByteArray() << int(FakeSmsGateway::Answer::Silent)
                                        << QStringLiteral("-2147012894 The operation timed out");
    }
}

// The gateway accepts the first message and fails on the second: the clerk reads the failure's number and
// text and how many were accepted; each message the job had to send is logged once, the first as accepted,
// the others as not sent with the failure; they all stay queued. The next sender empties the queue: what
// was never logged (a number the job could not send) is logged as not sent first, nothing twice.
void tst_sms::gatewayFailureIsReportedAndEveryMessageLogged()
{
    QFETCH(Backend, backend);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, reason);
    QFETCH(int, answer);
    QFETCH(QString, error);
    SmsFixture f(backend);
    // Keeps the time-out row short: the job waits 300 ms for the silent gateway instead of 15
    // seconds.
    SmsGateway::setTimeout(300ms);
    // Rows with status 0 get no HTTP reply at all, so there is no status to set for them.
    if (httpStatus)
        f.gateway.setStatus(httpStatus, reason);
    f.gateway.setAnswer(FakeSmsGateway::Answer(answer));
    // The first request is accepted whatever status and answer were set above; those apply from
    // the second request on.
    f.gateway.acceptNext(1);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), QStringLiteral("First"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"), QStringLiteral("Second"));
    f.queue(QStringLiteral("C003"), QStringLiteral("9876543212"), QStringLiteral("Third"));
    // Nine digits, so the job passes over this message. It is not among the 3 in the clerk's
    // message and is not logged until the queue is cleared.
    f.queue(QStringLiteral("C004"), QStringLiteral("987654321"), QStringLiteral("Short number"));

    const SmsJobOutcome outcome = RunSmsJob(QStringLiteral("Send"));

    QCOMPARE(f.gateway.requests().size(), 2); // the job stops at the failure
    QCOMPARE(
        f.env.messageTexts(),
        QStringList{error + QStringLiteral("\n1 of 3 messages were accepted; the others were not sent.")});
    QCOMPARE(f.env.messages().first().icon, Messages::Icon::Exclamation);
    // Counts only the messages the job could send: four rows are queued, but C004 is left out.
    QCOMPARE(outcome.queued, 3);
    QCOMPARE(outcome.accepted, 1);
    const QString notSent = QStringLiteral("NOT SENT ") + error;
    // C003 was never posted, as the job stopped at C002, but it is logged with the same failure.
    // Otherwise the log would not tell what became of it.
    QCOMPARE(f.logged(), (QStringList{"C001|", "C002|" + notSent, "C003|" + notSent}));
    Recordset log = f.log();
    const QStringList numbers{"919876543210", "919876543211", "919876543212"};
    const QStringList texts{"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i, log.moveNext()) {
        QCOMPARE(log.text("FMOBILENO"), numbers.at(i));
        QCOMPARE(log.text("FMESSAGE"), texts.at(i));
        QCOMPARE(log.text("FUSERNAME"), QStringLiteral("RAVI"));
        QCOMPARE(log.text("FSMSTYPE"), QStringLiteral("SEND"));
    }
    QCOMPARE(f.ownQueued(), 4);
    // The account is part of the request's address, so an error text that quoted the address would
    // show it. The password is looked for as it is and with its quote encoded as %22.
    for (const QString& text : f.env.messageTexts())
        QVERIFY(!text.contains(AccountPassword) && !text.contains(QLatin1String("pa%22ss")));

    // The next sender: the queue is emptied, then its own message sent and logged.
    f.gateway.setStatus(200, "OK");
    f.gateway.setAnswer(FakeSmsGateway::Answer::Accept);
    // Logs C004 before removing it, the one message of this queue not yet logged. C001 to C003
    // have their rows already and are only removed.
    SmsQueue::clear(*DbConnection);
    f.queue(QStringLiteral("C005"), QStringLiteral("9876543215"), QStringLiteral("Next"));
    RunSmsJob(QStringLiteral("Send"));

    // Still the one message of the first run: neither clearing the queue nor the second run tells
    // the clerk anything.
    QCOMPARE(f.env.messages().size(), 1);
    QCOMPARE(f.logged(),
             (QStringList{"C001|", "C002|" + notSent, "C003|" + notSent, "C004|NOT SENT", "C005|"}));
    QCOMPARE(f.ownQueued(), 1);
}

// The credits request reads an HTTP error status as a failure too: its number and text, the figures kept.
void tst_sms::creditsHttpErrorIsReported()
{
    SmsFixture f(Backend::Sqlite);
    SmsCreditLimit = QStringLiteral("500");
    SmsCreditsUsed = QStringLiteral("12");
    // Differs from the figures set just above, so the comparisons below would notice if the failed
    // request had stored anything.
    f.gateway.setCredits(QStringLiteral("900"), QStringLiteral("1"));
    f.gateway.setStatus(503, "Service Unavailable");

    RunSmsJob(QStringLiteral("Credits"));

    QCOMPARE(f.env.messageTexts(), QStringList{QStringLiteral("503 Service Unavailable")});
    QCOMPARE(f.env.messages().first().icon, Messages::Icon::Exclamation);
    QCOMPARE(SmsCreditLimit, QStringLiteral("500"));
    QCOMPARE(SmsCreditsUsed, QStringLiteral("12"));

    // The same without waiting.
    f.env.clearMessages();
    QObject context;
    bool done = false;
    // Returns before the answer is there. The callback must run after a failure as well, since a
    // caller waiting for it would otherwise never go on; it sets a local by reference, so the test
    // waits for it before it ends.
    RequestSmsCredits(&context, [&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(f.env.messageTexts(), QStringList{QStringLiteral("503 Service Unavailable")});
    QCOMPARE(SmsCreditLimit, QStringLiteral("500"));
}

// A run sends (one message accepted, one failed, one whose number cannot be sent) and ends with its
// messages still queued. The next start on this computer logs only the one that was never logged.
void tst_sms::aSentMessageIsNotLoggedAgainWhenItsRunHasEnded()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    const OtherRun ended(false);
    QVERIFY(!ended.mark.isEmpty());
    {
        // Until the end of this block, the queue and the job work under the ended run's mark, so
        // its rows look as if that process had queued and sent them. Afterwards this run has its
        // own mark again.
        const SmsQueueOwner::ActingAs run(ended.mark);
        f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"), QStringLiteral("accepted"));
        f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"), QStringLiteral("failed"));
        f.queue(QStringLiteral("C003"), QStringLiteral(""), QStringLiteral("no number"));
        // C001 is accepted, and C002 meets the status 500 set on the next line. C003 has no number
        // and is not tried.
        f.gateway.acceptNext(1);
        f.gateway.setStatus(500, "Internal Server Error");
        RunSmsJob(QStringLiteral("Send"));
    }
    const QString failed = QStringLiteral("NOT SENT 500 Internal Server Error");
    QCOMPARE(f.logged(), (QStringList{"C001|", "C002|" + failed}));
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 3);

    auto next = Connection::open(DbConnection->settings());
    // All three rows are removed, but only C003 gains a log row. Whether a message was logged is
    // therefore known to a later program on another connection, not just to the run that sent it.
    QCOMPARE(SmsQueue::clearEndedRuns(*next), 3);
    QCOMPARE(SmsQueue::clearEndedRuns(*next), 0);

    QCOMPARE(f.logged(), (QStringList{"C001|", "C002|" + failed, "C003|NOT SENT"}));
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 0);
}

// Two workstations send on their own connections, one after the other and in between: each logs its own
// messages, once, and never the other's; emptying its queue logs only what it had not logged yet.
void tst_sms::twoWorkstationsNeverLogEachOthersMessages()
{
    QFETCH(Backend, backend);
    SmsFixture f(backend);
    Connection* const here = DbConnection;
    // Owns the second connection for the whole test. DbConnection only borrows it while the other
    // workstation is at work.
    const std::unique_ptr<Connection> thereConnection = Connection::open(DbConnection->settings());
    const QString thereMark = QStringLiteral("0123456789ab:4242:777");
    // A workstation is made of two things here, its owner mark and its connection, and both are
    // exchanged for the length of the work. The mark goes back when its object leaves scope, the
    // connection by the last assignment.
    const auto atTheOther = [&](const std::function<void()>& work) {
        const SmsQueueOwner::ActingAs other(thereMark);
        DbConnection = thereConnection.get();
        work();
        DbConnection = here;
    };

    f.queue(QStringLiteral("H001"), QStringLiteral("9800000001"), QStringLiteral("here, failed"));
    atTheOther([&] {
        SmsQueue::clear(*DbConnection);
        f.queue(QStringLiteral("T001"), QStringLiteral("9811111111"), QStringLiteral("there, first"));
        f.queue(QStringLiteral("T002"), QStringLiteral("9811111112"), QStringLiteral("there, second"));
    });
    f.gateway.setStatus(500, "Internal Server Error");
    // Only H001 goes out here and meets status 500. The other workstation's T001 and T002 are
    // already queued but must not be picked up; they go out below once the status is back to 200,
    // which makes three requests.
    RunSmsJob(QStringLiteral("Send"));
    f.gateway.setStatus(200, "OK");
    atTheOther([&] { RunSmsJob(QStringLiteral("Send")); });
    QCOMPARE(f.gateway.requests().size(), 3);

    const QString failed = QStringLiteral("NOT SENT 500 Internal Server Error");
    QCOMPARE(f.logged(), (QStringList{"H001|" + failed, "T001|", "T002|"}));

    // Each sends again: this one empties its queue first, the other sends its queue as it stands.
    SmsQueue::clear(*DbConnection);
    f.queue(QStringLiteral("H002"), QStringLiteral("9800000002"), QStringLiteral("here, second"));
    RunSmsJob(QStringLiteral("Send"));
    // T001 and T002 are still in the queue, already logged, so this run has nothing to post. The
    // fourth request of the test is H002.
    atTheOther([&] { RunSmsJob(QStringLiteral("Send")); });
    // Removes T001 and T002 without logging them again, so the only row left in the table is H002.
    atTheOther([&] { SmsQueue::clear(*DbConnection); });
    // Nothing is left to clear: H002 belongs to this run, which is still going.
    QCOMPARE(SmsQueue::clearEndedRuns(*thereConnection), 0);

    QCOMPARE(f.gateway.requests().size(), 4); // the other's sent messages are not sent again
    QCOMPARE(f.logged(), (QStringList{"H001|" + failed, "H002|", "T001|", "T002|"}));
    QCOMPARE(f.count("SELECT COUNT(*) FROM TMPSENDSMS"), 1);
    QCOMPARE(f.ownQueued(), 1);
}

void tst_sms::aSecondSaveLeavesTheMessagesInFlightToTheSender_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<bool>("withinTheSave");
    for (Backend b : TestDatabase::availableBackends()) {
        QTest::addRow("%s/cleared", TestDatabase::backendName(b)) << b << false;
        QTest::addRow("%s/replaced within the save", TestDatabase::backendName(b)) << b << true;
    }
}

// A save's messages go out after it while the gateway is slow to answer; the next save empties the queue
// and queues its own before the first message is answered (clear() and add(), or replaceLater() within
// the save). The messages the program is sending (the one the gateway holds and the one waiting behind
// it) are left to the sender: each goes out once and is logged once with the gateway's answer, and the
// next save's message goes out after them, in a place of its own.
void tst_sms::aSecondSaveLeavesTheMessagesInFlightToTheSender()
{
    QFETCH(Backend, backend);
    QFETCH(bool, withinTheSave);
    SmsFixture f(backend);
    // The gateway now takes requests but keeps its answers back until answerHeld(), which holds
    // the first message in flight for as long as the test needs.
    f.gateway.holdAnswers();
    SmsQueue::clear(*DbConnection);
    f.queue(QStringLiteral("C001"), QStringLiteral("9800000001"), QStringLiteral("first save, first"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9800000002"), QStringLiteral("first save, second"));
    SendSmsQueueLater();
    // The send goes on in the event loop, which this macro keeps running. The second save may
    // begin only once the gateway holds the first message; before that there would be nothing in
    // flight to protect.
    QTRY_COMPARE_WITH_TIMEOUT(f.gateway.requests().size(), 1, 15000);

    const SmsQueue::Entry next = SmsFixture::entry(QStringLiteral("C003"), QStringLiteral("9800000003"),
                                                   QStringLiteral("second save"));
    if (withinTheSave) {
        // The replacement becomes final with the commit, which has to come before the next call to
        // SendSmsQueueLater so that the sender finds the new row.
        Transaction save(*DbConnection);
        SmsQueue::replaceLater(*DbConnection, {next});
        save.commit();
    } else {
        SmsQueue::clear(*DbConnection);
        SmsQueue::add(*DbConnection, next);
    }
    SendSmsQueueLater();
    // No answer has come, so nothing is logged yet. The three rows are C001 and C002, spared by
    // the emptying because they are being sent, and C003 of the second save.
    QCOMPARE(f.logged(), QStringList());
    QCOMPARE(f.ownQueued(), 3);

    f.gateway.answerHeld();
    // Waits until no send is under way, so that the second call's message has gone out as well
    // before the requests are compared.
    QTRY_COMPARE_WITH_TIMEOUT(SmsSendsUnderWay(), 0, 15000);
    QCOMPARE(f.env.notices(), QStringList());
    QStringList sent;
    for (const FakeSmsGateway::Request& r : f.gateway.requests())
        sent << r.attributes.value("ADDRESS.TO") + u'/' + r.attributes.value("SMS.TEXT");
    // The requests are not sorted here, as their order is part of the check: the second save's
    // message goes last.
    QCOMPARE(sent, (QStringList{"919800000001/first save, first", "919800000002/first save, second",
                                "919800000003/second save"}));
    QCOMPARE(f.logged(), (QStringList{"C001|", "C002|", "C003|"}));
    const Recordset log =
        DbConnection->query(QStringLiteral("SELECT FMESSAGE FROM SMSLOG WHERE FCUSTCODE = 'C003'"));
    QCOMPARE(log.text("FMESSAGE"), QStringLiteral("second save"));

    // Every message is logged: emptying the queue now logs nothing more.
    SmsQueue::clear(*DbConnection);
    QCOMPARE(f.logged(), (QStringList{"C001|", "C002|", "C003|"}));
    QCOMPARE(f.ownQueued(), 0);
}

void tst_sms::silentGatewayTimesOut()
{
    SmsFixture f(Backend::Sqlite);
    f.gateway.setAnswer(FakeSmsGateway::Answer::Silent);
    SmsGateway::setTimeout(300ms);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"));

    QElapsedTimer clock;
    clock.start();
    RunSmsJob(QStringLiteral("Send"));
    // Well below the usual 15 seconds, so it fails if the job does not use the shortened time-out.
    QVERIFY(clock.elapsed() < 5000);

    // The job stops at the first message the gateway leaves unanswered: one wait, one message.
    QCOMPARE(f.gateway.requests().size(), 1);
    QCOMPARE(f.env.messageTexts(),
             (QStringList{"-2147012894 The operation timed out\n0 of 2 messages were accepted; the others "
                          "were not sent."}));
    QCOMPARE(f.env.messages().first().icon, Messages::Icon::Exclamation);
    const QString notSent = QStringLiteral("NOT SENT -2147012894 The operation timed out");
    // C002 was never posted but is logged with the failure that stopped the job at C001.
    QCOMPARE(f.logged(), (QStringList{"C001|" + notSent, "C002|" + notSent}));
    // The job must leave the time-out as it was set.
    QCOMPARE(SmsGateway::timeout(), 300ms);
    for (const QString& text : f.env.messageTexts())
        QVERIFY(!text.contains(AccountPassword) && !text.contains(QLatin1String("pa%22ss")));
}

void tst_sms::unreachableGatewayStopsTheJob()
{
    SmsFixture f(Backend::Sqlite);
    // Listening on port 0 makes the system pick a free port. Once closed, nothing listens there,
    // so a connection to it is refused at once and the test does not depend on a time-out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // Replaces the address of the fake gateway that the fixture has put in the settings, so it has
    // to come after the fixture is built.
    ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
        .write(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"),
               QStringLiteral("http://127.0.0.1:%1").arg(port));
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"));

    const SmsJobOutcome outcome = RunSmsJob(QStringLiteral("Send"));

    QCOMPARE(f.env.messageTexts(),
             (QStringList{"-2147012867 A connection with the server could not be established\n0 of 2 "
                          "messages were accepted; the others were not sent."}));
    const QString notSent =
        QStringLiteral("NOT SENT -2147012867 A connection with the server could not be established");
    QCOMPARE(f.logged(), (QStringList{"C001|" + notSent, "C002|" + notSent}));
    QCOMPARE(outcome.queued, 2);
    QCOMPARE(outcome.accepted, 0);
}

void tst_sms::missingGatewayAddress_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("address"); // the key's value; empty: no key at all
    for (Backend b : TestDatabase::availableBackends()) {
        const char* n = TestDatabase::backendName(b);
        QTest::addRow("%s/no key", n) << b << QString();
        QTest::addRow("%s/not http", n) << b << QStringLiteral("ftp://somewhere");
    }
}

// Without a usable gateway address nothing is posted, and every queued message is logged at once as not
// sent, with the reason the clerk reads.
void tst_sms::missingGatewayAddress()
{
    QFETCH(Backend, backend);
    QFETCH(QString, address);
    SmsFixture f(backend);
    QFile settings(ProgramFolder::file(QStringLiteral("Quellbar.INI")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QByteArrayList lines = settings.readAll().split('\n');
    settings.close();
    // Trimming and upper case let the key be found however it is indented or written. All other
    // lines are kept, so the rest of the settings still apply.
    lines.removeIf([](const QByteArray& line) { return line.trimmed().toUpper().startsWith("SMSGATEWAY"); });
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(lines.join('\n'));
    settings.close();
    if (!address.isEmpty())
        ProfileFile(settings.fileName())
            .write(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"), address);
    // Both rows must reach this state before the job runs: a missing key and an address that is
    // not http are treated alike, as no address.
    QVERIFY(SmsGateway::baseAddress().isEmpty());
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"));

    const SmsJobOutcome outcome = RunSmsJob(QStringLiteral("Send"));

    // The clerk's message has the number at its end, whereas the log status below has it in front
    // of the text.
    QCOMPARE(f.env.messageTexts(),
             QStringList{
                 "The SMS gateway address (SMSGATEWAY in Quellbar.INI) is missing or invalid -2147012890"});
    QCOMPARE(f.gateway.requests().size(), 0);
    const QString notSent = QStringLiteral(
        "NOT SENT -2147012890 The SMS gateway address (SMSGATEWAY in Quellbar.INI) is missing or invalid");
    QCOMPARE(f.logged(), (QStringList{"C001|" + notSent, "C002|" + notSent}));
    QCOMPARE(outcome.queued, 2);
    QCOMPARE(outcome.accepted, 0);
    // Sent by no later job: each is logged once.
    f.env.clearMessages();
    // The messages were logged by the first job, so this one adds no rows even though the address
    // is still missing.
    RunSmsJob(QStringLiteral("Send"));
    QCOMPARE(f.logged().size(), 2);

    // An empty queue needs no gateway and says nothing.
    f.env.clearMessages();
    SmsQueue::clear(*DbConnection);
    RunSmsJob(QStringLiteral("Send"));
    QVERIFY(f.env.messages().isEmpty());
}

void tst_sms::queueThatCannotBeReadEndsTheJob()
{
    SmsFixture f(Backend::Sqlite);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    // The injector sees the text of each statement, and an error it returns makes that statement
    // fail. It is set after the message is queued and matches any statement reading FROM
    // TMPSENDSMS, so it catches the job's reading of the queue.
    DbConnection->setFailureInjector([](const QString& sql) -> std::optional<DbError> {
        if (sql.contains(QLatin1String("FROM TMPSENDSMS")))
            return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("Connection failure"));
        return std::nullopt;
    });

    RunSmsJob(QStringLiteral("Send"));

    QCOMPARE(f.env.messageTexts(),
             QStringList{QStringLiteral("Connection failure %1").arg(DbErrorNumber::GeneralFailure)});
    QCOMPARE(f.gateway.requests().size(), 0);
}

void tst_sms::logRowThatCannotBeWrittenGoesOnWithTheNext()
{
    SmsFixture f(Backend::Sqlite);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    f.queue(QStringLiteral("C002"), QStringLiteral("9876543211"));
    bool failed = false;
    // Fails only the first insert into SMSLOG; the flag lets later ones through. It is captured by
    // reference, so the job must run while this test's local is alive.
    DbConnection->setFailureInjector([&failed](const QString& sql) -> std::optional<DbError> {
        if (!failed && sql.startsWith(QLatin1String("INSERT INTO SMSLOG"))) {
            failed = true;
            return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("Disk full"));
        }
        return std::nullopt;
    });

    RunSmsJob(QStringLiteral("Send"));

    // The message whose log row failed had already gone out, and the job still sends the second
    // one.
    QCOMPARE(f.gateway.requests().size(), 2);
    QCOMPARE(f.env.messageTexts(),
             QStringList{QStringLiteral("%1 Disk full").arg(DbErrorNumber::GeneralFailure)});
    // Only one of the two messages has a log row: the failed insert is not tried again within the
    // job.
    QCOMPARE(f.log().recordCount(), 1);
}

void tst_sms::otherWordsDoNothing()
{
    SmsFixture f(Backend::Sqlite);
    f.queue(QStringLiteral("C001"), QStringLiteral("9876543210"));
    // The job's word is compared with regard to case: "send" is not "Send". An unknown word is
    // passed over without a request or a message to the clerk.
    RunSmsJob(QStringLiteral("send"));
    RunSmsJob(QStringLiteral("Balance"));
    QCOMPARE(f.gateway.requests().size(), 0);
    QVERIFY(f.env.messages().isEmpty());
}

// Supplies main() with an application object, which the network and timer events of these tests
// need. The moc output is included after it because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(tst_sms)
#include "tst_sms.moc"
