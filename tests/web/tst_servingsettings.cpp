// The catalogue's settings: which database a folder's settings file gives it (never the counters' login to
// a server), and the server's options from the file and the command line, refused where they cannot be
// used.
#include "ServingSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Returns nothing because QVERIFY leaves a failing function with a plain return; that ends only
// this helper, and the calling test runs on. The file is closed, and so flushed, when it goes out
// of scope, before the caller has the settings read.
void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Qt Test runs each slot ending in _data first and then its namesake once per row, so a column's
// name and type must match the QFETCH in the test. Each row gets a temporary folder or settings of
// its own, so that no row depends on another.
class TestServingSettings : public QObject
{
    Q_OBJECT

private slots:
    void databaseOfTheFolder_data();
    void databaseOfTheFolder();
    void optionsFromTheFileAndTheCommandLine_data();
    void optionsFromTheFileAndTheCommandLine();
    void certificateAndKeyAreRead();
    void shareOfTheProcessors_data();
    void shareOfTheProcessors();
    void memoryOfTheAnswersKept_data();
    void memoryOfTheAnswersKept();
    void portOfTheMetrics_data();
    void portOfTheMetrics();
};

void TestServingSettings::databaseOfTheFolder_data()
{
    QTest::addColumn<QByteArray>("ini");    // empty: no settings file
    QTest::addColumn<bool>("withDatabase"); // a KZ4.db in the folder
    QTest::addColumn<QString>("server");    // the server read, "" for the embedded database
    QTest::addColumn<QString>("refusal");   // a part of the refusal, "" where read

    // The server column is left empty, which the test takes to mean that KZ4.db in the folder must
    // be the database chosen.
    QTest::newRow("counter on the embedded database")
        << QByteArray("[APATH]\r\nDBASEPATH=ACCESS\r\n") << true << QString() << QString();
    QTest::newRow("embedded database missing") << QByteArray("[APATH]\r\nDBASEPATH=ACCESS\r\n") << false
                                               << QString() << QStringLiteral("No shop's database");
    // The password holds a semicolon and ends in an equals sign, so a reader that cut the value at
    // either would fail here. The port stays part of the server's name: the parts read are joined
    // by spaces to "shop:5433 CATALOGUE se;cret=".
    QTest::newRow("catalogue's login on a server")
        << QByteArray("[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=shop:5433\r\nLOGIN=CATALOGUE\r\n"
                      "PASSWORD=se;cret=\r\n")
        << false << QStringLiteral("shop:5433 CATALOGUE se;cret=") << QString();
    // The authority that vouches for the server: a path beside the settings file, or a whole one.
    QTest::newRow("catalogue's login with the shop's authority")
        << QByteArray("[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=shop\r\nSERVERCA=ServerCA.pem\r\n"
                      "LOGIN=CATALOGUE\r\nPASSWORD=x\r\n")
        << false << QStringLiteral("shop CATALOGUE x FOLDER/ServerCA.pem") << QString();
    // No LOGIN is given, so the login read is empty and two spaces stand between "shop" and "x":
    // no default login may be filled in. The path has a space of its own, which must survive the
    // reading.
    QTest::newRow("an authority's whole path")
        << QByteArray("[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=shop\r\nSERVERCA=/etc/shop ca.pem\r\n"
                      "PASSWORD=x\r\n")
        << false << QStringLiteral("shop  x /etc/shop ca.pem") << QString();
    // Both sections name a database and KZ4.db exists too, so only the order of precedence
    // decides: the server of CATALOGUE wins over the embedded database of APATH.
    QTest::newRow("catalogue's section goes first")
        << QByteArray("[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=db\r\n"
                      "PASSWORD=x\r\n")
        << true << QStringLiteral("db  x") << QString();
    // The refusal has to point to the option --catalogue-login. The password in this row is the
    // one the test looks for in the message, so the two texts must be changed together.
    QTest::newRow("counters' login to a server is not the catalogue's")
        << QByteArray("[APATH]\r\nDBASEPATH=SQLSRVR\r\nSERVERNAME=db\r\nPASSWORD=sa-secret\r\n") << false
        << QString() << QStringLiteral("--catalogue-login");
    QTest::newRow("server without its name")
        << QByteArray("[CATALOGUE]\r\nDBASEPATH=SQLSRVR\r\nPASSWORD=x\r\n") << false << QString()
        << QStringLiteral("names no server");
    // KZ4.db is in the folder here, so the refusal can only come from the missing DBASEPATH and
    // not from a missing database file.
    QTest::newRow("no database type") << QByteArray("[CATALOGUE]\r\nSHOPNAME=GALAXY\r\n") << true << QString()
                                      << QStringLiteral("names no database");
    QTest::newRow("no settings file")
        << QByteArray() << true << QString() << QStringLiteral("No settings file");
}

