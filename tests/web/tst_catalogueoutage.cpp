// The shop's database out of the catalogue's reach: which failures it waits out resting and which end its
// start, and the log's lines of an outage (the database and the cause, once; no error number).

#include "CatalogueOutage.h"
#include "DbError.h"

#include <QTest>

#include <stdexcept>

namespace
{

// A failure as the connection gives it: its number, its words and what failed.
struct Failure {
    long number = DbErrorNumber::GeneralFailure;
    QString text;
    DbError::Cause cause = DbError::Cause::Statement;
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class tst_catalogueoutage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failuresThatPass_data();
    void failuresThatPass();
    void anOutageIsToldOnceWithItsCause();
    void theCauseIsTheDriversWords();
};

void tst_catalogueoutage::failuresThatPass_data()
{
    using Cause = DbError::Cause;
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<bool>("passes");
    const long general = DbErrorNumber::GeneralFailure;
    const QString server = QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: ");
    const auto row = [](const char* name, Failure failure, bool embedded, bool passes) {
        QTest::newRow(name) << failure << embedded << passes;
    };
    row("not listening", {general, server + QStringLiteral("Connection refused")}, false, true);
    row("starting", {general, server + QStringLiteral("FATAL:  the database system is starting up")}, false,
        true);
    row("no answer", {general, QStringLiteral("timeout expired")}, false, true);
    row("no name yet",
        {general, QStringLiteral("could not translate host name \"shop\" to address: Temporary failure")},
        false, true);
    row("gone since", {general, DbError::ServerUnreachableText, Cause::ServerUnreachable}, false, true);
    row("lost", {general, DbError::ConnectionLostText, Cause::ConnectionLost}, false, true);
    row("password",
        {DbErrorNumber::AuthenticationFailed,
         server + QStringLiteral("FATAL:  password authentication failed")},
        false, false);
    row("rules refuse", {general, server + QStringLiteral("FATAL:  pg_hba.conf rejects connection for host")},
        false, false);
    row("no rule", {general, server + QStringLiteral("FATAL:  no pg_hba.conf entry for host")}, false, false);
    row("no database", {general, server + QStringLiteral("FATAL:  database \"KZ4\" does not exist")}, false,
        false);
    row("no views", {DbErrorNumber::StatementError, QStringLiteral("relation \"webdiscv\" does not exist")},
        false, false);
    row("not vouched for",
        {general, QStringLiteral("The database server could not be verified"), Cause::ServerUnverified},
        false, false);
    row("embedded file", {general, QStringLiteral("unable to open database file")}, true, false);
}

// A server not there yet is waited out; a refusal that stays until a setting changes is not.
void tst_catalogueoutage::failuresThatPass()
{
    QFETCH(Failure, failure);
    QFETCH(bool, embedded);
    QFETCH(bool, passes);
    QCOMPARE(CatalogueOutage::passes(DbError(failure.number, failure.text, failure.cause), embedded), passes);
}

void tst_catalogueoutage::anOutageIsToldOnceWithItsCause()
{
    QStringList lines;
    CatalogueOutage outage(QStringLiteral("127.0.0.1:5432"),
                           [&lines](const QString& line) { lines << line; });
    outage.answered(); // a database that answers is no news
    QVERIFY(lines.isEmpty());
    outage.failed(QStringLiteral("Connection refused"));
    outage.failed(QString()); // resting, not tried
    outage.failed(QStringLiteral("Connection refused"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("127.0.0.1:5432")) &&
                 lines[0].contains(QStringLiteral("Connection refused")) &&
                 lines[0].contains(QStringLiteral("every 5 seconds")),
             qPrintable(lines[0]));
    outage.failed(QStringLiteral("the database system is starting up")); // another cause is news
    QCOMPARE(lines.size(), 2);
    outage.answered();
    outage.answered();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].contains(QStringLiteral("127.0.0.1:5432 answers again")), qPrintable(lines[2]));
    outage.failed(QStringLiteral("Connection refused")); // a new outage, told again
    QCOMPARE(lines.size(), 4);
}

// The log gives the driver's words (naming the server and why), never the windows' number and words.
void tst_catalogueoutage::theCauseIsTheDriversWords()
{
    const QString words =
        QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: Connection "
                       "refused\n\tIs the server running on that host?");
    const QString cause = CatalogueOutage::cause(DbError::serverUnreachable(words));
    QCOMPARE(cause,
             QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: Connection refused"));
    QCOMPARE(DbError::serverUnreachable(words).text(), DbError::ServerUnreachableText); // the windows' words
    QCOMPARE(CatalogueOutage::cause(DbError::connectionLost()), DbError::ConnectionLostText);
    QVERIFY(!CatalogueOutage::cause(DbError::connectionLost()).contains(QStringLiteral("2147467259")));
    QCOMPARE(CatalogueOutage::cause(std::runtime_error("gone")), QStringLiteral("gone"));
}

QTEST_APPLESS_MAIN(tst_catalogueoutage)
#include "tst_catalogueoutage.moc"
