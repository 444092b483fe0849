// The lists behind Preview: the text lists of the employees, professions and categories (byte for byte
// against the golden files beside this test) and the protected spreadsheets of the languages and movie
// types, on each database backend.

#include "MastersFixture.h"
#include "PreviewRecorder.h"
#include "ZipMember.h"

#include "OfficeDocument.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace
{

// Opens code-table windows, asks them for their lists and checks the files that come out. start()
// builds the fixture, installs an opener that notes workbook paths instead of launching them, and
// opens the window of a menu item; the test then writes rows by SQL and presses Ctrl+W or calls
// VPSproc(). Text lists are caught by a PreviewRecorder, which has to exist before the key is
// pressed, and go to compareWithGolden(). Spreadsheets are unpacked from the saved workbook by
// zipMember() and searched with elements(). cleanup() takes down the fixture, the opener and the
// noted paths, so that rows stay independent.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one; compareWithGolden()
    // counts on this to report a missing golden file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of every element of a name, and the attributes of the first.
struct XmlFacts {
    QStringList texts;
    QXmlStreamAttributes attributes;
    // Tells an absent element from one that is there without attributes, since attributes is empty
    // in both cases.
    bool found = false;
};

// Names are compared without their namespace prefix. atEnd() is also true after a parse error, so
// broken or cut XML ends the loop with what was gathered so far, and empty input leaves found
// false.
XmlFacts elements(const QByteArray& xml, const QString& name)
{
    XmlFacts facts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != name)
            continue;
        // Taken before readElementText() below, which moves the reader on to the end tag, where
        // the attributes are gone.
        if (!facts.found)
            facts.attributes = reader.attributes();
        facts.found = true;
        // Text of child elements is joined into the parent's. An element of the same name nested
        // inside is swallowed with it and gets no entry of its own.
        facts.texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return facts;
}

} // namespace

class tst_codetablelists : public QObject
{
    Q_OBJECT

    std::unique_ptr<MastersFixture> f;
    // Paths of the workbooks handed to the opener, oldest first; its size tells how many were made
    // in the current row.
    QStringList opened;

    // Returns null when the main window does not become active or the active child is no
    // GridMasterForm, so callers check the result before using it. The opener answers true, which
    // tells the form that the workbook was opened.
    GridMasterForm* start(Backend backend, const QString& menuItem)
    {
        f = std::make_unique<MastersFixture>(backend);
        OfficeDocument::setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        // On failure showMainWindow() leaves the fixture's main null, and open() would dereference
        // it.
        if (!f->showMainWindow())
            return nullptr;
        return f->open(menuItem);
    }
    // The two odd rows are part of the count: 45 gives A1, A2 and E03 to E45. A count below 2
    // still writes both.
    void addEmployees(int count)
    {
        const QString insert =
            QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME, FDESGCODE) VALUES (?, ?, ?)");
        // A short code, a name longer than its column and a designation longer than its column.
        f->execute(insert, {QStringLiteral("A1"), QStringLiteral("Anil Kumar Raghavan Nair Puthenveettil X"),
                            QStringLiteral("ABCDEFGHIJ")});
        // A null of type string, so that the designation is bound as a typed NULL and not as empty
        // text.
        f->execute(insert,
                   {QStringLiteral("A2"), QStringLiteral("Bindu"), QVariant(QMetaType(QMetaType::QString))});
        // Padding to two digits (3 becomes E03) makes the codes sort as their numbers do.
        for (int i = 3; i <= count; ++i)
            f->execute(insert, {QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')),
                                QStringLiteral("Employee %1").arg(i), QStringLiteral("CL%1").arg(i)});
    }
    // A failing QVERIFY2 or QCOMPARE returns from this helper alone. The test is marked failed,
    // but the caller goes on with its next line.
    static void compareWithGolden(const QByteArray& produced, const QString& goldenName)
    {
        const QString golden = QStringLiteral(KZ_TEST_DATA_DIR "/") + goldenName;
        const QByteArray expected = readAll(golden);
        // An empty golden file counts as missing, so that an empty list can never pass by matching
        // it.
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + golden));
        QCOMPARE(produced, expected);
    }