void TestServingSettings::databaseOfTheFolder()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, withDatabase);
    QFETCH(QString, server);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    // An empty text means no file at all rather than an empty one; the row "no settings file"
    // relies on this to get its own refusal.
    if (!ini.isEmpty())
        write(folder.filePath(QStringLiteral("Quellbar.INI")), ini);
    // An empty file is enough: reading the settings is expected to succeed without a valid
    // database inside it.
    if (withDatabase)
        write(folder.filePath(QStringLiteral("KZ4.db")), QByteArray());
    QString error;
    const std::optional<ServingSettings> settings = ServingSettings::read(folder.path(), &error);
    // The refusing rows end in this branch, since there are no settings to look into after it. The
    // message is matched by a part only, which leaves the rest of its wording free.
    if (!refusal.isEmpty()) {
        QVERIFY(!settings);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // The password of the counters' login is never told.
        QVERIFY(!error.contains(QStringLiteral("sa-secret")));
        return;
    }
    QVERIFY2(settings, qPrintable(error));
    const ShopDatabase& db = settings->database;
    if (server.isEmpty()) {
        QVERIFY(db.embedded);
        QCOMPARE(db.databaseFile, folder.filePath(QStringLiteral("KZ4.db")));
    } else {
        QVERIFY(!db.embedded);
        QStringList read{db.serverName, db.login, db.password};
        // The authority is added only where one was read, so rows without it compare three parts.
        // The temporary folder has another name on each run, hence FOLDER in its place:
        // ServerCA.pem beside the settings file becomes FOLDER/ServerCA.pem, while /etc/shop
        // ca.pem stays as it is.
        if (!db.serverAuthority.isEmpty())
            read << QString(db.serverAuthority).replace(folder.path(), QStringLiteral("FOLDER"));
        QCOMPARE(read.join(QLatin1Char(' ')), server);
    }
}

