/*
 * Builds a new database with buildSchema on each backend row, reads its schema back as text
 * through describeSchema and compares that text with the file kept for the program's version. The
 * first test can also write that file when it is missing and recording is asked for through the
 * environment. The second test guards the first: it alters a built database and requires the
 * description to change with it.
 */
#include "ProgramState.h"
#include "SchemaDescription.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/SchemaBuilder.h"

#include <QFile>
#include <QTest>

// The builder's schema is held to the one recorded for the program's version: a change to what the builder
// makes (a table, a column, its type, an index, a parts index, a view) fails here until the version is raised
// (CMakeLists.txt) and the new version's schema recorded (scripts/record-schema). A recorded version's
// file is never recorded over.
namespace
{

// The name carries the version but no backend, so the rows of all backends are held to one file
// and their descriptions must be equal.
QString recordedFile(const QString& version)
{
    return QStringLiteral(KZ_TESTS_DIR "/shell/schema/") + version + QStringLiteral(".schema");
}

// Each line begins with '#' and the last ends in a newline, so withoutComments gives back exactly
// the text written after it. A schema line beginning with '#' would be lost the same way and break
// the comparison.
QString header(const QString& version)
{
    return QStringLiteral(
               "# The schema the builder of version %1 makes, as tests/support/SchemaDescription.h\n"
               "# reads it back. Recorded by scripts/record-schema; a schema that changes takes a new\n"
               "# version and a new file, never a change to this one.\n")
        .arg(version);
}

// The description without the comment lines.
QString withoutComments(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// value(i) gives an empty string past the end of the shorter list, so an added last line is still
// reported: "A\nB" against "A\nB\nC" gives recorded "" and built "C".
QString firstDifference(const QString& recorded, const QString& built)
{
    const QStringList a = recorded.split(QLatin1Char('\n'));
    const QStringList b = built.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("recorded: \"%1\"\nbuilt:    \"%2\"").arg(a.value(i), b.value(i));
    }
    return {};
}

} // namespace

class tst_schemarecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builderMakesTheRecordedSchema_data() { TestDatabase::addBackendRows(); }
    void builderMakesTheRecordedSchema()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        const QString built = describeSchema(*c);
        const QString version = programVersionText();
        QFile file(recordedFile(version));

        // WriteOnly empties a file that exists, hence the exists() check. A recording run goes on
        // to read the new file back, and a later backend row finds it there and is compared with
        // it.
        if (qEnvironmentVariableIsSet("KZ4_RECORD_SCHEMA") && !file.exists()) {
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            file.write((header(version) + built).toUtf8());
            file.close();
            qInfo("recorded %s", qPrintable(file.fileName()));
        }
        QVERIFY2(file.open(QIODevice::ReadOnly),
                 qPrintable(QStringLiteral("No schema is recorded for version %1 (%2). Record it with "
                                           "scripts/record-schema.")
                                .arg(version, file.fileName())));
        // The file is opened without QIODevice::Text, so line ends count as they are stored.
        const QString recorded = withoutComments(QString::fromUtf8(file.readAll()));
        QVERIFY2(
            recorded == built,
            qPrintable(QStringLiteral("The builder makes another schema than the one recorded for version "
                                      "%1 (%2). Raise the version in CMakeLists.txt and record the new "
                                      "schema with scripts/record-schema.\n%3")
                           .arg(version, file.fileName(), firstDifference(recorded, built))));
    }

    // The description sees each kind of change the version must follow.
    void descriptionShowsEveryChange_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("change");
        for (Backend b : TestDatabase::availableBackends()) {
            const QString p = QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(':');
            QTest::newRow(qPrintable(p + "table")) << b << "CREATE TABLE EXTRA (FX VARCHAR(1))";
            QTest::newRow(qPrintable(p + "column")) << b << "ALTER TABLE MASCAT ADD FEXTRA VARCHAR(3)";
            QTest::newRow(qPrintable(p + "index")) << b << "CREATE INDEX IX_EXTRA ON MASCAT (FCATDESC)";
            QTest::newRow(qPrintable(p + "view")) << b << "CREATE VIEW EXTRAV AS SELECT FCATCODE FROM MASCAT";
            // The parts index is dropped as a table on SQLite and as an index otherwise.
            QTest::newRow(qPrintable(p + "parts index"))
                << b
                << (b == Backend::Sqlite ? "DROP TABLE IX_MASMEDIA_FMEDIANAME_PARTS"
                                         : "DROP INDEX IX_MASMEDIA_FMEDIANAME_PARTS");
        }
    }
    void descriptionShowsEveryChange()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, change);
        TestEnv env;
        auto c = TestDatabase::fresh(backend, env.folder());
        buildSchema(*c);
        const QString before = describeSchema(*c);
        // Two readings of an unchanged database must agree; otherwise an unstable order of lines
        // could pass for the change made below.
        QCOMPARE(describeSchema(*c), before);
        c->execute(change);
        QVERIFY(describeSchema(*c) != before);
    }
};

QTEST_MAIN(tst_schemarecord)
#include "tst_schemarecord.moc"
