// A document the program makes for the user is kept in the program folder before it is handed to the
// desktop's program, and the clerk is told where it is, whether a program took it or none could be
// started: an opener that shows nothing (a text browser that ends at once) loses nothing.

#include "FileBytes.h"
#include "OfficeDocument.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_officedocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        ProgramFolder::set(m_folder.path());
    }
    void cleanup() { OfficeDocument::setOpener({}); }

    void aDocumentIsKeptInTheShopsFolder_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("ending");
        QTest::newRow("a program takes it") << true << ".";
        QTest::newRow("no program") << false << "; no program to open it was found.";
    }

    // In place of an earlier one of its name; the opener reads it there, and it stays there after.
    void aDocumentIsKeptInTheShopsFolder()
    {
        QFETCH(bool, opens);
        QFETCH(QString, ending);
        OfficeDocument::setOpener([this, opens](const QString& path) {
            m_opened << path;
            return opens;
        });
        const QString kept = m_folder.filePath(QStringLiteral("MASCUSTLIST.xlsx"));
        QCOMPARE(OfficeDocument::documentPath(QStringLiteral("MASCUSTLIST.xlsx")), kept);
        for (const QByteArray& bytes : {QByteArray("first"), QByteArray("second")}) {
            FileBytes::write(OfficeDocument::documentPath(QStringLiteral("MASCUSTLIST.xlsx")), bytes);
            const OfficeDocument::Shown shown = OfficeDocument::show(kept, QStringLiteral("spreadsheet"));
            QCOMPARE(shown.opened, opens);
            QCOMPARE(shown.message, QStringLiteral("The spreadsheet was saved as %1%2").arg(kept, ending));
            QCOMPARE(m_opened.constLast(), kept);
            QCOMPARE(FileBytes::read(kept), bytes);
        }
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"MASCUSTLIST.xlsx"});
    }
};

QTEST_GUILESS_MAIN(tst_officedocument)
#include "tst_officedocument.moc"
