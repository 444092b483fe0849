// A finished document handed to the desktop's program; where no program opens it, it is kept in the
// program folder and named, never lost with its temporary folder.

#include "FileBytes.h"
#include "OfficeDocument.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace
{

// A new document of these bytes in its own temporary folder, as the windows make one.
QString newDocument(const QString& name, const QByteArray& bytes)
{
    return FileBytes::write(OfficeDocument::newDocumentPath(name), bytes);
}

// The error text of show(), or empty when it threw nothing.
QString shown(const QString& path, const QString& kind)
{
    try {
        OfficeDocument::show(path, kind);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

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

    void anOpenedDocumentStaysWhereItIs()
    {
        OfficeDocument::setOpener([this](const QString& path) {
            m_opened << path;
            return true;
        });
        const QString path = newDocument(QStringLiteral("LIST.xlsx"), "sheet");
        QCOMPARE(shown(path, QStringLiteral("spreadsheet")), QString());
        QCOMPARE(m_opened, QStringList{path});
        QCOMPARE(FileBytes::read(path), QByteArray("sheet"));
        QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("LIST.xlsx"))));
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());
    }

    // Kept under its own name in the program folder, in place of an earlier one; its temporary folder goes.
    void aDocumentNoProgramOpensIsKept()
    {
        OfficeDocument::setOpener([](const QString&) { return false; });
        const QString kept = m_folder.filePath(QStringLiteral("AddressLabels.odt"));
        for (const QByteArray& bytes : {QByteArray("first"), QByteArray("second")}) {
            const QString path = newDocument(QStringLiteral("AddressLabels.odt"), bytes);
            QCOMPARE(
                shown(path, QStringLiteral("document")),
                QStringLiteral("The document was saved as %1; no program to open it was found.").arg(kept));
            QCOMPARE(FileBytes::read(kept), bytes);
            QVERIFY(!QFile::exists(path));
            QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
        }
    }

    // A program folder that cannot take it: the document stays where it was made, and the error says
    // only that no program could be started.
    void aDocumentThatCannotBeKeptStays()
    {
        OfficeDocument::setOpener([](const QString&) { return false; });
        QFile blocker(m_folder.filePath(QStringLiteral("afile")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        ProgramFolder::set(blocker.fileName() + QStringLiteral("/sub"));
        const QString path = newDocument(QStringLiteral("LIST.xlsx"), "sheet");
        QCOMPARE(shown(path, QStringLiteral("spreadsheet")),
                 QStringLiteral("No program to open the spreadsheet could be started."));
        QCOMPARE(FileBytes::read(path), QByteArray("sheet"));
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath());
    }
};

QTEST_GUILESS_MAIN(tst_officedocument)
#include "tst_officedocument.moc"