private Q_SLOTS:
    // The opener is held by OfficeDocument, not by the fixture, and its lambda writes to this
    // object's list, so resetting the fixture is not enough to be rid of it.
    void cleanup()
    {
        f.reset();
        OfficeDocument::setOpener(nullptr);
        opened.clear();
    }

    // 45 employees fill one page; the 46th begins page 2.
    void employeeList_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " 45 rows") << b << 45 << "employees45.golden";
            QTest::newRow(name + " 46 rows") << b << 46 << "employees46.golden";
        }
    }
    void employeeList()
    {
        QFETCH(Backend, backend);
        QFETCH(int, rows);
        QFETCH(QString, golden);
        GridMasterForm* form = start(backend, QStringLiteral("N18"));
        QVERIFY(form);
        // Written after the window is open, so the list has to be read from the table when Ctrl+W
        // is pressed, not from what was there on opening.
        addEmployees(rows);
        PreviewRecorder preview;
        f->press(Qt::Key_W, Qt::ControlModifier);
        // Checked before the count, so that a failure prints the message the program gave instead
        // of a bare number.
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(preview.count(), 1);
        QCOMPARE(QFileInfo(preview.lastFile()).fileName(), QStringLiteral("REP001.Prn"));
        QCOMPARE(preview.previews()[0].previewFileVariable, preview.lastFile());
        QCOMPARE(form->statusPanel(1), QString());
        compareWithGolden(preview.lastContent(), golden);

        // The second list writes the window's same file again.
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(preview.count(), 2);
        QCOMPARE(preview.lastFile(), preview.previews()[0].file);
    }

    void professionAndCategoryLists_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("golden");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " professions") << b << "N1B"
                                                 << "MASPROF"
                                                 << "professions.golden";
            QTest::newRow(name + " categories") << b << "N19"
                                                << "MASCAT"
                                                << "categories.golden";
        }
    }
    void professionAndCategoryLists()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, table);
        QFETCH(QString, golden);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        // The column names come from the window's own definition, which lets one insert serve both
        // tables. Names cannot be bound as values, so they are put into the text, while the ?
        // marks stay for the data.
        const CodeTableDefinition& d = form->definition();
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                   .arg(table, d.codeColumn, d.descriptionColumn, d.thirdColumnName);
        const QVariant null(QMetaType(QMetaType::QString));
        // The three rows cover a long description, a missing description beside a four-letter
        // code, and a missing third column. They go in as V, ABCD, D, which is not the order of
        // their codes.
        f->execute(insert,
                   {QStringLiteral("V"), QStringLiteral("Video compact disc of the old kind, still lent"),
                    QStringLiteral("V")});
        f->execute(insert, {QStringLiteral("ABCD"), null, QStringLiteral("AB")});
        f->execute(insert, {QStringLiteral("D"), QStringLiteral("Digital versatile disc"), null});
        PreviewRecorder preview;
        f->press(Qt::Key_W, Qt::ControlModifier);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(preview.count(), 1);
        compareWithGolden(preview.lastContent(), golden);
    }

    void emptyTextListShowsOnlyItsMessage_data() { TestDatabase::addBackendRows(); }
    void emptyTextListShowsOnlyItsMessage()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N1B"));
        QVERIFY(form);
        PreviewRecorder preview;
        // Print and spool come before a preview has made a report file, and must then do nothing
        // at all: no file, no message.
        QString operation = QStringLiteral("print");
        form->VPSproc(operation);
        operation = QStringLiteral("spool");
        form->VPSproc(operation);
        QVERIFY(form->reportFile().isEmpty());
        QVERIFY(f->env.messages().isEmpty());

        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList({"No records found for the range"}));
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messages()[0].caption, Messages::programTitle());
        QVERIFY(preview.isEmpty());
        // The preview does leave a report file behind, but an empty one, and it is not shown.
        QVERIFY(QFileInfo::exists(form->reportFile()));
        QCOMPARE(QFileInfo(form->reportFile()).size(), 0);
        QCOMPARE(form->statusPanel(1), QString());
    }

    void spreadsheetList_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QString>("lastTitleLine");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            // Both tables get the same three codes and descriptions and three headings, so the
            // string indexes expected in spreadsheetList() hold for either.
            QTest::newRow(name + " languages") << b << "N12"
                                               << "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES (?, ?)"
                                               << QStringList{"Sl.No.",
                                                              "Language Code",
                                                              "Language Description",
                                                              "Z9",
                                                              "assamese",
                                                              "A1",
                                                              "Bengali",
                                                              "M2",
                                                              "Tamil"}
                                               << "Language Details";
            QTest::newRow(name + " movie types")
                << b << "N11"
                << "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"
                << QStringList{"Sl.No.", "Type Code", "Type Name", "Z9",   "assamese",
                               "A1",     "Bengali",   "M2",        "Tamil"}
                << "Type Details";
        }
    }
    // The table in the order of its descriptions, numbered, under the title block, set up for A4 and
    // protected.
    void spreadsheetList()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, menuItem);
        QFETCH(QString, insert);
        QFETCH(QStringList, strings);
        QFETCH(QString, lastTitleLine);
        GridMasterForm* form = start(backend, menuItem);
        QVERIFY(form);
        // The rows go in as Tamil, Bengali, assamese and must come out reversed. The small a is
        // deliberate data: by plain byte order assamese would come last, and by code A1 would come
        // first.
        f->execute(insert, {QStringLiteral("M2"), QStringLiteral("Tamil")});
        f->execute(insert, {QStringLiteral("A1"), QStringLiteral("Bengali")});
        f->execute(insert, {QStringLiteral("Z9"), QStringLiteral("assamese")});
        // With the second address line null, the header expected below keeps the comma and space
        // after 12 Market Road with nothing following them.
        f->execute(QStringLiteral("UPDATE CONTROL SET FUNIVADD2 = NULL"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(opened.size(), 1);
        // Kept in the shop's folder before it is opened, and named.
        const QString book = opened[0];
        QCOMPARE(QFileInfo(book).absolutePath(), QFileInfo(f->env.folder()).absoluteFilePath());
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral("The spreadsheet was saved as %1.").arg(book)});
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::Information);
        QCOMPARE(form->statusPanel(1), QString());

        QCOMPARE(elements(zipMember(book, QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("t")).texts,
                 strings);
        // A cell holds either a number or an index into the shared strings. The headings are 0, 1,
        // 2; the first row is number 1 with strings 3 (Z9) and 4 (assamese), the second is number
        // 2 with 5 and 6, the third number 3 with 7 and 8.
        const QByteArray sheet = zipMember(book, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Row by row: the headings, then running number, code and description (strings by their index).
        QCOMPARE(elements(sheet, QStringLiteral("v")).texts,
                 QStringList({"0", "1", "2", "1", "3", "4", "2", "5", "6", "3", "7", "8"}));
        const XmlFacts protection = elements(sheet, QStringLiteral("sheetProtection"));
        QVERIFY(protection.found);
        QVERIFY(!protection.attributes.value(QStringLiteral("password")).isEmpty());
        const XmlFacts setup = elements(sheet, QStringLiteral("pageSetup"));
        // 9 is the code for A4 in the workbook format; the margins further down are in inches.
        QCOMPARE(setup.attributes.value(QStringLiteral("paperSize")).toString(), QStringLiteral("9"));
        QCOMPARE(setup.attributes.value(QStringLiteral("orientation")).toString(),
                 QStringLiteral("portrait"));
        const XmlFacts margins = elements(sheet, QStringLiteral("pageMargins"));
        QCOMPARE(margins.attributes.value(QStringLiteral("top")).toString(), QStringLiteral("1.36"));
        QCOMPARE(margins.attributes.value(QStringLiteral("left")).toString(), QStringLiteral("0.25"));
        QCOMPARE(margins.attributes.value(QStringLiteral("header")).toString(), QStringLiteral("0.25"));
        QCOMPARE(margins.attributes.value(QStringLiteral("footer")).toString(), QStringLiteral("0.5"));
        QCOMPARE(
            elements(sheet, QStringLiteral("printOptions")).attributes.value(QStringLiteral("gridLines")),
            QStringLiteral("1"));
        // The header is one string in three sections, &L, &C and &R, with &D for the date and &T
        // for the time. The reader has already turned the escaped ampersands back, and %1 takes
        // the last title line of the data row.
        QCOMPARE(elements(sheet, QStringLiteral("oddHeader")).texts,
                 QStringList(
                     {QStringLiteral("&L&D&C&\"Arial,Bold\"&14Zenthrope Video Library&\"Arial,Regular\"&10\n"
                                     "12 Market Road, &\"Arial,Bold\"&12\nQuality Department"
                                     "&\"Arial,Regular\"&12\n%1&R&T")
                          .arg(lastTitleLine)}));
    }

    void emptyTableWritesNoSpreadsheet_data() { TestDatabase::addBackendRows(); }
    void emptyTableWritesNoSpreadsheet()
    {
        QFETCH(Backend, backend);
        GridMasterForm* form = start(backend, QStringLiteral("N12"));
        QVERIFY(form);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList({"No Records found for the given range"}));
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(opened.isEmpty());
        QCOMPARE(form->statusPanel(1), QString());
    }

    // The protection password comes from the settings file, the designed one when it names none; and a
    // workbook made without a control row has no title block.
    void passwordFromTheSettingsFile()
    {
        GridMasterForm* form = start(Backend::Sqlite, QStringLiteral("N11"));
        QVERIFY(form);
        f->execute(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('M1', 'Drama')"));
        // Asked for after start(), since the path belongs to the temporary program folder that the
        // fixture sets up.
        const ProfileFile settings(ProgramFolder::file(QStringLiteral("Quellbar.INI")));
        QStringList hashes;
        // The first pass writes nothing, so the file names no password; the second names one
        // outright and the third a different one. Equal hashes for the first two show that the
        // built-in password is the one written in the second pass, and the third shows that the
        // file's choice is followed.
        for (const QString& password : {QString(), QStringLiteral("mardune274"), QStringLiteral("other")}) {
            if (!password.isEmpty())
                QVERIFY(settings.write(QStringLiteral("APATH"), QStringLiteral("SHEETPASSWORD"), password));
            QString operation = QStringLiteral("preview");
            form->VPSproc(operation);
            const QByteArray sheet = zipMember(opened.last(), QStringLiteral("xl/worksheets/sheet1.xml"));
            hashes << elements(sheet, QStringLiteral("sheetProtection"))
                          .attributes.value(QStringLiteral("password"))
                          .toString();
        }
        QCOMPARE(hashes[0], hashes[1]);
        QVERIFY(hashes[2] != hashes[0]);

        // Without the control row the shop's name, address and title lines go, and the header
        // keeps just the date on the left and the time on the right.
        f->execute(QStringLiteral("DELETE FROM CONTROL"));
        QString operation = QStringLiteral("preview");
        form->VPSproc(operation);
        const QByteArray sheet = zipMember(opened.last(), QStringLiteral("xl/worksheets/sheet1.xml"));
        QCOMPARE(elements(sheet, QStringLiteral("oddHeader")).texts, QStringList({"&L&D&R&T"}));
        // Three workbooks from the loop and one without the control row, each announced by its own
        // message.
        QCOMPARE(opened.size(), 4);
        QCOMPARE(f->env.messageTexts().filter(QStringLiteral("The spreadsheet was saved as ")).size(), 4);
    }
};

QTEST_MAIN(tst_codetablelists)
#include "tst_codetablelists.moc"
