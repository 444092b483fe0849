// The member list spreadsheet and its window on both backends: the .xlsx is read back (unzipped, its
// XML parsed) for its cells, column layout, header, footer and page set-up.

#include "LookupStub.h"
#include "MemberFixture.h"
#include "ZipMember.h"

#include "OfficeDocument.h"
#include "memberlist/MASCUSTLIST.h"
#include "memberlist/MemberListSheet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QXmlStreamReader>

using namespace MemberFixture;

namespace
{

// What a test needs of the workbook's one sheet.
struct Workbook {
    // A cell as stored in the sheet, with its shared string already looked up; style is an index
    // into Workbook::styles.
    struct Cell {
        QString value;
        bool text = false; // a string cell, not a number
        int style = 0;
    };
    // Only what the tests compare. align stays empty when the cell format names no horizontal
    // alignment.
    struct Style {
        bool bold = false;
        QString align;
        int numberFormat = 0;
    };
    // The format of a whole column, which is separate from the formats of the cells in it.
    struct Column {
        double width = 0;
        int style = 0;
    };
    QMap<QString, Cell> cells; // by reference, "B2"
    QList<Style> styles;
    QMap<int, Column> columns; // by 1-based column
    QString header;
    QString footer;
    QXmlStreamAttributes margins;
    QXmlStreamAttributes pageSetup;
    QXmlStreamAttributes printOptions;
    QString printTitles;
    // Kept raw so that two runs can be compared and so that an element can be shown to be absent.
    QByteArray sheetXml;
    // The highest row number found, heading included: five members give 6.
    int rows = 0;

