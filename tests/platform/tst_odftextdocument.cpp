/*
 * Saves a small document with known contents and checks the archive through a separate reader,
 * then checks that a save which cannot finish throws. Both tests build their document with the
 * same function, and the first compares its values one by one, so a change there has to be matched
 * in those comparisons. Each test works in a temporary folder of its own, deleted with its
 * contents when the test returns.
 */
#include "OdfTextDocument.h"
#include "OdtReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class tst_odftextdocument : public QObject
{
    Q_OBJECT

    static OdfTextDocument sample()
    {
        OdfTextDocument document;
        // The margins all differ, so the 12.5 read back as the bottom one and the 17.5 as the
        // right one cannot have come from another side.
        document.setPageLayout({210, 297, 10, 12.5, 15, 17.5});
        OdfTextDocument::Table table;
        table.columnWidths = {50, 5};
        table.fontSize = 12;
        table.rows.append(
            OdfTextDocument::Row{30,
                                 {{{QStringLiteral("  two  blanks "), QStringLiteral("O'Brien & <Sons>\tx")},
                                   OdfTextDocument::Top | OdfTextDocument::Left},
                                  {}}});
        // Height 0 and no cells, under two columns: the saved table must still have two cells in
        // this row.
        table.rows.append(OdfTextDocument::Row{0, {}});
        document.addTable(table);
        return document;
    }

private Q_SLOTS:
    // The archive: mimetype first and stored, then the XML parts; the page, the table and the text come
    // back as written, blanks and markup characters included.
    void writesTheParts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.odt"));
        sample().save(path);
        const OdtReadBack odt = OdtReadBack::read(path);
        QVERIFY(odt.ok);
        QCOMPARE(odt.entries.size(), 4);
        QCOMPARE(odt.entries.at(0).name, QStringLiteral("mimetype"));
        QVERIFY(odt.entries.at(0).stored);
        QCOMPARE(odt.mimetype, QByteArray("application/vnd.oasis.opendocument.text"));
        QCOMPARE(odt.entries.at(1).name, QStringLiteral("content.xml"));
        QVERIFY(!odt.entries.at(1).stored);
        QCOMPARE(odt.entries.at(3).name, QStringLiteral("META-INF/manifest.xml"));
        QCOMPARE(odt.page.value(QStringLiteral("margin-bottom")), QStringLiteral("12.5mm"));
        QCOMPARE(odt.page.value(QStringLiteral("margin-right")), QStringLiteral("17.5mm"));

        // value(0) gives an empty table when none was read, so the comparisons fail instead of an
        // access going out of range; the row count is checked before the rows are indexed.
        const OdtReadBack::Table& table = odt.tables.value(0);
        QCOMPARE(table.columnWidths, (QList<double>{50, 5}));
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows.at(0).height, 30.0);
        const OdtReadBack::Cell& cell = table.rows.at(0).cells.at(0);
        // XML readers of this format collapse runs of blanks, so the leading and double blanks
        // survive only if the writer marks them specially.
        QCOMPARE(cell.paragraphs, (QStringList{"  two  blanks ", "O'Brien & <Sons>\tx"}));
        QVERIFY(cell.hasLine(QStringLiteral("top")) && cell.hasLine(QStringLiteral("left")));
        QVERIFY(!cell.hasLine(QStringLiteral("bottom")) && !cell.hasLine(QStringLiteral("right")));
        QCOMPARE(cell.paragraphProperties.value(QStringLiteral("font-size")), QStringLiteral("12pt"));
        // Cells a row does not give are empty and framed; a row without a height has none.
        QCOMPARE(table.rows.at(1).cells.size(), 2);
        QCOMPARE(table.rows.at(1).cells.at(1).paragraphs, QStringList{QString()});
        QVERIFY(table.rows.at(1).cells.at(1).hasLine(QStringLiteral("bottom")));
        QVERIFY(table.rows.at(1).height <= 0);
    }

    // A save that cannot complete throws and leaves what was there before.
    void failedSaveLeavesNothing()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/doc.odt"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sample().save(missing));
        QVERIFY(!QFile::exists(missing));
        const QString folder = dir.filePath(QStringLiteral("taken.odt"));
        QVERIFY(QDir().mkdir(folder));
        // A folder already stands at the target path, so no file can take its place.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sample().save(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(tst_odftextdocument)
#include "tst_odftextdocument.moc"
