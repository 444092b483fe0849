// The discs and members a run of labels is printed for, read alike on both databases: ranges of codes
// compared as bytes, days taken whole, one category, in the order of the codes.

#include "LabelSelection.h"
#include "LabelSettings.h"
#include "LabelsFixture.h"

#include "FileBytes.h"
#include "ProfileFile.h"

namespace
{

// Checks which discs and members get a label, what the settings file keeps of a label sheet, and
// where labels land on the page. The database tests build a fresh ScreenFixture for the backend of
// their data row, fill it through LabelsFixture, ask LabelSelection and turn the answer into its
// codes, so that one QCOMPARE settles membership and order together. The fixture sits in a member
// so that cleanup() can drop it between rows. The sheet tests use no database: one saves and
// rereads an ini file in its own TestEnv, the other is arithmetic on LabelSheet.
QStringList codes(const QList<LabelSelection::Item>& items)
{
    QStringList list;
    for (const LabelSelection::Item& item : items)
        list << item.code;
    return list;
}

} // namespace

class tst_labelselection : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

private Q_SLOTS:
    // QtTest runs this after each data row, also when a failed QCOMPARE has left the test early.
    // make_unique builds the new fixture before the assignment frees the old, so without the reset
    // two would be alive at once.
    void cleanup() { f.reset(); }

    // The expected lists fit letters folded to small ones and then compared as bytes. So _ (0x5F)
    // comes before a (0x61) and _X falls between 0 and A, while ~ (0x7E) comes after z, which
    // keeps ~1 out of the range up to ZZZZZZZ. A longer code sorts after its own beginning: A100
    // is past the bound A, and Z999 past the bound Z.
    void discs_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        for (Backend backend : TestDatabase::availableBackends()) {
            // A QTestData cannot be copied, and a lambda without a stated return type would return
            // it by value, so the address is handed back and the callers dereference it.
            const auto row = [backend](const char* name) {
                return &(QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                             TestDatabase::backendName(backend), QString::fromLatin1(name))))
                         << backend);
            };
            *row("every code") << "code"
                               << "0000000"
                               << "ZZZZZZZ" << QStringList{"0001", "_X", "A100", "a200", "B300", "Z999"};
            *row("letters, whatever their case") << "code"
                                                 << "a"
                                                 << "b999" << QStringList{"A100", "a200", "B300"};
            *row("below the letters") << "code"
                                      << "0"
                                      << "A" << QStringList{"0001", "_X"};
            *row("past the capitals") << "code"
                                      << "~"
                                      << "~~" << QStringList{"~1"};
            *row("one code") << "code"
                             << "B300"
                             << "B300" << QStringList{"B300"};
            *row("a range turned round") << "code"
                                         << "Z"
                                         << "A" << QStringList{};
            *row("an apostrophe in a bound") << "code"
                                             << "A' OR '1'='1"
                                             << "Z" << QStringList{"A100", "a200", "B300"};
            *row("purchased, both days whole") << "dates"
                                               << "02/03/2024"
                                               << "10/03/2024" << QStringList{"A100", "a200", "B300"};
            *row("purchased on a day of none") << "dates"
                                               << "05/03/2024"
                                               << "05/03/2024" << QStringList{};
            *row("category D") << "category"
                               << "D"
                               << "" << QStringList{"0001", "_X", "A100", "Z999"};
            *row("category d, as codes compare") << "category"
                                                 << "d"
                                                 << "" << QStringList{"0001", "_X", "A100", "Z999"};
        }
    }
    void discs()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        f = std::make_unique<ScreenFixture>(backend);
        LabelsFixture::discs(*f);
        QList<LabelSelection::Item> items;
        // A kind other than code or dates falls through to the category, which does not read the
        // second bound. Dates are read day first: 02/03/2024 is 2 March.
        if (kind == QLatin1String("code"))
            items = LabelSelection::discsByCode(f->db(), from, to);
        else if (kind == QLatin1String("dates"))
            items = LabelSelection::discsPurchased(f->db(), QDate::fromString(from, "dd/MM/yyyy"),
                                                   QDate::fromString(to, "dd/MM/yyyy"));
        else
            items = LabelSelection::discsOfCategory(f->db(), from);
        QCOMPARE(codes(items), expected);
        for (const LabelSelection::Item& item : items) {
            if (item.code == QLatin1String("B300"))
                QCOMPARE(item.text, QStringLiteral("BRAVO"));
        }
    }

    // The discs of the last import of discs: those carrying the last mark stored (others' values of the
    // column are no marks), none before the first import.
    void lastImport_data() { TestDatabase::addBackendRows(); }
    void lastImport()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        LabelsFixture::discs(*f);
        // Asked before a mark is written, so whatever the fixture leaves in FID must not count as
        // an import.
        QCOMPARE(codes(LabelSelection::discsOfLastImport(f->db())), QStringList{});
        const auto mark = [this](const char* code, const char* mark) {
            f->exec(QStringLiteral("UPDATE MASMEDIA SET FID = ? WHERE FMEDIACODE = ?"),
                    {QString::fromLatin1(mark), QString::fromLatin1(code)});
        };
        // Z999 is marked before A100 and both share the higher number, so the expected A100, Z999
        // shows the order of the codes, not of the updates. 0001 belongs to the earlier import and
        // drops out.
        mark("0001", "I00001");
        mark("Z999", "I00002");
        mark("A100", "I00002");
        // As bytes, I9, i00003 and ZZZZZZ sort after I00002, so taking the plain maximum of the
        // column would pick one of them and lose the real import.
        mark("B300", "I9");     // not a mark of the import
        mark("_X", "i00003");   // nor is this
        mark("a200", "ZZZZZZ"); // nor this
        QCOMPARE(codes(LabelSelection::discsOfLastImport(f->db())), (QStringList{"A100", "Z999"}));
    }

    void members_data() { TestDatabase::addBackendRows(); }
    void members()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        LabelsFixture::members(*f);
        QCOMPARE(codes(LabelSelection::membersByCode(f->db(), "0002", "0010")),
                 (QStringList{"0002", "0010"}));
        QCOMPARE(codes(LabelSelection::membersByCode(f->db(), "0", "ZZZZZZ")),
                 (QStringList{"0001", "0002", "0010", "0100"}));
        // The days leave out 0001, so first() is 0002 and the text checked below is that member's.
        const QList<LabelSelection::Item> registered =
            LabelSelection::membersRegistered(f->db(), QDate(2024, 2, 1), QDate(2024, 3, 1));
        QCOMPARE(codes(registered), (QStringList{"0002", "0010", "0100"}));
        QCOMPARE(registered.first().text, QStringLiteral("BALA"));
        QCOMPARE(LabelSelection::shopName(f->db()), QStringLiteral("DISCOVANE VIDEO LIBRARY"));
    }

    // The sheet of a counter stays in its settings file, each kind with its own margins; what is missing or
    // no length reads as the sheet's standard.
    void sheetsAreKeptPerCounter()
    {
        TestEnv env;
        const QString ini = env.file(QStringLiteral("Quellbar.INI"));
        QCOMPARE(LabelSettings::lastKind(ini), LabelSheet::Kind::A4By24);
        QCOMPARE(LabelSettings::sheet(ini, LabelSheet::Kind::A4By14).left, 4.65);
        LabelSheet roll = LabelSheet::standard(LabelSheet::Kind::Roll);
        roll.labelWidth = 62;
        roll.labelHeight = 29;
        roll.rowGap = 3;
        QVERIFY(LabelSettings::save(ini, roll));
        LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind::A4By21);
        sheet.top = 2.5;
        // Saved after the roll, so this kind becomes the last one; the roll's three sizes must
        // survive the second save and are read back below.
        QVERIFY(LabelSettings::save(ini, sheet));
        QCOMPARE(LabelSettings::lastKind(ini), LabelSheet::Kind::A4By21);
        QCOMPARE(LabelSettings::sheet(ini, LabelSheet::Kind::A4By21).top, 2.5);
        const LabelSheet kept = LabelSettings::sheet(ini, LabelSheet::Kind::Roll);
        QCOMPARE(kept.labelWidth, 62.0);
        QCOMPARE(kept.labelHeight, 29.0);
        QCOMPARE(kept.rowGap, 3.0);
        // A sheet's label size is its maker's: the file cannot change it.
        QVERIFY(ProfileFile(ini).write(QStringLiteral("LABELS"), QStringLiteral("A4-3X7.WIDTH"),
                                       QStringLiteral("50")));
        // Text that is no number falls back to the standard left margin, 0.0 for this sheet.
        QVERIFY(ProfileFile(ini).write(QStringLiteral("LABELS"), QStringLiteral("A4-3X7.LEFT"),
                                       QStringLiteral("abc")));
        QCOMPARE(LabelSettings::sheet(ini, LabelSheet::Kind::A4By21).labelWidth, 70.0);
        QCOMPARE(LabelSettings::sheet(ini, LabelSheet::Kind::A4By21).left, 0.0);
        const QString text = QString::fromLatin1(FileBytes::read(ini));
        QVERIFY2(text.contains(QStringLiteral("[LABELS]")) && text.contains(QStringLiteral("SHEET=A4-3X7")),
                 qPrintable(text));
    }

    // Places on a sheet: row by row from the first free label, a new page once a sheet is full.
    void places()
    {
        const LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind::A4By24);
        // Row 3, column 2, counted from 1, is the eighth cell of a sheet three labels wide: x is
        // 70 and y is 0.5 + 2 * 37. Seven of the 24 cells are skipped, so 17 labels, indexes 0 to
        // 16, fit on page 0 and index 17 opens page 1 at the top left.
        const QList<LabelSheet::Place> places = sheet.places(20, 3, 2);
        QCOMPARE(places.first().page, 0);
        QCOMPARE(places.first().rect, QRectF(70, 0.5 + 2 * 37, 70, 37));
        QCOMPARE(places.at(16).rect, QRectF(140, 0.5 + 7 * 37, 70, 37)); // the sheet's last label
        QCOMPARE(places.at(17).page, 1);
        QCOMPARE(places.at(17).rect, QRectF(0, 0.5, 70, 37));
        const LabelSheet roll = LabelSheet::standard(LabelSheet::Kind::Roll);
        // A roll has one label to a page, so the starting row and column 5 have no effect and the
        // third label is on page 2 at the origin.
        const QList<LabelSheet::Place> rolled = roll.places(3, 5, 5);
        QCOMPARE(rolled.at(2).page, 2);
        QCOMPARE(rolled.at(2).rect, QRectF(0, 0, 50, 25));
        for (int k = 0; k < LabelSheet::KindCount; ++k)
            QVERIFY(LabelSheet::standard(LabelSheet::Kind(k)).fitsPaper());
    }
};

QTEST_MAIN(tst_labelselection)
#include "tst_labelselection.moc"