    // A cell that is not in the sheet reads as an empty string, so a missing column can be checked
    // like a blank one.
    QString value(const QString& ref) const { return cells.value(ref).value; }
    // Goes from the cell to its style by index. An unknown cell falls back to index 0, and an
    // index out of range gives a default Style instead of failing.
    Style styleOf(const QString& ref) const { return styles.value(cells.value(ref).style); }
    Style columnStyle(int column) const { return styles.value(columns.value(column).style); }
};

// Reads the parts of the package in the order in which they depend on each other: the shared
// strings and styles first, because the sheet's cells only hold indexes into them, then the sheet,
// and last the workbook for its defined names. Nothing is reported when a part is missing; the
// fields then stay empty and the comparisons in the tests fail.
Workbook readWorkbook(const QString& path)
{
    Workbook book;
    QStringList strings;
    {
        // The position in this list is the index that cells use, so each "si" element must add
        // exactly one entry. Its text may be split over several child elements, which are joined.
        QXmlStreamReader reader(zipMember(path, QStringLiteral("xl/sharedStrings.xml")));
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"si")
                strings << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    {
        // One entry per font, in file order, because a cell format names its font by that
        // position.
        QList<bool> boldFonts;
        QXmlStreamReader reader(zipMember(path, QStringLiteral("xl/styles.xml")));
        QString section;
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            // Leaving the section matters: other parts of the styles file also hold "font" and
            // "xf" elements, and counting those would shift every index after them.
            if (token == QXmlStreamReader::EndElement &&
                (reader.name() == u"fonts" || reader.name() == u"cellXfs"))
                section.clear();
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Names the list being read. The fonts come before the cell formats in the file, so
            // boldFonts is complete when the first "xf" needs it.
            if (reader.name() == u"fonts" || reader.name() == u"cellXfs")
                section = reader.name().toString();
            else if (section == u"fonts" && reader.name() == u"font")
                boldFonts << false;
            else if (section == u"fonts" && reader.name() == u"b")
                boldFonts.last() = true;
            else if (section == u"cellXfs" && reader.name() == u"xf")
                book.styles << Workbook::Style{
                    boldFonts.value(reader.attributes().value(QLatin1String("fontId")).toInt()), QString(),
                    reader.attributes().value(QLatin1String("numFmtId")).toInt()};
            else if (section == u"cellXfs" && reader.name() == u"alignment")
                book.styles.last().align = reader.attributes().value(QLatin1String("horizontal")).toString();
        }
    }
    // The workbook has a single sheet, so the name of its part is fixed.
    book.sheetXml = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QXmlStreamReader reader(book.sheetXml);
    QString ref;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        // One "col" element can cover a run of columns: min 3 and max 5 would fill entries 3, 4
        // and 5 with the same width and style.
        if (reader.name() == u"col") {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt();
                 ++c)
                book.columns[c] = {a.value(QLatin1String("width")).toDouble(),
                                   a.value(QLatin1String("style")).toInt()};
        } else if (reader.name() == u"row") {
            // Takes the row number written in the file and not a count of elements, since empty
            // rows may be left out.
            book.rows = qMax(book.rows, a.value(QLatin1String("r")).toInt());
        } else if (reader.name() == u"c") {
            // Remembered for the "v" element, which follows inside this cell and carries no
            // reference of its own. The value stays empty for a cell that has only a format.
            ref = a.value(QLatin1String("r")).toString();
            book.cells[ref] = {QString(), a.value(QLatin1String("t")) == u"s",
                               a.value(QLatin1String("s")).toInt()};
        } else if (reader.name() == u"v") {
            const QString v = reader.readElementText();
            // For a string cell the content is an index: "7" stands for the eighth shared string.
            // For a number it is the value itself.
            book.cells[ref].value = book.cells[ref].text ? strings.value(v.toInt()) : v;
        } else if (reader.name() == u"oddHeader") {
            // The reader resolves the XML escapes, so the tests see "&L" where the file holds
            // "&amp;L".
            book.header = reader.readElementText();
        } else if (reader.name() == u"oddFooter") {
            book.footer = reader.readElementText();
        } else if (reader.name() == u"pageMargins") {
            book.margins = a;
        } else if (reader.name() == u"pageSetup") {
            book.pageSetup = a;
        } else if (reader.name() == u"printOptions") {
            book.printOptions = a;
        }
    }
    // The rows repeated on every printed page are stored as a reserved defined name in the
    // workbook part, not in the sheet.
    QXmlStreamReader names(zipMember(path, QStringLiteral("xl/workbook.xml")));
    while (!names.atEnd())
        if (names.readNext() == QXmlStreamReader::StartElement && names.name() == u"definedName" &&
            names.attributes().value(QLatin1String("name")) == u"_xlnm.Print_Titles")
            book.printTitles = names.readElementText();
    return book;
}

// Excel keeps the content of cells in this format as text, so a code such as 0012 does not lose
// its zeros.
const QString TextFormat = QStringLiteral("49"); // the built-in "@"

} // namespace

