// A shop moved whole from its embedded database to the shop's server and back (ShopMove): every table, row
// and value, to the byte; the checks that hold each table on both sides; and the moves refused in words with
// nothing written, the file left as it was.

#include "FarServer.h"
#include "MovedShop.h"
#include "OwnServer.h"
#include "ProfileFile.h"
#include "ProgramState.h"
#include "RawSession.h"
#include "ReferenceShop.h"
#include "SchemaDescription.h"
#include "ShopMove.h"
#include "ShopTables.h"
#include "TestAuthority.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/SchemaBuilder.h"
#include "startup/SettingsFile.h"
#include "startup/ShopUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace
{

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// The files of the folder with their hashes: what a refused move must leave as it was.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        state.insert(entry.fileName(), fileHash(entry.filePath()));
    return state;
}

// A shop of this version in the embedded database KZ4.db of the folder, as the first start leaves it, with
// the rows `fill` adds through a session of the driver alone (values bound as given, a text's trailing
// blanks and all).
QString makeFileShop(const QString& folder, const std::function<void(RawSession&)>& fill = {})
{
    const QString file = QDir(folder).filePath(QStringLiteral("KZ4.db"));
    {
        const std::unique_ptr<Connection> shop = Connection::open(ConnectionSettings::embedded(file));
        buildSchema(*shop);
        insertDefaultControlRow(*shop);
        createAdminUser(*shop, QStringLiteral("SECRET"));
    }
    if (fill) {
        RawSession session(ConnectionSettings::embedded(file));
        fill(session);
    }
    return file;
}

ShopMove::Server freshServer(const QString& folder)
{
    return MovedShop::serverOf(TestDatabase::freshSettings(Backend::Postgres, folder));
}

QStringList tablesOf(const ConnectionSettings& database)
{
    QStringList names;
    for (const ShopTable& table : ShopTables::read(*Connection::open(database)))
        names << table.name;
    return names;
}

// Texts as a shop holds them: quotes of every kind, right-to-left marks, markup, characters outside the
// basic plane, the characters COPY escapes and control characters, trailing blanks, an empty text beside a
// null.
const QStringList Texts = {QStringLiteral("O'Brien `the` \"second\""),
                           QStringLiteral("\u200Fمتجر الأفلام\u200F Main Road"),
                           QStringLiteral("<b>Bold &amp; <i>markup</i></b>"),
                           QStringLiteral("tab\there, back\\slash \\N \\t, controls \b\f\v\x01"),
                           QStringLiteral("line one\r\nline two\nthree\rfour"),
                           QStringLiteral("trailing blanks   "),
                           QStringLiteral("ünïcödé 例え 🎬"),
                           QString(QLatin1String(""))};

void fillTrickyValues(RawSession& s)
{
    const QString member =
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FADDR2, FADDR3, FADDR4, FADDR5, "
                       "FREMARKS, FEMAIL, "
                       "FPHONER, FDEPOSIT, FDOM, FDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)");
    s.exec(member, {QStringLiteral("0001"), Texts[0], Texts[1], Texts[2], Texts[3], Texts[4], Texts[5],
                    Texts[6], Texts[7], 12345678.9, QStringLiteral("2024-02-29 13:45:07"),
                    QStringLiteral("2024-03-01 00:00:00")});
    // Amounts to the paisa, and one computed by the database (0.1 + 0.2 is a little more than 0.30).
    s.exec(QStringLiteral(
        "INSERT INTO RECDETL (FRECNO, FCUSTCODE, FRECDATE, FAMOUNT, FDISCOUNT, FPAID, FBALANCE, FPAYABLE, "
        "FENTMODE) VALUES ('00001', '0001', '2024-03-04 00:00:00', 0.05, -0.05, 0.1 + 0.2, 1234.5, "
        "9999999999.99, 'D')"));
    // A return date written without its time, which the program reads as midnight.
    s.exec(QStringLiteral("INSERT INTO CIRCULATE (FCUSTCODE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, FREMARKS) "
                          "VALUES ('0001', 'D0001', '2024-03-01 10:00:00', '2024-03-05', 7, 12, ?)"),
           {Texts[4]});
    s.exec(QStringLiteral("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIANAME, FSTATUS) "
                          "VALUES (42, '2024-03-02 00:00:00', '0001', ?, 'W')"),
           {Texts[1]});
    s.exec(QStringLiteral("UPDATE CONTROL SET FDOCNO = '000042', FRECNO = '00001', FUNIVNAME = ?"),
           {Texts[0]});
}

