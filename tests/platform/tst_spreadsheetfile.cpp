/*
 * Saves small workbooks through SpreadsheetFile and judges them from outside, by the folder's
 * listing and by the XML that zipMember takes out of the saved file. Cells, page setup and
 * protection are set first, and save() then reports success or failure. The failing saves use a
 * missing folder and a folder standing at the target path, and must leave nothing new behind.
 */
#include "SpreadsheetFile.h"
#include "ZipMember.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Hidden files are listed too, so a leftover with a dot name would show; folders are not.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_spreadsheetfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesCellsPageSetupAndProtection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        {
            // The inner block destroys the sheet before the file is examined.
            SpreadsheetFile sheet(path);
            sheet.writeText(1, 1, QStringLiteral("Sl.No."), true, true);
            sheet.writeText(1, 2, QStringLiteral("Language Code"), true);
            sheet.writeNumber(2, 1, 1);
            sheet.writeText(2, 2, QStringLiteral("O'BRIEN & <SONS>"));
            SpreadsheetFile::PageSetup setup;
            // A header code goes in raw, while headerText() doubles the ampersands of plain text
            // so that they print as themselves.
            setup.leftHeader = QStringLiteral("&D");
            setup.centerHeader = SpreadsheetFile::headerText(QStringLiteral("A & B"));
            setup.paperSize = 9;
            setup.printGridlines = true;
            setup.centerHorizontally = true;
            setup.setOrientation = true;
            sheet.setPageSetup(setup);
            sheet.protect(QStringLiteral("secret"));
            QVERIFY(sheet.save());
        }
        QVERIFY(QFile::exists(path));
        QCOMPARE(filesIn(dir.path()), QStringList{"list.xlsx"}); // and no part of it beside
        const QString xml = QString::fromUtf8(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY(xml.contains(QStringLiteral("paperSize=\"9\"")));
        QVERIFY(xml.contains(QStringLiteral("<sheetProtection")));
        // "A & B" becomes "A && B", the left and centre parts join as "&L&D&CA && B", and XML then
        // writes each ampersand as "&amp;".
        QVERIFY(xml.contains(QStringLiteral("&amp;L&amp;D&amp;CA &amp;&amp; B")));
        QVERIFY(xml.contains(QStringLiteral("gridLines=\"1\"")));
        const QString strings = QString::fromUtf8(zipMember(path, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY(strings.contains(QStringLiteral("O'BRIEN &amp; &lt;SONS&gt;")));
    }

    void failedSaveLeavesNoFile()
    {
        const QString path = QStringLiteral("/nonexistent-folder/list.xlsx");
        SpreadsheetFile sheet(path);
        sheet.writeText(1, 1, QStringLiteral("x"));
        QString error;
        QVERIFY(!sheet.save(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // A second save takes the earlier file's place; a save that cannot be written keeps the earlier file.
    void saveReplacesTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        // Each call builds a new sheet on the same path, so the second save meets the first one's
        // file.
        const auto writeOne = [&path](const QString& text) {
            SpreadsheetFile sheet(path);
            sheet.writeText(1, 1, text);
            return sheet.save();
        };
        QVERIFY(writeOne(QStringLiteral("FIRST")));
        QVERIFY(writeOne(QStringLiteral("SECOND")));
        QVERIFY(QString::fromUtf8(zipMember(path, QStringLiteral("xl/sharedStrings.xml")))
                    .contains(QStringLiteral("SECOND")));
        QCOMPARE(filesIn(dir.path()), QStringList{"list.xlsx"});

        // A folder in the file's place: nothing can be written over it, and it stays.
        const QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
        // The child folder keeps blocked.xlsx from being empty, so it cannot be removed or
        // replaced like an empty folder.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
        SpreadsheetFile sheet(blocked);
        sheet.writeText(1, 1, QStringLiteral("X"));
        QVERIFY(!sheet.save());
        QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
        // blocked.xlsx is a folder and so not listed; a second name here would be a leftover of
        // the failed save.
        QCOMPARE(filesIn(dir.path()), QStringList{"list.xlsx"});
    }
};

QTEST_MAIN(tst_spreadsheetfile)
#include "tst_spreadsheetfile.moc"
