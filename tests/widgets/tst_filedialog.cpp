// A file dialog of the program listing the shop's folder leaves the embedded database's locks with the
// open connection: another program that reads the database and closes its own connection afterwards does
// not take itself for the last one (which would delete the database's log under the open connection), so
// that what the program saves after the dialog is there for every other program to read.

#include "Connection.h"
#include "FileDialog.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{

constexpr const char* OtherProgramOption = "--other-program";

// The other program (this test run again): opens the database, reads the table's rows, closes its
// connection and prints the number read.
int otherProgram(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        std::unique_ptr<Connection> connection =
            Connection::open(ConnectionSettings::embedded(QString::fromLocal8Bit(argv[2])));
        const int rows = connection->scalar(QStringLiteral("SELECT COUNT(*) FROM SAVED")).toInt();
        connection.reset();
        std::printf("%d\n", rows);
        return 0;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
}

int rowsReadByAnotherProgram(const QString& database)
{
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(OtherProgramOption), database});
    if (!other.waitForFinished(30000) || other.exitCode() != 0)
        return -1;
    return other.readAllStandardOutput().trimmed().toInt();
}

} // namespace

class tst_filedialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void databaseKeepsItsLocksWhileItsFolderIsListed_data()
    {
        QTest::addColumn<bool>(
            "openedThere"); // else opened elsewhere and sent to the folder, as a clerk would
        QTest::newRow("opened on the shop's folder") << true;
        QTest::newRow("sent to the shop's folder") << false;
    }

    void databaseKeepsItsLocksWhileItsFolderIsListed()
    {
        QFETCH(bool, openedThere);
        QTemporaryDir shop;
        QTemporaryDir elsewhere;
        const QString database = shop.filePath(QStringLiteral("KZ4.db"));
        std::unique_ptr<Connection> connection = Connection::open(ConnectionSettings::embedded(database));
        connection->execute(QStringLiteral("CREATE TABLE SAVED (A INTEGER)"));
        QVERIFY(QFile::exists(database + QStringLiteral("-wal")));

        {
            FileDialog dialog(nullptr, QStringLiteral("Save As"),
                              openedThere ? shop.path() : elsewhere.path(), QStringLiteral("*.txt (*.txt)"));
            if (!openedThere)
                dialog.setDirectory(shop.path());
            dialog.show();
            // Every file of the folder listed with its type, as the dialog's list shows them.
            const auto* model = dialog.findChild<QFileSystemModel*>();
            QVERIFY(model);
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                const QModelIndex file = model->index(database + suffix);
                QTRY_VERIFY(file.isValid() && !model->type(file).isEmpty());
            }
        }

        QCOMPARE(rowsReadByAnotherProgram(database), 0);
        connection->execute(QStringLiteral("INSERT INTO SAVED (A) VALUES (1)"));
        QCOMPARE(rowsReadByAnotherProgram(database), 1);
        QVERIFY(QFile::exists(database + QStringLiteral("-wal")));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], OtherProgramOption) == 0)
        return otherProgram(argc, argv);
    QApplication app(argc, argv);
    tst_filedialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