// Checks the spreadsheet of members from both ends. The tests that call write() use the sheet
// class directly and read the file back with readWorkbook(), while the window tests enter criteria
// by keys and look at the messages, the kept file and the paths handed to the opener. start() puts
// a recording opener in place of the real one, and cleanup() takes it out again. rows() adds
// categories, an address and a fifth member to the master data, and the expected lists are derived
// from those.
class tst_mascustlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<MASCUSTLIST> w;
    // The paths passed to the opener, in order. The test object lives through all data rows, so
    // cleanup() has to empty the list.
    QStringList opened;

    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        // Installed before the window exists, so no run can start a real program. Returning true
        // reports that the sheet was opened.
        OfficeDocument::setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        if (!f->showMainWindow())
            return false;
        w = f->open<MASCUSTLIST>(QStringLiteral("N165"),
                                 [](QWidget* parent) { return new MASCUSTLIST(parent); });
        return w != nullptr;
    }

    // 0001 of V and D (entered in that order), 0002 of none, 0003 of D with only address lines 1 and 3 and
    // a mobile number with a leading zero, 0004 cancelled and blacklisted, of D; 0012 of V.
    void rows()
    {
        // Links a member to one category; a member with two categories needs two calls.
        const auto category = [this](const char* member, const char* code) {
            insert(*f, "MEMTYPE", {"FCUSTCODE", "FCATCODE"}, {member, code});
        };
        // Entered as V then D, while the sheet must show "D*V*": the expected order is by code and
        // not by entry.
        category("0001", "V");
        category("0001", "D");
        category("0003", "D");
        category("0004", "D");
        // The mobile number is given the same zeros as the code, so a conversion to a number would
        // show in either column.
        insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME", "FMOBILE"}, {"0012", "Twelve", "0012"});
        category("0012", "V");
        f->exec(QStringLiteral("UPDATE MASCUST SET FADDR1 = ?, FADDR3 = ?, FMOBILE = ? WHERE FCUSTCODE = ?"),
                {QStringLiteral("Flat 4"), QStringLiteral("Bandra"), QStringLiteral("0982000001"),
                 QStringLiteral("0003")});
        // Neither mark takes 0004 off the list; the tests expect it among the members of D and
        // under "&All".
        f->exec(QStringLiteral("UPDATE MASCUST SET FCANCEL = 'C', FDELETED = 'B' WHERE FCUSTCODE = '0004'"));
    }

    QString path(const QString& name = QStringLiteral("list.xlsx")) { return f->env.file(name); }

    bool write(const MemberListSheet::Criteria& criteria, const QString& file)
    {
        // Removes any earlier file first, so a file found afterwards comes from this run.
        // criteria() relies on that when it checks that an empty result leaves none.
        QFile::remove(file);
        return MemberListSheet(f->db(), criteria).write(file);
    }

    // The last value is the "&All" switch. With it on, the category no longer selects members and
    // only supplies the description in the title.
    static MemberListSheet::Criteria all(const QString& category = QStringLiteral("D"))
    {
        return {category, QStringLiteral("0000000"), QStringLiteral("ZZZZZZZ"), true};
    }

