#include "Clock.h"
#include "DatabaseBackup.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "ReferenceShop.h"
#include "SchemaDescription.h"
#include "StartupSequence.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "mainwindow/BackupFile.h"
#include "startup/SchemaUpgrade.h"
#include "startup/ShopUpgrade.h"
#include "startup/StartupChecks.h"
#include "startup/StartupHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <atomic>

// Every reference shop (the databases earlier versions made, tests/reference-shops) is upgraded by today's
// program on both backends: a backup first, then every change in one transaction; every stored row stays as
// it was; a failure anywhere leaves the shop as it was and says what failed and where the backup is.
namespace
{

const QString Restart = QStringLiteral("Database modified successfully. Restart the Application");

// The schema recorded for the program's version, without its comment lines.
QString recordedSchema()
{
    QFile file(QStringLiteral(KZ_TESTS_DIR "/shell/schema/") + programVersionText() +
               QStringLiteral(".schema"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no recorded schema: ") + file.fileName();
    QStringList kept;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// A reference shop in a database of its own, with what it held before the upgrade.
struct Shop {
    Shop(Backend backend, const QString& name, TestEnv& env)
        : settings(TestDatabase::freshSettings(backend, env.folder())), name(name)
    {
        ReferenceShop::load(name, settings);
        connection = Connection::open(settings);
        columns = ReferenceShop::columnsOfTables(*connection);
        columns["CONTROL"].removeAll("FVERSION"); // the one value an upgrade writes
        rows = ReferenceShop::rowChecksums(*connection, columns);
        schema = describeSchema(*connection);
    }
    QString version() const { return ReferenceShop::versionOf(name); }
    QString storedVersion()
    {
        return connection->scalar(QStringLiteral("SELECT FVERSION FROM CONTROL")).toString();
    }
    // The tables whose rows are no longer what they were.
    QStringList changedTables()
    {
        const QMap<QString, QByteArray> now = ReferenceShop::rowChecksums(*connection, columns);
        QStringList changed;
        for (auto t = rows.begin(); t != rows.end(); ++t) {
            if (now.value(t.key()) != t.value())
                changed << t.key();
        }
        return changed;
    }
    QString backupFile() const { return UpgradeBackupFilePath(version(), Clock::today()); }

    ConnectionSettings settings;
    QString name;
    std::unique_ptr<Connection> connection;
    QMap<QString, QStringList> columns;
    QMap<QString, QByteArray> rows;
    QString schema;
};

void addShopRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QString>("shop");
    for (Backend b : TestDatabase::availableBackends()) {
        for (const QString& shop : ReferenceShop::names())
            QTest::newRow(qPrintable(QString::fromLatin1(TestDatabase::backendName(b)) + ':' + shop))
                << b << shop;
    }
}

} // namespace

class tst_upgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { StartupHooks::reset(); }

    void referenceShopsAreKept()
    {
        // At least the three shops of the history before versions followed the tables, one of 1.2.0, one of
        // 1.3.0 and one of 1.6.0; the oldest has no FLOGGED, the column whose absence stopped the general
        // SMS.
        const QStringList shops = ReferenceShop::names();
        QVERIFY2(shops.size() >= 6, qPrintable(shops.join(", ")));
        {
            TestEnv env;
            Shop oldest(Backend::Sqlite, shops.first(), env);
            QCOMPARE(oldest.version(), QStringLiteral("1.1.1"));
            QVERIFY(!oldest.columns.value("TMPSENDSMS").contains("FLOGGED"));
        }
        // The last shop of 1.2.0, the version before the reservations.
        {
            TestEnv env;
            Shop before(Backend::Sqlite, shops.at(shops.size() - 3), env);
            QCOMPARE(before.version(), QStringLiteral("1.2.0"));
            QVERIFY(before.columns.value("TMPSENDSMS").contains("FLOGGED"));
            QVERIFY(!before.columns.contains("RESERVE"));
            QVERIFY(!before.columns.value("CONTROL").contains("FRESLIMIT"));
        }
        // The last shop of 1.3.0, the version before the web catalogue's views and index.
        {
            TestEnv env;
            Shop catalogueless(Backend::Sqlite, shops.at(shops.size() - 2), env);
            QCOMPARE(catalogueless.version(), QStringLiteral("1.3.0"));
            QVERIFY(catalogueless.columns.contains("RESERVE"));
            QVERIFY(catalogueless.columns.value("CONTROL").contains("FRESLIMIT"));
            QVERIFY(catalogueless.connection
                        ->query(catalogueless.connection->dialect().tableExists(), {"WEBDISCV"})
                        .isEmpty());
        }
        // The newest: the last shop of 1.6.0, the version before the wrong passwords at the sign-in were
        // kept.
        TestEnv env;
        Shop newest(Backend::Sqlite, shops.last(), env);
        QCOMPARE(newest.version(), QStringLiteral("1.6.0"));
        QVERIFY(
            !newest.connection->query(newest.connection->dialect().tableExists(), {"WEBDISCV"}).isEmpty());
        QVERIFY(!newest.columns.contains("SIGNINFAIL"));
    }

    // While it runs, the upgrade tells its steps in words, the backup first (with the file it writes), then
    // the tables and the indexes; and the backup's bytes as they are written, of a size known beforehand
    // on the embedded database (its pages in use), which the copy reaches.
    void upgradeTellsItsProgress_data() { TestDatabase::addBackendRows(); }
    void upgradeTellsItsProgress()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        Shop s(backend, ReferenceShop::names().last(), env);
        QStringList steps;
        QList<std::pair<qint64, qint64>> bytes;
        const ShopUpgrade::Progress progress{[&](const QString& words) { steps << words; },
                                             [&](qint64 written, qint64 expected) {
                                                 bytes.append({written, expected});
                                             }};
        const ShopUpgrade::Result result = ShopUpgrade::run(*s.connection, {}, progress);
        QCOMPARE(result.outcome, ShopUpgrade::Outcome::Upgraded);

        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first(), QStringLiteral("backing up the database into ") + s.backupFile());
        QVERIFY(steps.contains(QStringLiteral("upgrading the table TMPSENDSMS")));
        QVERIFY(steps.contains(
            QStringLiteral("making the index IX_CIRCULATE_FEMPCODE_FDOI of the table CIRCULATE")));
        QCOMPARE(steps.last(), QStringLiteral("committing the upgrade"));
        QVERIFY(!bytes.isEmpty());
        if (backend == Backend::Sqlite) {
            const qint64 expected = bytes.last().second;
            QVERIFY(expected > 0);
            QCOMPARE(QFileInfo(s.backupFile()).size(), expected);
        }
        for (qsizetype i = 1; i < bytes.size(); ++i)
            QVERIFY(bytes[i].first >= bytes[i - 1].first);
    }

    // The start-up on a shop of an earlier version: the builder runs, the backup holds the shop as it was,
    // every row is kept, and the shop then has exactly the schema a new shop gets.
    void referenceShopIsUpgradedKeepingEveryRow_data() { addShopRows(); }
    void referenceShopIsUpgradedKeepingEveryRow()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, shop);
        TestEnv env;
        Shop s(backend, shop, env);
        QCOMPARE(StartupChecks::compareVersions(s.storedVersion(), programVersionText()),
                 StartupChecks::VersionVerdict::Older);
        QVERIFY(s.rows.value("TMPSENDSMS").endsWith(" 2")); // queued messages

        runSchemaUpgrade(*s.connection);

        QCOMPARE(env.messageTexts(), QStringList{Restart});
        QVERIFY(env.programRestarts());
        QCOMPARE(s.storedVersion(), programVersionText());
        QCOMPARE(s.changedTables(), QStringList());
        QCOMPARE(schemaDifference(recordedSchema(), describeSchema(*s.connection)), QString());
        QVERIFY(ReferenceShop::columnsOfTables(*s.connection).value("TMPSENDSMS").contains("FLOGGED"));

        // The backup, in Bkp/ with the old version in its name, restores the shop as it was.
        QVERIFY2(QFile::exists(s.backupFile()), qPrintable(s.backupFile()));
        QVERIFY(s.backupFile().contains("/Bkp/KZ4-" + s.version() + "-"));
        const ConnectionSettings restored =
            TestDatabase::freshSettings(backend, env.folder(), QStringLiteral("restored.db"));
        DatabaseBackup::restore(restored, s.backupFile());
        auto back = Connection::open(restored);
        QCOMPARE(schemaDifference(s.schema, describeSchema(*back)), QString());
        QCOMPARE(ReferenceShop::rowChecksums(*back, s.columns), s.rows);
        QCOMPARE(back->scalar("SELECT FVERSION FROM CONTROL").toString(), s.version());
    }

    // A failure anywhere in the upgrade: nothing of it stays, the words say what failed and where the
    // backup is, and the next start upgrades again.
    void failureLeavesTheShopAsItWas_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("statement"); // the statement that fails
        QTest::addColumn<QString>("step");      // how the message names it
        for (Backend b : TestDatabase::availableBackends()) {
            const QString p = QString::fromLatin1(TestDatabase::backendName(b)) + ':';
            QTest::newRow(qPrintable(p + "a column")) << b << "FLOGGED"
                                                      << "upgrading the table TMPSENDSMS";
            QTest::newRow(qPrintable(p + "a new table")) << b << "CREATE TABLE RESERVE"
                                                         << "creating the table RESERVE";
            QTest::newRow(qPrintable(p + "the last index"))
                << b << "IX_RESERVE_FENDDATE"
                << "making the index IX_RESERVE_FENDDATE of the table RESERVE";
            QTest::newRow(qPrintable(p + "the version stamp"))
                << b << "UPDATE CONTROL SET FVERSION"
                << "writing the new version into the control row";
        }
    }
    void failureLeavesTheShopAsItWas()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, statement);
        QFETCH(QString, step);
        TestEnv env;
        Shop s(backend, ReferenceShop::names().first(), env);
        s.connection->setFailureInjector([statement](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(statement) && !sql.startsWith("SELECT"))
                return DbError(DbErrorNumber::DiskFull, DbError::DiskFullText);
            return std::nullopt;
        });
        runSchemaUpgrade(*s.connection);
        s.connection->setFailureInjector(nullptr);

        QVERIFY(env.programEnded());
        QCOMPARE(env.exitCode(), 1); // after a message that tells of a failure
        QCOMPARE(env.messages().size(), 1);
        QCOMPARE(env.messages()[0].icon, Messages::Icon::Exclamation);
        QCOMPARE(
            env.lastMessage(),
            QString::number(DbErrorNumber::DiskFull) + ' ' + DbError::DiskFullText +
                QStringLiteral("\n\nThe database was not changed: its upgrade from version %1 to version %2 "
                               "stopped while %3. A backup of the database as it was is in %4.")
                    .arg(s.version(), programVersionText(), step, s.backupFile()));
        QCOMPARE(schemaDifference(s.schema, describeSchema(*s.connection)), QString());
        QCOMPARE(s.changedTables(), QStringList());
        QCOMPARE(s.storedVersion(), s.version());
        QVERIFY(QFile::exists(s.backupFile()));

        // The next start upgrades it.
        env.clearMessages();
        runSchemaUpgrade(*s.connection);
        QCOMPARE(env.messageTexts(), QStringList{Restart});
        QCOMPARE(s.changedTables(), QStringList());
    }

    // Without a backup nothing is changed.
    void backupThatCannotBeWrittenStopsTheUpgrade_data() { TestDatabase::addBackendRows(); }
    void backupThatCannotBeWrittenStopsTheUpgrade()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        Shop s(backend, ReferenceShop::names().last(), env);
        QFile blocker(env.file("Bkp")); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        runSchemaUpgrade(*s.connection);

        QVERIFY(env.programEnded());
        QCOMPARE(env.exitCode(), 1); // after a message that tells of a failure
        QCOMPARE(env.messages().size(), 1);
        QVERIFY2(
            env.lastMessage().endsWith(
                QStringLiteral("\n\nThe database was not changed: the backup to be taken before its upgrade "
                               "from version %1 to version %2 could not be written to %3.")
                    .arg(s.version(), programVersionText(), s.backupFile())),
            qPrintable(env.lastMessage()));
        QCOMPARE(schemaDifference(s.schema, describeSchema(*s.connection)), QString());
        QCOMPARE(s.changedTables(), QStringList());
        QCOMPARE(s.storedVersion(), s.version());
    }

    // Two counters of the new version starting at the same moment: one upgrades (and backs up), the other
    // waits for it and finds the shop at its version.
    void twoCountersUpgradeOnce_data() { TestDatabase::addBackendRows(); }
    void twoCountersUpgradeOnce()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        Shop s(backend, ReferenceShop::names().first(), env);
        constexpr int Counters = 2;
        std::atomic<int> ready{0};
        std::atomic<int> upgraded{0};
        std::atomic<int> current{0};
        std::atomic<int> failed{0};
        QStringList backups;
        QList<QThread*> threads;
        for (int i = 0; i < Counters; ++i) {
            threads << QThread::create([&] {
                try {
                    auto own = Connection::open(s.settings);
                    ++ready;
                    while (ready.load() < Counters)
                        QThread::yieldCurrentThread();
                    const ShopUpgrade::Result result = ShopUpgrade::run(*own, nullptr);
                    if (result.outcome == ShopUpgrade::Outcome::Upgraded)
                        ++upgraded;
                    else if (result.outcome == ShopUpgrade::Outcome::AlreadyCurrent)
                        ++current;
                } catch (const std::exception& e) {
                    qWarning("%s", e.what());
                    ++failed;
                }
            });
            threads.last()->start();
        }
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
        QCOMPARE(failed.load(), 0);
        QCOMPARE(upgraded.load(), 1);
        QCOMPARE(current.load(), 1);
        QCOMPARE(s.storedVersion(), programVersionText());
        QCOMPARE(s.changedTables(), QStringList());
        QCOMPARE(schemaDifference(recordedSchema(), describeSchema(*s.connection)), QString());
        QCOMPARE(QDir(env.file("Bkp")).entryList(QDir::Files),
                 QStringList{QFileInfo(s.backupFile()).fileName()});
    }

    // A counter still on an older program meets a shop a newer one upgraded: "Version Mismatch..." at its
    // start, and nothing is changed (no backup either).
    void olderProgramChangesNothing_data() { TestDatabase::addBackendRows(); }
    void olderProgramChangesNothing()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        Shop s(backend, ReferenceShop::names().last(), env);
        // The shop as a newer program left it.
        s.connection->execute("UPDATE CONTROL SET FVERSION = ?", {QStringLiteral("99.0.0")});
        s.rows = ReferenceShop::rowChecksums(*s.connection, s.columns);
        ProfileFile ini(env.file("Quellbar.INI"));
        if (backend == Backend::Sqlite) {
            QCOMPARE(s.settings.sqliteFile, env.file("KZ4.db")); // the program folder's database
            QVERIFY(ini.write("APATH", "DBASEPATH", "ACCESS"));
        } else {
            QVERIFY(ini.write("APATH", "DBASEPATH", "SQLSRVR"));
            QVERIFY(ini.write("APATH", "SERVERNAME", qEnvironmentVariable("KZ4_TEST_PG_SERVER")));
            QVERIFY(ini.write("APATH", "PASSWORD", qEnvironmentVariable("KZ4_TEST_PG_PASSWORD")));
            StartupHooks::setServerDatabaseName(s.settings.databaseName);
        }
        int signIns = 0;
        StartupHooks::setSignIn([&] { ++signIns; });
        s.connection.reset();
        resetProgramState();
        runStartupSequence();
        resetProgramState();

        QCOMPARE(env.messageTexts(), QStringList{QLatin1String(StartupChecks::VersionMismatchText)});
        QVERIFY(env.programEnded());
        QCOMPARE(env.exitCode(), 1); // after a message that tells of a failure
        QCOMPARE(signIns, 0);
        s.connection = Connection::open(s.settings);
        QCOMPARE(s.changedTables(), QStringList());
        QCOMPARE(schemaDifference(s.schema, describeSchema(*s.connection)), QString());
        QVERIFY(!QFile::exists(env.file("Bkp")));
    }
};

QTEST_MAIN(tst_upgrade)
#include "tst_upgrade.moc"