void TestServingSettings::optionsFromTheFileAndTheCommandLine_data()
{
    QTest::addColumn<QString>("listenLine");
    QTest::addColumn<QString>("listenArgument");
    QTest::addColumn<QString>("perAddress");
    QTest::addColumn<QString>("perSecond");
    QTest::addColumn<QString>("listening"); // "" where refused
    QTest::addColumn<int>("connections");
    QTest::addColumn<double>("requests");

    // Everything left empty gives the defaults: port 8080 on the loopback address, 16 connections
    // per address and 10 requests per second.
    QTest::newRow("defaults: loopback")
        << QString() << QString() << QString() << QString() << QStringLiteral("127.0.0.1:8080") << 16 << 10.0;
    QTest::newRow("the file's address") << QStringLiteral("0.0.0.0:80") << QString() << QString() << QString()
                                        << QStringLiteral("0.0.0.0:80") << 16 << 10.0;
    // Both places give a valid address, so the row shows which one wins. The IPv6 address keeps
    // its brackets when it is turned back into text.
    QTest::newRow("the command line first")
        << QStringLiteral("0.0.0.0:80") << QStringLiteral("[::1]:8443") << QString() << QString()
        << QStringLiteral("[::1]:8443") << 16 << 10.0;
    // Without brackets the last group of an IPv6 address cannot be told from a port: "::1:8080" is
    // itself a valid address. The numbers in this and the other refused rows are fillers that the
    // test never compares.
    QTest::newRow("IPv6 without brackets")
        << QString() << QStringLiteral("::1:8080") << QString() << QString() << QString() << 0 << 0.0;
    QTest::newRow("a name, not an address")
        << QString() << QStringLiteral("localhost:8080") << QString() << QString() << QString() << 0 << 0.0;
    QTest::newRow("no port") << QString() << QStringLiteral("127.0.0.1") << QString() << QString()
                             << QString() << 0 << 0.0;
    // One above 65535, the largest port there is.
    QTest::newRow("port too large") << QString() << QStringLiteral("127.0.0.1:65536") << QString()
                                    << QString() << QString() << 0 << 0.0;
    // A written 0 is a value of its own and must come through as 0; only an empty text brings the
    // defaults 16 and 10.
    QTest::newRow("limits of a reverse proxy")
        << QString() << QString() << QStringLiteral("0") << QStringLiteral("0")
        << QStringLiteral("127.0.0.1:8080") << 0 << 0.0;
    QTest::newRow("limits raised") << QString() << QString() << QStringLiteral("64") << QStringLiteral("100")
                                   << QStringLiteral("127.0.0.1:8080") << 64 << 100.0;
    QTest::newRow("limit not a number")
        << QString() << QString() << QStringLiteral("-1") << QString() << QString() << 0 << 0.0;
    QTest::newRow("limit too large") << QString() << QString() << QString() << QStringLiteral("1000000")
                                     << QString() << 0 << 0.0;
}

void TestServingSettings::optionsFromTheFileAndTheCommandLine()
{
    QFETCH(QString, listenLine);
    QFETCH(QString, listenArgument);
    QFETCH(QString, perAddress);
    QFETCH(QString, perSecond);
    QFETCH(QString, listening);
    QFETCH(int, connections);
    QFETCH(double, requests);
    // The settings are filled by hand instead of being read from a folder, so this test covers
    // only what serverOptions makes of the texts. They are still unparsed here, which is why a
    // limit such as "-1" can be put in and has to be refused there.
    ServingSettings settings;
    settings.listen = listenLine;
    settings.connectionsPerAddress = perAddress;
    settings.requestsPerSecond = perSecond;
    QString error;
    const std::optional<ServerOptions> options = serverOptions(settings, listenArgument, &error);
    // A refusal must come with a message, whatever its wording. The return keeps the checks below
    // from looking into options that do not exist.
    if (listening.isEmpty()) {
        QVERIFY(!options);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->listen.text(), listening);
    // QCOMPARE wants the same type on both sides, hence the cast to the column's int.
    QCOMPARE(int(options->limits.connectionsPerAddress), connections);
    QCOMPARE(options->limits.requestsPerSecond, requests);
    QVERIFY(options->certificate.isEmpty());
}

// Threads and niceness are judged apart: a refused THREADS still leaves the niceness at 10, and a
// refused NICENESS leaves the threads at 0. Each bad row therefore has -1 in one column only.
void TestServingSettings::shareOfTheProcessors_data()
{
    QTest::addColumn<QByteArray>("lines"); // of the section CATALOGUE
    QTest::addColumn<int>("threads");      // -1 where refused; 0: as many as the processors
    QTest::addColumn<int>("niceness");     // -1 where refused

    QTest::newRow("defaults") << QByteArray() << 0 << 10;
    QTest::newRow("the owner's share") << QByteArray("THREADS=2\r\nNICENESS=15\r\n") << 2 << 15;
    QTest::newRow("the bounds") << QByteArray("THREADS=16\r\nNICENESS=19\r\n") << 16 << 19;
    // A written 0 is refused although 0 is what the options hold when THREADS is not set: the
    // owner has to leave the line out to get the default.
    QTest::newRow("no thread") << QByteArray("THREADS=0\r\n") << -1 << 10;
    QTest::newRow("too many threads") << QByteArray("THREADS=17\r\n") << -1 << 10;
    QTest::newRow("threads not a number") << QByteArray("THREADS=two\r\n") << -1 << 10;
    // Before the counters, never: the catalogue yields to them at least as much as by default.
    QTest::newRow("a niceness before the counters'") << QByteArray("NICENESS=0\r\n") << 0 << -1;
    QTest::newRow("a niceness beyond the least") << QByteArray("NICENESS=20\r\n") << 0 << -1;
    QTest::newRow("a niceness below zero") << QByteArray("NICENESS=-5\r\n") << 0 << -1;
}

