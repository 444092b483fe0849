// The address-label document on both backends, read back from the file.

#include "MemberFixture.h"
#include "OdtReadBack.h"

#include "pending/AddressLabelDocument.h"

using namespace MemberFixture;

// Queues members for address labels, has AddressLabelDocument write the ones in a range of print
// positions, and checks the file as OdtReadBack returns it. Each test creates its own
// ScreenFixture in f and then calls rows(), since the helpers work on f's database and folder.
// From there labels() takes a range through writing and reading back, while ranges() also asks the
// document for its members directly. The expected figures follow from the rows queued in rows(),
// so a change there has to be carried into the tests.
class tst_addresslabels : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Stores one member with its place in the print queue; a null position leaves the member out
    // of it. Address lines missing from a short list become null strings through value(). FADDR5
    // gets a fixed text, so a label that took in the fifth line would fail the comparisons of
    // whole labels in layout().
    void queued(const QString& code, const QVariant& position, const QStringList& address,
                const QVariant& mobile = QVariant())
    {
        insert(*f, "MASCUST",
               {"FCUSTCODE", "FCUSTNAME", "FADDR1", "FADDR2", "FADDR3", "FADDR4", "FADDR5", "FMOBILE",
                "FPRINTADD"},
               {code, QStringLiteral("Name ") + code, address.value(0), address.value(1), address.value(2),
                address.value(3), QStringLiteral("not printed"), mobile, position});
    }

    // 0005 to 0010 are queued at positions 0005 to 0010 (0007 and 0008 share 0007's position, so 0008
    // follows 0007 by its code); L001 has a one-character position; L002 is not queued; L003 is at 0020.
    void rows()
    {
        queued("0005", "0005", {" 12 Hill  Road", "Block B", "  ", "Pune"}, "98450 12345");
        // Mixes an empty string with null ones, so that both kinds of blank address line are met.
        queued("0006", "0006", {"", QString(), QString(), QString()});
        queued("0007", "0007", {"7 Lake View"}, "   ");
        queued("0008", "0007", {"8 Lake View", QString(), "Near the temple"});
        queued("0010", "0010", {"x' OR '1'='1"});
        queued("L001", "5", {"One character"});
        queued("L002", QVariant(), {"Not queued"});
        queued("L003", "0020", {"Later"});
    }

    // Removes the file of an earlier call before writing, so what is read back can only come from
    // this call. The file is read even when write() returns false; a caller that cares passes
    // written.
    OdtReadBack labels(const QString& from, const QString& to, bool* written = nullptr)
    {
        const QString path = f->env.file(QStringLiteral("labels.odt"));
        QFile::remove(path);
        const bool made = AddressLabelDocument(f->db(), from, to).write(path);
        if (written)
            *written = made;
        return OdtReadBack::read(path);
    }

    static QString firstLine(const OdtReadBack::Cell& cell) { return cell.paragraphs.value(0); }

    // Lists the queue as code=position, for example "0008=0007". The fixed order by code lets two
    // snapshots be compared as lists.
    QStringList positions()
    {
        QStringList list;
        Recordset rows =
            f->db().query(QStringLiteral("SELECT FCUSTCODE, FPRINTADD FROM MASCUST ORDER BY FCUSTCODE"));
        for (; !rows.eof(); rows.moveNext())
            list << rows.text(QStringLiteral("FCUSTCODE")) + QLatin1Char('=') +
                        rows.text(QStringLiteral("FPRINTADD"));
        return list;
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // Four labels (0008 shares 0007's position): three in the first row, the spacer row, the fourth in column
    // 1 of row 3.
    void layout_data() { TestDatabase::addBackendRows(); }
    void layout()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        rows();
        const QStringList before = positions();
        bool written = false;
        // The range ends at position 0007, which two members hold, so it yields 0005, 0006, 0007
        // and 0008.
        const OdtReadBack odt = labels(QStringLiteral("0005"), QStringLiteral("0007"), &written);
        QVERIFY(written);
        QVERIFY(odt.ok);
        // Writing the labels must leave the queue as it was, so that the same range can be printed
        // again.
        QCOMPARE(positions(), before);

        QCOMPARE(odt.page.value(QStringLiteral("page-width")), QStringLiteral("210mm"));
        QCOMPARE(odt.page.value(QStringLiteral("page-height")), QStringLiteral("297mm"));
        QCOMPARE(odt.page.value(QStringLiteral("print-orientation")), QStringLiteral("portrait"));
        // Margins and sizes are given in inches and compared in millimetres: the top margin of 0.8
        // becomes 20.32.
        const QList<QPair<const char*, double>> margins{
            {"margin-top", 0.8}, {"margin-bottom", 0.5}, {"margin-left", 0.7}, {"margin-right", 0.7}};
        for (const auto& [side, inches] : margins)
            QCOMPARE(OdtReadBack::length(odt.page.value(QLatin1String(side))), inches * 25.4);

        QCOMPARE(odt.tables.size(), 1);
        const OdtReadBack::Table& table = odt.tables.first();
        // Three label columns with a narrow gap between neighbours, so labels stand in columns 0,
        // 2 and 4. Counting from 0, label n is at row 2 * (n / 3), column 2 * (n % 3); the fourth,
        // n = 3, lands at row 2, column 0.
        QCOMPARE(table.columnWidths,
                 (QList<double>{2.2 * 25.4, 0.2 * 25.4, 2.2 * 25.4, 0.2 * 25.4, 2.2 * 25.4}));
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(0).height, 1.4 * 25.4);
        QCOMPARE(table.rows.at(1).height, 0.2 * 25.4);
        QCOMPARE(table.rows.at(2).height, 1.4 * 25.4);

        const auto& top = table.rows.at(0).cells;
        QCOMPARE(top.size(), 5);
        QCOMPARE(firstLine(top.at(0)), QStringLiteral("Membership No.: 0005"));
        QCOMPARE(firstLine(top.at(2)), QStringLiteral("Membership No.: 0006"));
        QCOMPARE(firstLine(top.at(4)), QStringLiteral("Membership No.: 0007"));
        // A cell without text reads back as one empty paragraph, not as an empty list.
        QCOMPARE(top.at(1).paragraphs, QStringList{QString()});
        const auto& last = table.rows.at(2).cells;
        QCOMPARE(firstLine(last.at(0)), QStringLiteral("Membership No.: 0008"));
        QCOMPARE(last.at(2).paragraphs, QStringList{QString()});
        QCOMPARE(last.at(4).paragraphs, QStringList{QString()});

        // The label lines: blank lines 2 to 4 and a blank mobile are left out, the values kept untrimmed.
        QCOMPARE(top.at(0).paragraphs, (QStringList{"Membership No.: 0005", "Name 0005", " 12 Hill  Road",
                                                    "Block B", "Pune", "Ph.: 98450 12345"}));
        QCOMPARE(top.at(2).paragraphs, (QStringList{"Membership No.: 0006", "Name 0006", ""}));
        QCOMPARE(top.at(4).paragraphs, (QStringList{"Membership No.: 0007", "Name 0007", "7 Lake View"}));
        QCOMPARE(last.at(0).paragraphs,
                 (QStringList{"Membership No.: 0008", "Name 0008", "8 Lake View", "Near the temple"}));

        // Borders: each label framed; gap cells without top and bottom; spacer cells under the labels
        // without left and right. Text 10 pt, left, centred vertically.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                const OdtReadBack::Cell& cell = table.rows.at(r).cells.at(c);
                const bool spacer = r == 1;
                // The two flags give four cases: (0,0) is a label with all four lines, (0,1) a gap
                // with left and right only, (1,0) a spacer with top and bottom only, and (1,1),
                // where spacer row and gap column cross, has all four again.
                const bool gap = c % 2 == 1;
                QCOMPARE(cell.hasLine(QStringLiteral("top")), spacer || !gap);
                QCOMPARE(cell.hasLine(QStringLiteral("bottom")), spacer || !gap);
                QCOMPARE(cell.hasLine(QStringLiteral("left")), !spacer || gap);
                QCOMPARE(cell.hasLine(QStringLiteral("right")), !spacer || gap);
                // Only the gap cells of the two label rows stop here, four of the fifteen; they
                // have no top line whose style could be compared.
                if (!cell.hasLine(QStringLiteral("top")))
                    continue;
                QCOMPARE(cell.properties.value(QStringLiteral("border-top")),
                         QStringLiteral("0.5pt solid #000000"));
                QCOMPARE(cell.properties.value(QStringLiteral("vertical-align")), QStringLiteral("middle"));
                QCOMPARE(cell.paragraphProperties.value(QStringLiteral("font-size")), QStringLiteral("10pt"));
                QCOMPARE(cell.paragraphProperties.value(QStringLiteral("text-align")),
                         QStringLiteral("start"));
            }
        }
    }

    // Ranges compared as text; one-character positions never printed; hostile ranges searched literally.
    void ranges_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("members");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            QTest::newRow(b + " 0005-0010") << backend << "0005"
                                            << "0010" << QStringList{"0005", "0006", "0007", "0008", "0010"};
            // As text "5" sorts after "10", so the range is empty, although as numbers it would
            // take in 0005 to 0010.
            QTest::newRow(b + " 5-10") << backend << "5"
                                       << "10" << QStringList{};
            // L001 at position "5" lies between these bounds as text and is still left out because
            // of its single character. L003 comes last, by its position 0020.
            QTest::newRow(b + " 0 to the end")
                << backend << "0"
                << "ZZZZZZZZ" << QStringList{"0005", "0006", "0007", "0008", "0010", "L003"};
            // The bounds enclose L001's position "5", so only the rule on one-character positions
            // can keep the list empty.
            QTest::newRow(b + " one character") << backend << "4"
                                                << "6" << QStringList{};
            // Put into the statement unescaped, the quotes would close the text and add a
            // condition that is true for every row; as a plain value it matches no position.
            QTest::newRow(b + " hostile") << backend << "x' OR '1'='1"
                                          << "ZZZZZZZZ" << QStringList{};
        }
    }
    void ranges()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, members);
        f = std::make_unique<ScreenFixture>(backend);
        rows();
        QStringList codes;
        for (const AddressLabelDocument::Member& m : AddressLabelDocument(f->db(), from, to).members())
            codes << m.code;
        QCOMPARE(codes, members);
        // The rest concerns empty ranges only: write() has to return false and leave no file
        // behind.
        if (!members.isEmpty())
            return;
        // Starts as true, so the check passes only if write() itself reported false.
        bool written = true;
        labels(from, to, &written);
        QVERIFY(!written);
        QVERIFY(!QFile::exists(f->env.file(QStringLiteral("labels.odt"))));
    }

    // Three labels exactly: the table ends with the spacer row and an empty label row.
    void threeLabels()
    {
        // Positions 0006 and 0007 give 0006, 0007 and 0008, which fill the first label row with
        // nothing left over for the next.
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        rows();
        const OdtReadBack odt = labels(QStringLiteral("0006"), QStringLiteral("0007"));
        QVERIFY(odt.ok);
        const OdtReadBack::Table& table = odt.tables.first();
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(1).height, 0.2 * 25.4);
        for (const OdtReadBack::Cell& cell : table.rows.at(2).cells)
            QCOMPARE(cell.paragraphs, QStringList{QString()});
    }
};

// The test class is defined in this source file, so its moc output has to be included here for the
// Q_OBJECT code to be linked in.
QTEST_MAIN(tst_addresslabels)
#include "tst_addresslabels.moc"