private Q_SLOTS:
    // The opener is static and captures this object, so it has to be reset here or it would stay
    // in force after the test.
    void cleanup()
    {
        f.reset();
        OfficeDocument::setOpener(nullptr);
        opened.clear();
    }

    // "&All": every member of the range with its categories, the layout and page set-up as designed; a
    // second run gives the same sheet.
    void allMembers_data() { TestDatabase::addBackendRows(); }
    void allMembers()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QVERIFY(write(all(), path()));
        const Workbook book = readWorkbook(path());

        const QStringList headings{"Sl.No.", "Cust. Code", "Customer Name", "Address", "Mobile", "Type"};
        const QList<double> widths{7, 10, 30, 50, 30, 15};
        const QStringList aligns{"center", "center", "left", "left", "left", "left"};
        for (int c = 1; c <= 6; ++c) {
            // Turns the column number into its letter: 1 gives "A1" and 6 gives "F1".
            const QString heading = QString(QChar(u'A' + c - 1)) + QStringLiteral("1");
            QCOMPARE(book.value(heading), headings[c - 1]);
            QVERIFY(book.styleOf(heading).bold);
            QCOMPARE(book.styleOf(heading).align, aligns[c - 1]);
            // The width as set, plus the padding the file format adds.
            QVERIFY2(qAbs(book.columns.value(c).width - widths[c - 1]) < 1, qPrintable(heading));
            // The heading's own style was checked above; this is the style of the column, which
            // must be aligned the same way.
            QCOMPARE(book.columnStyle(c).align, aligns[c - 1]);
        }
        // The code and mobile columns are text as whole columns, not just in the cells that are
        // filled.
        QCOMPARE(book.columnStyle(2).numberFormat, TextFormat.toInt());
        QCOMPARE(book.columnStyle(5).numberFormat, TextFormat.toInt());

        // The heading and five members.
        QCOMPARE(book.rows, 6);
        const QStringList codes{"0001", "0002", "0003", "0004", "0012"};
        const QStringList types{"D*V*", "", "D*", "D*", "V*"};
        for (int i = 0; i < codes.size(); ++i) {
            const QString row = QString::number(i + 2);
            QCOMPARE(book.value("A" + row), QString::number(i + 1));
            // The serial number must be a real number, unlike the code beside it, which is checked
            // to be a string.
            QVERIFY(!book.cells.value("A" + row).text);
            QCOMPARE(book.styleOf("A" + row).align, QStringLiteral("center"));
            QCOMPARE(book.value("B" + row), codes[i]);
            QVERIFY(book.cells.value("B" + row).text);
            QCOMPARE(book.styleOf("B" + row).numberFormat, TextFormat.toInt());
            QCOMPARE(book.value("F" + row), types[i]);
        }
        // Member 0002. The apostrophe and the ampersand have to survive the XML escaping
        // unchanged.
        QCOMPARE(book.value("C3"), QStringLiteral("O'BRIEN & Sons, 2nd floor flat"));
        QCOMPARE(book.value("D4"), QStringLiteral("Flat 4  Bandra "));
        QCOMPARE(book.value("E4"), QStringLiteral("0982000001"));
        // Row 6 is member 0012, whose mobile number looks like a number but must be stored as a
        // string.
        QVERIFY(book.cells.value("E6").text);
        QCOMPARE(book.value("E6"), QStringLiteral("0012"));

        // &L, &C and &R begin the left, centre and right sections, &D and &T print date and time,
        // and a number after "&" is a font size. The line break after &10 also keeps the size
        // apart from an address that begins with 12; written together they would read as one
        // number.
        QCOMPARE(book.header, QStringLiteral("&L&D&C&\"Arial,Bold\"&14Reel Corner&\"Arial,Regular\"&10\n"
                                             "12 Hill Road, Pune&\"Arial,Bold\"&12\n"
                                             "&\"Arial,Regular\"&12\nCustomer Details (DVD)&R&T"));
        QCOMPARE(book.footer, QStringLiteral("&C&P of &N"));
        // Repeats row 1, the headings, on every page.
        QCOMPARE(book.printTitles, QStringLiteral("Sheet1!$1:$1"));
        QCOMPARE(book.margins.value(QLatin1String("left")).toDouble(), 0.25);
        QCOMPARE(book.margins.value(QLatin1String("right")).toDouble(), 0.25);
        QCOMPARE(book.margins.value(QLatin1String("top")).toDouble(), 1.36);
        QCOMPARE(book.margins.value(QLatin1String("bottom")).toDouble(), 0.5);
        QCOMPARE(book.margins.value(QLatin1String("header")).toDouble(), 0.25);
        QCOMPARE(book.margins.value(QLatin1String("footer")).toDouble(), 0.5);
        QCOMPARE(book.pageSetup.value(QLatin1String("paperSize")), QStringLiteral("9"));
        QCOMPARE(book.pageSetup.value(QLatin1String("orientation")), QStringLiteral("portrait"));
        QCOMPARE(book.printOptions.value(QLatin1String("gridLines")), QStringLiteral("1"));
        QCOMPARE(book.printOptions.value(QLatin1String("horizontalCentered")), QStringLiteral("1"));
        QVERIFY(!book.sheetXml.contains("sheetProtection"));

        QVERIFY(write(all(), path(QStringLiteral("again.xlsx"))));
        // Compares the sheet part only, not the whole package.
        QCOMPARE(readWorkbook(path(QStringLiteral("again.xlsx"))).sheetXml, book.sheetXml);
    }

    // One category: its members only, without the "Type" column; a code that is no category finds
    // nothing, while with "&All" it lists every member under "Customer Details ()". Hostile texts are
    // searched literally.
    void criteria_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allMembers");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("title");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            QTest::newRow(b + " category D")
                << backend << "D"
                << "0000000"
                << "ZZZZZZZ" << false << QStringList{"0001", "0003", "0004"} << "Customer Details (DVD)";
            // 0001 also has category V but lies below the range, which leaves 0012.
            QTest::newRow(b + " category V, range")
                << backend << "V"
                << "0002"
                << "0012" << false << QStringList{"0012"} << "Customer Details (VCD)";
            // No category X exists, so the description between the brackets is empty, yet the
            // member is listed because "&All" ignores the category.
            QTest::newRow(b + " one member")
                << backend << "X"
                << "0003"
                << "0003" << true << QStringList{"0003"} << "Customer Details ()";
            // The title is never compared here: with no members there is no file, and the test
            // returns before reading one.
            QTest::newRow(b + " unknown category") << backend << "X"
                                                   << "0000000"
                                                   << "ZZZZZZZ" << false << QStringList{} << "";
            QTest::newRow(b + " unknown category, all")
                << backend << "X"
                << "0000000"
                << "ZZZZZZZ" << true << QStringList{"0001", "0002", "0003", "0004", "0012"}
                << "Customer Details ()";
            QTest::newRow(b + " hostile category") << backend << "x' OR '1'='1"
                                                   << "0"
                                                   << "ZZZZZZZ" << false << QStringList{} << "";
            // As plain text the lower bound sorts after the digits of all the codes, so even
            // "&All" finds nobody.
            QTest::newRow(b + " hostile range") << backend << "D"
                                                << "x' OR '1'='1"
                                                << "ZZZZZZZ" << true << QStringList{} << "";
            // Here the odd text is the upper bound. "O" sorts after the digits, so all five
            // members are in the range.
            QTest::newRow(b + " apostrophe")
                << backend << "O'BRIEN"
                << "0"
                << "O'BRIEN" << true << QStringList{"0001", "0002", "0003", "0004", "0012"}
                << "Customer Details ()";
        }
    }
    void criteria()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, category);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allMembers);
        QFETCH(QStringList, codes);
        QFETCH(QString, title);
        QVERIFY(start(backend));
        rows();
        const bool written = write({category, from, to, allMembers}, path());
        // write() returns false for an empty result, and the next check shows that it leaves no
        // file either.
        QCOMPARE(written, !codes.isEmpty());
        QCOMPARE(QFile::exists(path()), written);
        if (!written)
            return;
        const Workbook book = readWorkbook(path());
        QStringList listed;
        // Row 1 holds the headings, so the members start at row 2.
        for (int row = 2; row <= book.rows; ++row)
            listed << book.value(QStringLiteral("B%1").arg(row));
        QCOMPARE(listed, codes);
        // Without "&All" the sheet ends at column E, and the missing F1 reads as empty.
        QCOMPARE(book.value(QStringLiteral("F1")), allMembers ? QStringLiteral("Type") : QString());
        // The leading line break makes sure that the title is the whole last line of the centre
        // section and not just the end of a longer one.
        QVERIFY(book.header.endsWith(QLatin1Char('\n') + title + QStringLiteral("&R&T")));
    }

    // A centre header over the 255 characters the spreadsheet keeps is shortened, the category's
    // description first, then the address, then the shop's name; never dropped. No control row: no centre
    // header (the orientation is the default portrait either way).
    void header_data() { TestDatabase::addBackendRows(); }
    void header()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        const QString name = QString(40, u'N');
        const QString address = QString(40, u'A');
        // The two address fields appear in the header joined by a comma and a blank, so they take
        // 40 + 2 + 40 = 82 characters.
        f->exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?"),
                {name, address, address});
        // Each "&" of the description doubles when written, so 30 of them would need 60
        // characters.
        f->exec(QStringLiteral("UPDATE MASCAT SET FCATDESC = ? WHERE FCATCODE = 'D'"), {QString(30, u'&')});
        QVERIFY(write(all(), path()));
        // 224 characters without the description leave room for 15 of its "&", each written "&&".
        QString header = readWorkbook(path()).header;
        // 224 + 15 × 2 = 254. One character stays unused, because a sixteenth "&" needs two and
        // half a pair would be read as the start of a code.
        QCOMPARE(header.size(), 254);
        QVERIFY(header.contains(name + QStringLiteral("&\"Arial,Regular\"&10\n") + address + ", " + address));
        QVERIFY(header.endsWith(QStringLiteral("Customer Details (") + QString(30, u'&') +
                                QStringLiteral(")&R&T")));

        // A 100-character name leaves no room for the description and 11 characters of the second address.
        f->exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD2 = ?"),
                {QString(100, u'N'), QString(50, u'B')});
        QVERIFY(write(all(), path()));
        header = readWorkbook(path()).header;
        // The longer name brings the header without a description to 244 characters before any of
        // the second address; 255 - 244 = 11 are left for it.
        QCOMPARE(header.size(), 255);
        QVERIFY(header.contains(QString(100, u'N') + QStringLiteral("&\"Arial,Regular\"&10\n") + address +
                                ", " + QString(11, u'B') + QStringLiteral("&\"Arial,Bold\"&12")));
        QVERIFY(header.endsWith(QStringLiteral("Customer Details ()&R&T")));

        // Comes last because both earlier steps update the row in this table. The date, the time
        // and the footer do not depend on it.
        f->exec(QStringLiteral("DELETE FROM CONTROL"));
        QVERIFY(write(all(), path()));
        const Workbook book = readWorkbook(path());
        QCOMPARE(book.header, QStringLiteral("&L&D&R&T"));
        QCOMPARE(book.footer, QStringLiteral("&C&P of &N"));
        QCOMPARE(book.pageSetup.value(QLatin1String("paperSize")), QStringLiteral("9"));
    }

    // The window by keys: the range default, F1 and Esc, upper case, the run that opens the sheet and the
    // runs that open nothing.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        // The boxes are 0 for the category, 2 and 3 for the range. Typed keys go through the box's
        // own handling, which turns "d" into "D".
        w->text(0)->setFocus();
        QTest::keyClicks(w->text(0), QStringLiteral("d"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("D"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        QTest::keyClicks(w->text(2), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        // A lone "0" stands for the whole range: leaving the box widens it to seven zeros and
        // fills the upper bound.
        QCOMPARE(w->text(2)->text(), QStringLiteral("0000000"));
        QCOMPARE(w->text(3)->text(), QStringLiteral("ZZZZZZZ"));
        QCOMPARE(QApplication::focusWidget(), w->text(3));
        f->press(Qt::Key_Return); // the last box: the focus stays
        QCOMPARE(QApplication::focusWidget(), w->text(3));

        // The sheet is kept in the shop's folder before any opener has it, and the clerk is told where: an
        // opener that shows nothing (a text browser that ends at once) loses nothing.
        f->press(Qt::Key_W, Qt::ControlModifier);
        const QString kept = f->env.file(QStringLiteral("MASCUSTLIST.xlsx"));
        // Exactly one path, and it is the kept file itself, so the opener is not given a temporary
        // copy.
        QCOMPARE(opened, QStringList{kept});
        QCOMPARE(f->env.messageTexts(),
                 (QStringList{QStringLiteral("The spreadsheet was saved as %1.").arg(kept),
                              QStringLiteral("Generated Successfully")}));
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Information);
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QCOMPARE(w->statusPanelText(), QString());
        Workbook book = readWorkbook(opened.last());
        // The heading and the three members of D: 0001, 0003 and 0004. The box for "&All" is still
        // unchecked, hence no column F.
        QCOMPARE(book.rows, 4);
        QCOMPARE(book.value(QStringLiteral("F1")), QString());

        // "0012" left forward becomes a range of one member, whatever To held; "&All" adds "Type".
        f->env.clearMessages();
        w->text(2)->setFocus();
        // The box still holds the seven zeros, and typed keys would be added to them.
        w->text(2)->clear();
        QTest::keyClicks(w->text(2), QStringLiteral("0012"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(3)->text(), QStringLiteral("0012"));
        w->chk(0)->setChecked(true);
        w->text(0)->setText(QStringLiteral("V"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        // The list of opened paths is not cleared between stages: 2 means that this run opened one
        // more, and the later stages check that it stays at 2.
        QCOMPARE(opened.size(), 2);
        book = readWorkbook(opened.last());
        QCOMPARE(book.value(QStringLiteral("B2")), QStringLiteral("0012"));
        QCOMPARE(book.value(QStringLiteral("F2")), QStringLiteral("V*"));

        // No member: the message, and nothing opened or left behind.
        f->env.clearMessages();
        w->chk(0)->setChecked(false);
        // The category has to select again for X to find nobody; with the box still checked the
        // member in the range would be listed.
        w->text(0)->setText(QStringLiteral("X"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No Records found for the given range"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QCOMPARE(opened.size(), 2);

        // A failed run: the error's text alone, no file and nothing opened.
        f->env.clearMessages();
        w->text(0)->setText(QStringLiteral("V"));
        // Makes the query itself fail. The table is gone for the rest of the test, so the stages
        // after this one must not need a successful run.
        f->exec(QStringLiteral("DROP TABLE MEMTYPE"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::None);
        QVERIFY(!f->env.messages().last().text.startsWith(QStringLiteral("Error")));
        QCOMPARE(opened.size(), 2);

        // An empty box stops the run; F1 and Esc empty a box.
        f->env.clearMessages();
        LookupStub lookups;
        w->text(3)->setFocus();
        // The answer is set up before F1 is pressed, because the key asks for it at once.
        lookups.escape();
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(3)->text(), QString());
        // The table asked for shows that F1 depends on the box: members here, categories for box 0
        // below.
        QCOMPARE(lookups.requests().last().table, QStringLiteral("MASCUST"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QVERIFY(f->env.messageTexts().value(0).startsWith(
            QStringLiteral("Values of the following field(s) are missing or invalid")));
        // The message names the empty box by its label. The check on the boxes comes before the
        // query, or the dropped table would have caused a different message.
        QVERIFY(f->env.messageTexts().value(0).contains(QStringLiteral("To Customer Code")));
        QCOMPARE(opened.size(), 2);
        w->text(0)->setFocus();
        lookups.choose(QStringLiteral("D"), QStringLiteral("DVD"));
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QStringLiteral("D"));
        QCOMPARE(lookups.requests().last().table, QStringLiteral("MASCAT"));
    }

    // No program to open the sheet with: the sheet is kept in the program folder and the message names it,
    // as a warning in place of "Generated Successfully"; the next run keeps the new sheet in its place.
    void aSheetNoProgramOpensIsKept()
    {
        // Runs on one backend, so it needs no data function.
        QVERIFY(start(Backend::Sqlite));
        rows();
        // Has to follow start(), which installs its own opener. This one still records the path
        // but reports that nothing could open it.
        OfficeDocument::setOpener([this](const QString& path) {
            opened << path;
            return false;
        });
        const QString kept = f->env.file(QStringLiteral("MASCUSTLIST.xlsx"));
        const QString message =
            QStringLiteral("The spreadsheet was saved as %1; no program to open it was found.").arg(kept);
        // Set directly and not typed, so no box is left and no range default comes into play.
        w->text(0)->setText(QStringLiteral("D"));
        w->text(2)->setText(QStringLiteral("0000000"));
        w->text(3)->setText(QStringLiteral("ZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        // The opener is called once, after the file is in place, and its failure does not remove
        // the sheet.
        QCOMPARE(opened, QStringList{kept});
        QCOMPARE(readWorkbook(kept).rows, 4);

        f->env.clearMessages();
        // The new criterion makes the second sheet differ from the first: only "&All" writes
        // "Type" into F1, so finding it in the kept file proves that the old sheet was replaced.
        w->chk(0)->setChecked(true);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(readWorkbook(kept).value(QStringLiteral("F1")), QStringLiteral("Type"));
    }
};

QTEST_MAIN(tst_mascustlist)
#include "tst_mascustlist.moc"