// The catalogue's share of the processors, set by the owner in its settings: its threads that answer and
// their niceness.
void TestServingSettings::shareOfTheProcessors()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, threads);
    QFETCH(int, niceness);
    QTemporaryDir folder;
    // The lines under test come last and so fall into the section CATALOGUE. That section names no
    // DBASEPATH here, so the database is still taken from APATH.
    write(folder.filePath(QStringLiteral("Quellbar.INI")),
          "[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\n" + lines);
    write(folder.filePath(QStringLiteral("KZ4.db")), QByteArray());
    QString error;
    const std::optional<ServingSettings> settings = ServingSettings::read(folder.path(), &error);
    // Reading succeeds even in the rows with bad numbers; they are refused only when serverOptions
    // or servingNiceness turns the text into a number.
    QVERIFY2(settings, qPrintable(error));
    const std::optional<ServerOptions> options = serverOptions(*settings, QString(), &error);
    QCOMPARE(options ? options->threads : -1, threads);
    // Checked before servingNiceness is called, because that call is given the same error text and
    // may replace this message.
    QVERIFY(options || error.startsWith(QStringLiteral("THREADS takes a whole number from 1 to 16")));
    const std::optional<int> nice = servingNiceness(*settings, &error);
    QCOMPARE(nice.value_or(-1), niceness);
    QVERIFY(nice || error == QStringLiteral("NICENESS takes a whole number from 10 to 19."));
}

void TestServingSettings::memoryOfTheAnswersKept_data()
{
    QTest::addColumn<QByteArray>("lines"); // of the section CATALOGUE
    QTest::addColumn<int>("megabytes");    // -1 where refused

    QTest::newRow("default") << QByteArray() << 32;
    QTest::newRow("set") << QByteArray("ANSWERMEMORY=40\r\n") << 40;
    QTest::newRow("none kept") << QByteArray("ANSWERMEMORY=0\r\n") << 0;
    QTest::newRow("the most") << QByteArray("ANSWERMEMORY=64\r\n") << 64;
    QTest::newRow("beyond the most") << QByteArray("ANSWERMEMORY=65\r\n") << -1;
    QTest::newRow("below zero") << QByteArray("ANSWERMEMORY=-1\r\n") << -1;
    // The text has to be a number as a whole: "16MB" is refused and not read as 16.
    QTest::newRow("not a number") << QByteArray("ANSWERMEMORY=16MB\r\n") << -1;
}

// The memory of the answers the catalogue keeps until the database changes, set by the owner in megabytes.
void TestServingSettings::memoryOfTheAnswersKept()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, megabytes);
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("Quellbar.INI")),
          "[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\n" + lines);
    write(folder.filePath(QStringLiteral("KZ4.db")), QByteArray());
    QString error;
    const std::optional<ServingSettings> settings = ServingSettings::read(folder.path(), &error);
    QVERIFY2(settings, qPrintable(error));
    const std::optional<ServerOptions> options = serverOptions(*settings, QString(), &error);
    // The options hold bytes while the setting is in megabytes: 40 becomes 40 << 20 = 41943040. A
    // refusal stays a plain -1 on both sides and is never shifted.
    QCOMPARE(options ? qint64(options->answerMemory) : -1, megabytes < 0 ? -1 : qint64(megabytes) << 20);
    QVERIFY(options ||
            error == QStringLiteral(
                         "ANSWERMEMORY takes a whole number of megabytes from 0 (no answer kept) to 64."));
}