// Every stored value of the embedded database, each with its storage class, in a fixed order.
QStringList storedValues(const QString& file)
{
    RawSession s(ConnectionSettings::embedded(file));
    QStringList values;
    for (const ShopTable& table : ShopTables::read(*Connection::open(ConnectionSettings::embedded(file)))) {
        for (const ColumnDef& column : table.columns) {
            // Names read from the database's own catalogue, in a test.
            values << table.name + QLatin1Char('.') + column.name + QLatin1Char(' ') +
                          s.exec(
                               QStringLiteral("SELECT group_concat(typeof(%1) || ':' || quote(%1), '|') FROM "
                                              "(SELECT %1 FROM %2 ORDER BY quote(%1))")
                                   .arg(column.name, table.name))
                              .toString();
        }
    }
    return values;
}

// The words of a refusal with the file, the server and the program's version put in.
QString filled(QString words, const QString& file, const ShopMove::Server& server)
{
    return words.replace(QLatin1String("{version}"), programVersionText())
        .replace(QLatin1String("{file}"), file)
        .replace(QLatin1String("{server}"), server.name);
}

} // namespace

class tst_shopmove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("A move needs the test server (KZ4_TEST_PG_SERVER).");
    }

    // Texts, amounts, dates and nulls arrive on the server as they left the file, and back in a new file
    // exactly as the first held them; the file moved keeps its bytes under its new name, the settings file
    // names the server and keeps its other lines.
    void valuesArriveAsTheyAre()
    {
        TestEnv env;
        const QString file = makeFileShop(env.folder(), fillTrickyValues);
        ProfileFile(QDir(env.folder()).filePath(QStringLiteral("Quellbar.INI")))
            .write(QStringLiteral("APATH"), QStringLiteral("DOSPRINTER"), QStringLiteral("dotmatrix"));
        // Read as a counter reads it (its closing analyses the tables it read), then its bytes taken.
        const QStringList stored = storedValues(file);
        const QByteArray fileBytes = fileHash(file);
        const ShopMove::Server server = freshServer(env.folder());

        QStringList steps;
        const ShopMove::Moved moved =
            ShopMove::toServer(file, server, [&](const QString& step, qint64 done, qint64 total) {
                if (steps.isEmpty() || steps.last() != step)
                    steps << step;
                return done <= total;
            });

        // The file, as it was, under its new name; nothing else left beside it.
        QCOMPARE(moved.keptFile, QDir(env.folder()).filePath(QStringLiteral("KZ4-moved-15032024.db")));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileHash(moved.keptFile), fileBytes);
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("KZ4*")}, QDir::Files),
                 QStringList{QStringLiteral("KZ4-moved-15032024.db")});
        const ProfileFile settings(moved.settingsFile);
        QCOMPARE(settings.read("APATH", "DBASEPATH"), QStringLiteral("SQLSRVR"));
        QCOMPARE(settings.read("APATH", "SERVERNAME"), server.name);
        QCOMPARE(settings.read("APATH", "PASSWORD"), server.password);
        QCOMPARE(settings.read("APATH", "DOSPRINTER"), QStringLiteral("dotmatrix"));
        QVERIFY(steps.contains(QStringLiteral("copying the table MASCUST")));
        QVERIFY(steps.contains(QStringLiteral("checking the table RECDETL")));
        QVERIFY(steps.contains(QStringLiteral("making the index IX_RECDETL_UNPAID of the table RECDETL")));
        QCOMPARE(steps.last(), QStringLiteral("committing the move"));

        // On the server, as the program reads it and as the server holds it.
        const std::unique_ptr<Connection> onServer = Connection::open(server.settings());
        const Recordset member = onServer->query(
            "SELECT FCUSTNAME, FADDR1, FADDR2, FADDR3, FADDR4, FADDR5, FREMARKS, FEMAIL, FPHONER, FDEPOSIT, "
            "FDOM, FDATE FROM MASCUST");
        for (int i = 0; i < Texts.size(); ++i)
            QCOMPARE(member.value(i).toString(), Texts[i]);
        QVERIFY(!member.value(7).isNull()); // the empty text stays a text
        QVERIFY(member.value(8).isNull());
        QCOMPARE(Money::fromVariant(member.value(9)), Money::fromPaise(1234567890));
        QCOMPARE(member.value(10).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
        QCOMPARE(member.value(11).toDate(), QDate(2024, 3, 1));
        const Recordset amounts =
            onServer->query("SELECT CAST(FAMOUNT AS VARCHAR(20)), CAST(FDISCOUNT AS VARCHAR(20)), CAST(FPAID "
                            "AS VARCHAR(20)), "
                            "CAST(FBALANCE AS VARCHAR(20)), CAST(FPAYABLE AS VARCHAR(20)) FROM RECDETL");
        QStringList amountTexts;
        for (int i = 0; i < amounts.fieldCount(); ++i)
            amountTexts << amounts.value(i).toString();
        QCOMPARE(amountTexts, (QStringList{"0.05", "-0.05", "0.30", "1234.50", "9999999999.99"}));
        QCOMPARE(onServer->scalar("SELECT FUNIVNAME FROM CONTROL").toString(), Texts[0]);
        QCOMPARE(onServer->scalar("SELECT FVERSION FROM CONTROL").toString(), programVersionText());

        QCOMPARE(onServer->query("SELECT FDOR FROM CIRCULATE").value(0).toDateTime(),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

        // Back into a new file: every value as the first file held it, but the amount the database had
        // computed, kept to the paisa, and the date written without its time, in the program's own form.
        const QString back = QDir(env.folder()).filePath(QStringLiteral("back.db"));
        ShopMove::toFile(server, back);
        QCOMPARE(QFileInfo(back).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QStringList expected = stored;
        QStringList arrived = storedValues(back);
        const auto rewritten = [](const QString& line) {
            return line.startsWith(QLatin1String("RECDETL.FPAID ")) ||
                   line.startsWith(QLatin1String("CIRCULATE.FDOR "));
        };
        QCOMPARE(arrived.filter(QRegularExpression(QStringLiteral("^(RECDETL.FPAID|CIRCULATE.FDOR) "))),
                 (QStringList{QStringLiteral("CIRCULATE.FDOR text:'2024-03-05 00:00:00'"),
                              QStringLiteral("RECDETL.FPAID real:0.3")}));
        expected.removeIf(rewritten);
        arrived.removeIf(rewritten);
        QCOMPARE(arrived, expected);
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("back.db*")}, QDir::Files),
                 QStringList{QStringLiteral("back.db")});
    }

    // Every reference shop (the earlier versions' shops, upgraded first) there and back: from the embedded
    // database to the server and into a file again, and from the server to a file and onto a server again;
    // each table's rows at every step as they were, the schema the builder's.
    void referenceShopsThereAndBack_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("shop");
        for (Backend b : {Backend::Sqlite, Backend::Postgres}) {
            for (const QString& shop : ReferenceShop::names())
                QTest::newRow(qPrintable(QString::fromLatin1(TestDatabase::backendName(b)) + ':' + shop))
                    << b << shop;
        }
    }
    void referenceShopsThereAndBack()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, shop);
        TestEnv env;
        const ConnectionSettings first = TestDatabase::freshSettings(backend, env.folder());
        ReferenceShop::load(shop, first);
        QMap<QString, QStringList> columns;
        QMap<QString, QByteArray> rows;
        QMap<QString, QByteArray> exactRows;
        QString schema;
        {
            const std::unique_ptr<Connection> connection = Connection::open(first);
            QCOMPARE(ShopUpgrade::run(*connection, {}).outcome, ShopUpgrade::Outcome::Upgraded);
            columns = ReferenceShop::columnsOfTables(*connection);
            rows = MovedShop::comparableRows(*connection, columns);
            exactRows = ReferenceShop::rowChecksums(*connection, columns);
            schema = describeSchema(*connection);
        }
        const auto holdsTheShop = [&](const ConnectionSettings& database, bool sameBackend) {
            const std::unique_ptr<Connection> connection = Connection::open(database);
            QCOMPARE(ReferenceShop::columnsOfTables(*connection).keys(), columns.keys());
            QCOMPARE(MovedShop::comparableRows(*connection, columns), rows);
            if (sameBackend) {
                QCOMPARE(ReferenceShop::rowChecksums(*connection, columns), exactRows);
                QCOMPARE(schemaDifference(schema, describeSchema(*connection)), QString());
            }
        };
        if (backend == Backend::Sqlite) {
            const ShopMove::Server server = freshServer(env.folder());
            ShopMove::toServer(first.sqliteFile, server);
            holdsTheShop(server.settings(), false);
            const QString back = QDir(env.folder()).filePath(QStringLiteral("back.db"));
            ShopMove::toFile(server, back);
            holdsTheShop(ConnectionSettings::embedded(back), true);
        } else {
            const QString file = QDir(env.folder()).filePath(QStringLiteral("KZ4.db"));
            ShopMove::toFile(MovedShop::serverOf(first), file);
            holdsTheShop(ConnectionSettings::embedded(file), false);
            const ShopMove::Server again = freshServer(env.folder());
            ShopMove::toServer(file, again);
            holdsTheShop(again.settings(), true);
        }
    }

    // Moves refused in words: nothing is written on the server, the file and its folder stay as they were.
    void refusedWithNothingWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a file of an earlier version")
            << "older"
            << "is of version 1.3.0 and this program of version {version}: upgrade it first, by starting "
               "this program on it. Nothing was moved.";
        QTest::newRow("a file of a later version") << "newer"
                                                   << "is of version 9.0, newer than this program (version "
                                                      "{version}): move it with the program of its version.";
        QTest::newRow("no database") << "garbage"
                                     << "is damaged: ";
        QTest::newRow("a damaged page") << "damaged"
                                        << "is damaged: ";
        QTest::newRow("another program's database") << "foreign"
                                                    << "is no shop's database of this program.";
        QTest::newRow("a table of no shop") << "extra table"
                                            << "The table FOO of {file} is none of this program's tables.";
        QTest::newRow("the server's shop not empty")
            << "not empty"
            << "is not empty: its table CONTROL holds rows. A shop moves only into an empty "
               "database. Nothing was moved.";
        QTest::newRow("a wrong password") << "password"
                                          << "refused the login \"SA\" with the password given.";
        QTest::newRow("a date the server does not take")
            << "no date"
            << "The move stopped while copying the table CIRCULATE: invalid input syntax for type timestamp: "
               "\"not a date\"";
        // The server changes what it is given (a trigger of its own): the checks see it.
        QTest::newRow("a value changed on its way")
            << "changed"
            << "The table CIRCULATE in the server {server} does not hold what it holds in {file}: the values "
               "of the column FREMARKS. Nothing was moved.";
        QTest::newRow("cancelled") << "cancel"
                                   << "The move was cancelled. Nothing was moved.";
        QTest::newRow("a server another authority vouches for") << "other authority"
                                                                << "The server {server} cannot be reached: ";
    }
    void refusedWithNothingWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        TestEnv env;
        const QString file = makeFileShop(env.folder(), [&](RawSession& s) {
            s.exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
            if (kind == QLatin1String("older") || kind == QLatin1String("newer"))
                s.exec(QStringLiteral("UPDATE CONTROL SET FVERSION = ?"),
                       {kind == QLatin1String("older") ? "1.3.0" : "9.0"});
            if (kind == QLatin1String("extra table"))
                s.exec(QStringLiteral("CREATE TABLE FOO (FBAR VARCHAR(10))"));
            if (kind == QLatin1String("no date"))
                s.exec(
                    QStringLiteral("INSERT INTO CIRCULATE (FCUSTCODE, FDOI) VALUES ('0001', 'not a date')"));
            if (kind == QLatin1String("changed"))
                s.exec(QStringLiteral(
                    "INSERT INTO CIRCULATE (FCUSTCODE, FREMARKS) VALUES ('0001', 'kept aside')"));
        });
        if (kind == QLatin1String("garbage") || kind == QLatin1String("foreign")) {
            QFile::remove(file);
            if (kind == QLatin1String("garbage")) {
                QFile garbage(file);
                QVERIFY(garbage.open(QIODevice::WriteOnly));
                garbage.write(QByteArray(8192, 'x'));
            } else {
                RawSession(ConnectionSettings::embedded(file))
                    .exec(QStringLiteral("CREATE TABLE FOO (A TEXT)"));
            }
        }
        if (kind == QLatin1String("damaged")) {
            // A page of a table in the middle of the file overwritten.
            QFile pages(file);
            QVERIFY(pages.open(QIODevice::ReadWrite));
            QVERIFY(pages.size() > 8 * 4096);
            pages.seek(pages.size() / 2 / 4096 * 4096);
            pages.write(QByteArray(4096, '\x5a'));
        }
        ShopMove::Server server = freshServer(env.folder());
        if (kind == QLatin1String("not empty") || kind == QLatin1String("changed")) {
            const std::unique_ptr<Connection> other = Connection::open(server.settings());
            buildSchema(*other);
            if (kind == QLatin1String("not empty"))
                insertDefaultControlRow(*other);
            else {
                other->execute(QStringLiteral("CREATE FUNCTION upper_remarks() RETURNS trigger AS $$ BEGIN "
                                              "NEW.fremarks := upper(NEW.fremarks); "
                                              "RETURN NEW; END $$ LANGUAGE plpgsql"));
                other->execute(QStringLiteral("CREATE TRIGGER upper_remarks BEFORE INSERT ON circulate "
                                              "FOR EACH ROW EXECUTE FUNCTION upper_remarks()"));
            }
        }
        if (kind == QLatin1String("other authority")) {
            server.authority = QDir(env.folder()).filePath(QStringLiteral("Other.pem"));
            QVERIFY(TestAuthority::makeOther(server.authority));
        }
        ConnectionSettings database = server.settings();
        database.serverAuthority.clear(); // read by the test as the suite reaches its server
        if (kind == QLatin1String("password"))
            server.password += QLatin1Char('x');
        const QStringList serverTables = tablesOf(database);
        const QMap<QString, QByteArray> folder = folderState(env.folder());

        int calls = 0;
        const QString refusal = [&] {
            try {
                ShopMove::toServer(file, server, [&](const QString& step, qint64, qint64) {
                    return kind != QLatin1String("cancel") || !step.startsWith(QLatin1String("copying")) ||
                           ++calls < 2;
                });
            } catch (const ShopMove::Refusal& e) {
                return e.text();
            }
            return QStringLiteral("moved");
        }();
        const QString expected = filled(words, file, server);
        QVERIFY2(refusal.contains(expected), qPrintable(refusal));
        QVERIFY2(refusal.endsWith(QLatin1String("Nothing was moved.")) ||
                     refusal.endsWith(QStringLiteral("The shop's database %1 is as it was.").arg(file)),
                 qPrintable(refusal));
        QCOMPARE(folderState(env.folder()), folder);
        QCOMPARE(tablesOf(database), serverTables);
    }

    // Another counter holding the file open (another process, its connection idle): refused at once,
    // nothing written; once it has closed the file, the move goes through.
    void refusedWhileAnotherCounterHasTheFileOpen()
    {
        TestEnv env;
        const QString file = makeFileShop(env.folder());
        const ShopMove::Server server = freshServer(env.folder());
        QProcess counter;
        counter.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sqlite3, sys\n"
                                      "c = sqlite3.connect(sys.argv[1])\n"
                                      "c.execute('SELECT COUNT(*) FROM CONTROL').fetchall()\n"
                                      "print('open', flush=True)\n"
                                      "sys.stdin.read()\n"),
                       file});
        QVERIFY(counter.waitForReadyRead(20000));
        QCOMPARE(counter.readLine().trimmed(), QByteArray("open"));
        const QMap<QString, QByteArray> folder = folderState(env.folder());
        QElapsedTimer clock;
        clock.start();
        try {
            ShopMove::toServer(file, server);
            QFAIL("moved while another counter had the file open");
        } catch (const ShopMove::Refusal& e) {
            QCOMPARE(e.text(), QStringLiteral("Another counter has %1 open. Close the program on every other "
                                              "counter and try again. Nothing was moved.")
                                   .arg(file));
        }
        QVERIFY(clock.elapsed() < 5000); // not the lock's wait
        QCOMPARE(folderState(env.folder()), folder);
        QCOMPARE(tablesOf(server.settings()), QStringList());
        counter.closeWriteChannel();
        QVERIFY(counter.waitForFinished(20000));
        ShopMove::toServer(file, server);
        QVERIFY(tablesOf(server.settings()).contains(QStringLiteral("MASCUST")));
    }

    // The server stopped while the rows are on their way (a server of the test's own): the server's shop is
    // empty again once it is back, the file and its folder as they were, and that is said in words.
    void serverDroppedHalfway()
    {
        OwnServer own;
        if (!own.started())
            QSKIP("No server of the test's own could be made.");
        TestEnv env;
        const QString file = makeFileShop(env.folder(), [](RawSession& s) {
            s.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                "INSERT INTO CIRCULATE (FCUSTCODE, FMEDIACODE, FDOI, FRENT) "
                "SELECT printf('%04d', i % 500), printf('D%05d', i), '2024-03-01 00:00:00', "
                "i % 40 FROM n"));
        });
        const ShopMove::Server server = MovedShop::serverOf(own.freshDatabase());
        const QMap<QString, QByteArray> folder = folderState(env.folder());
        bool halted = false;
        QString refusal;
        try {
            ShopMove::toServer(file, server, [&](const QString& step, qint64 done, qint64) {
                if (!halted && step == QLatin1String("copying the table CIRCULATE") && done > 0)
                    halted = own.halt();
                return true;
            });
        } catch (const ShopMove::Refusal& e) {
            refusal = e.text();
        }
        QVERIFY(halted);
        QVERIFY(own.resume());
        QCOMPARE(refusal, QStringLiteral("The connection to the server %1 was lost while copying the table "
                                         "CIRCULATE. Nothing was moved. The shop's database %2 is as it was.")
                              .arg(server.name, file));
        QCOMPARE(folderState(env.folder()), folder);
        QCOMPARE(tablesOf(server.settings()), QStringList());
    }

    // The line drops as the commit's answer comes back: the server is asked on a new session, finds the
    // move stored, and the move ends as one answered: the settings file names the server, the file is kept
    // under its new name, the shop whole on the server.
    void commitsAnswerLostOnTheLine()
    {
        TestEnv env;
        const QString file = makeFileShop(env.folder());
        const QByteArray bytes = fileHash(file);
        FarServer far;
        const ShopMove::Server server = MovedShop::serverOf(far.freshDatabase());
        const ShopMove::Moved moved =
            ShopMove::toServer(file, server, [&](const QString& step, qint64, qint64) {
                if (step == QLatin1String("committing the move"))
                    far.relay().cutAt(1, DelayRelay::Cut::BeforeAnswer);
                return true;
            });
        QVERIFY(far.relay().cutDone());
        QCOMPARE(fileHash(moved.keptFile), bytes);
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(ProfileFile(moved.settingsFile).read("APATH", "SERVERNAME"), server.name);
        QVERIFY(tablesOf(server.settings()).contains(QStringLiteral("MASCUST")));
        QCOMPARE(Connection::open(server.settings())
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER"))
                     .toInt(),
                 1);
    }

    // A counter moved to a server it verified with the shop's authority goes on verifying it: its settings
    // name a copy of the authority's file beside them, readable by its owner only, unless they name one of
    // their own already.
    void theCounterGoesOnVerifyingItsServer_data()
    {
        QTest::addColumn<QString>("named");
        QTest::newRow("none named: a copy beside them") << QString();
        QTest::newRow("their own kept") << "Shop.pem";
    }
    void theCounterGoesOnVerifyingItsServer()
    {
        QFETCH(QString, named);
        if (TestAuthority::serverAuthority().isEmpty())
            QSKIP("The test server has no certificate authority.");
        TestEnv env;
        const QString file = makeFileShop(env.folder());
        const ProfileFile settingsFile(QDir(env.folder()).filePath(QStringLiteral("Quellbar.INI")));
        if (!named.isEmpty())
            QVERIFY(settingsFile.write(QStringLiteral("APATH"), QStringLiteral("SERVERCA"), named));
        ShopMove::Server server = freshServer(env.folder());
        server.authority = TestAuthority::serverAuthority();

        const ShopMove::Moved moved = ShopMove::toServer(file, server);
        const QString copy = QDir(env.folder()).filePath(QStringLiteral("ServerCA.pem"));
        if (!named.isEmpty()) {
            QCOMPARE(ProfileFile(moved.settingsFile).read("APATH", "SERVERCA"), named);
            QVERIFY(!QFileInfo::exists(copy));
            return;
        }
        QCOMPARE(ProfileFile(moved.settingsFile).read("APATH", "SERVERCA"), QStringLiteral("ServerCA.pem"));
        QCOMPARE(fileHash(copy), fileHash(server.authority));
        QCOMPARE(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The counter, started on what its settings say now, reaches its server verified.
        ConnectionSettings counter = server.settings();
        counter.serverAuthority = readSettings(moved.settingsFile).serverAuthority;
        QCOMPARE(counter.serverAuthority, copy);
        QCOMPARE(Connection::open(counter)->scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toInt(),
                 1);
    }

    // The way back refused: onto a file that is there, from a server that holds no shop or one of another
    // version; nothing is written.
    void savingRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("a file that is there") << "exists"
                                              << "The file {file} is there already: choose a new file. "
                                                 "Nothing was saved.";
        QTest::newRow("no shop on the server") << "empty"
                                               << "The server {server} holds no shop of this program. "
                                                  "Nothing was saved.";
        QTest::newRow("a shop of an earlier version")
            << "older"
            << "The shop's database on the server {server} is of version "
               "1.3.0 and this program of version {version}: upgrade it "
               "first";
    }
    void savingRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        TestEnv env;
        const ShopMove::Server server = freshServer(env.folder());
        if (kind != QLatin1String("empty")) {
            const std::unique_ptr<Connection> shop = Connection::open(server.settings());
            buildSchema(*shop);
            insertDefaultControlRow(*shop);
            if (kind == QLatin1String("older"))
                shop->execute(QStringLiteral("UPDATE CONTROL SET FVERSION = '1.3.0'"));
        }
        const QString file = QDir(env.folder()).filePath(QStringLiteral("saved.db"));
        if (kind == QLatin1String("exists")) {
            QFile there(file);
            QVERIFY(there.open(QIODevice::WriteOnly));
            there.write("kept");
        }
        const QMap<QString, QByteArray> folder = folderState(env.folder());
        try {
            ShopMove::toFile(server, file);
            QFAIL("saved");
        } catch (const ShopMove::Refusal& e) {
            QVERIFY2(e.text().startsWith(filled(words, file, server)), qPrintable(e.text()));
        }
        QCOMPARE(folderState(env.folder()), folder);
    }
};

QTEST_MAIN(tst_shopmove)
#include "tst_shopmove.moc"