void TestServingSettings::portOfTheMetrics_data()
{
    QTest::addColumn<QByteArray>("lines"); // of the section CATALOGUE
    QTest::addColumn<QString>("metrics");  // where /metrics has a port of its own; "" none, "-" refused

    QTest::newRow("default: the catalogue's port") << QByteArray() << QString();
    QTest::newRow("a port alone: loopback") << QByteArray("METRICSLISTEN=9180\r\n") << "127.0.0.1:9180";
    QTest::newRow("an address given") << QByteArray("METRICSLISTEN=[::1]:9180\r\n") << "[::1]:9180";
    QTest::newRow("the shop's network") << QByteArray("METRICSLISTEN=0.0.0.0:9180\r\n") << "0.0.0.0:9180";
    QTest::newRow("the catalogue's own port")
        << QByteArray("LISTEN=0.0.0.0:8081\r\nMETRICSLISTEN=127.0.0.1:8081\r\n") << "-";
    QTest::newRow("port 0") << QByteArray("METRICSLISTEN=0\r\n") << "-";
    QTest::newRow("a name") << QByteArray("METRICSLISTEN=localhost:9180\r\n") << "-";
    QTest::newRow("not a port") << QByteArray("METRICSLISTEN=metrics\r\n") << "-";
}

// /metrics on a port of its own, bound to the loopback address unless the owner names another.
void TestServingSettings::portOfTheMetrics()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, metrics);
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("Quellbar.INI")),
          "[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\n" + lines);
    write(folder.filePath(QStringLiteral("KZ4.db")), QByteArray());
    QString error;
    const std::optional<ServingSettings> settings = ServingSettings::read(folder.path(), &error);
    QVERIFY2(settings, qPrintable(error));
    const std::optional<ServerOptions> options = serverOptions(*settings, QString(), &error);
    if (metrics == QLatin1String("-")) {
        QVERIFY(!options);
        QVERIFY2(error.startsWith(QStringLiteral("METRICSLISTEN takes a port of its own")),
                 qPrintable(error));
        return;
    }
    QVERIFY2(options, qPrintable(error));
    // No port of its own and an empty text count as the same here, which is how the default row
    // can expect "".
    QCOMPARE(options->metricsListen ? options->metricsListen->text() : QString(), metrics);
}

// The contents are compared byte for byte and are no real PEM, so serverOptions is expected to
// hand the files on unparsed. The same settings are then changed step by step, each time spoiling
// only the key.
void TestServingSettings::certificateAndKeyAreRead()
{
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("cert.pem")), "CERTIFICATE");
    write(folder.filePath(QStringLiteral("key.pem")), "KEY");
    ServingSettings settings;
    settings.certificateFile = folder.filePath(QStringLiteral("cert.pem"));
    settings.privateKeyFile = folder.filePath(QStringLiteral("key.pem"));
    QString error;
    std::optional<ServerOptions> options = serverOptions(settings, {}, &error);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->certificate, QByteArray("CERTIFICATE"));
    QCOMPARE(options->privateKey, QByteArray("KEY"));

    // A certificate without its key is refused rather than ignored, and the message names both
    // settings.
    settings.privateKeyFile.clear();
    QVERIFY(!serverOptions(settings, {}, &error));
    QVERIFY(error.contains(QStringLiteral("both CERTIFICATE and PRIVATEKEY")));
    // Now both settings are given but the key's file does not exist; the message must name that
    // file, so the owner can tell which of the two could not be read.
    settings.privateKeyFile = folder.filePath(QStringLiteral("missing.pem"));
    QVERIFY(!serverOptions(settings, {}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read ")) &&
                 error.contains(QStringLiteral("missing.pem")),
             qPrintable(error));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestServingSettings)
#include "tst_servingsettings.moc"
