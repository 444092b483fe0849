// Files written by programs of others (tests/import/fixtures, made by make-fixtures.py with LibreOffice
// Calc) imported whole, as the window imports them, on both backends: the members of the spreadsheet
// stored field by field as the file holds them, from .xlsx and from .ods; the discs refused row by row
// under the row numbers the spreadsheet shows; numbers in a date column read as the days they count.

#include "ImportShop.h"

#include "CellValues.h"
#include "ImportPreview.h"
#include "SqlValue.h"

using namespace ImportShop;

namespace
{

QString fixture(const char* name)
{
    return QStringLiteral(KZ_TEST_DATA_DIR "/fixtures/") + QLatin1String(name);
}

ImportTable readSheet(const QString& path, int sheet)
{
    ImportReadOptions options;
    options.format = ImportSource::formatOf(path);
    options.sheet = sheet;
    if (options.format == ImportFormat::Csv)
        options.csv = ImportSource::guessCsv(path);
    return ImportSource::read(path, options);
}

} // namespace

class tst_importfixtures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void membersStoredAsTheFileHoldsThem_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("file");
        for (const Backend backend : TestDatabase::availableBackends()) {
            for (const char* file : {"libreoffice.xlsx", "libreoffice.ods"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(TestDatabase::backendName(backend), file)))
                    << backend << QString::fromLatin1(file);
        }
    }
    void membersStoredAsTheFileHoldsThem()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, file);
        ScreenFixture f(backend);
        masters(f);
        const ImportTable t = readSheet(fixture(qPrintable(file)), 1); // "Members"
        QCOMPARE(t.headings, QStringList({"Code", "Name", "Deposit", "Joined", "Active", "Rate"}));
        const ImportOutcome outcome = store(f, ImportKind::Members, t);
        QVERIFY(outcome.stored);
        QCOMPARE(refusals(outcome.check), QStringList());
        const Recordset rs =
            f.db().query("SELECT FCUSTCODE, FCUSTNAME, FDEPOSIT, FDOM FROM MASCUST ORDER BY FCUSTCODE");
        QStringList rows;
        for (const Recordset::Row& r : rs.rows())
            rows << QStringList{r.at(0).toString(), r.at(1).toString(),
                                Money::fromVariant(r.at(2)).toString(),
                                SqlValue::dayMonthYear(SqlValue::toDateTime(r.at(3)).date())}
                        .join(QLatin1Char('|'));
        QCOMPARE(rows, QStringList({"M001|Ana María|500.00|15/01/2023", "M002|O'Brien|0.00|31/12/2022"}));
    }

    // No media type in the file: every row is refused for it, under its number in the spreadsheet (the
    // empty row 4 left out); one of the CSV exports as well.
    void discsRefusedUnderTheirRowNumbers_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"libreoffice.xlsx", "libreoffice.ods", "libreoffice-1252.csv"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void discsRefusedUnderTheirRowNumbers()
    {
        QFETCH(QString, file);
        ScreenFixture f(Backend::Sqlite);
        masters(f);
        const ImportTable t = readSheet(fixture(qPrintable(file)), 0);
        const ImportCheck c = check(f, ImportKind::Discs, t, false);
        QList<int> rows;
        for (const RowRefusal& r : c.refusals) {
            if (r.field == QLatin1String("Media Type"))
                rows << r.sourceRow;
        }
        QCOMPARE(rows, (QList<int>{2, 3, 5, 6, 7}));
        QCOMPARE(c.recordCount(), 0);
    }

    // Numbers in the purchase-date column in cells of no date format (python3-openpyxl's workbooks, one of
    // the 1900 date system and one of the 1904 system, where the same days are 1462 lower): a number is the
    // day it counts in its workbook's system, shown so in the preview and stored so, its time of day left
    // out; a number no shop's date could be is refused as a date number.
    void dateNumbersAreTheDaysTheyCount_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dayBefore1970");
        for (Backend b : TestDatabase::availableBackends()) {
            QTest::addRow("%s, 1900 system", TestDatabase::backendName(b))
                << b << "openpyxl-date-numbers.xlsx"
                << "25568";
            QTest::addRow("%s, 1904 system", TestDatabase::backendName(b))
                << b << "openpyxl-date-numbers-1904.xlsx"
                << "24106";
        }
    }
    void dateNumbersAreTheDaysTheyCount()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, file);
        QFETCH(QString, dayBefore1970);
        ScreenFixture f(backend);
        masters(f);
        const ImportTable t = readSheet(fixture(qPrintable(file)), 0);
        const ImportCheck c = check(f, ImportKind::Discs, t);
        const QString notADateNumber = CellValues::Reason::NotADateNumber;
        QCOMPARE(refusals(c), QStringList({"5 Purchase Date: 2023: " + notADateNumber,
                                           "6 Purchase Date: 15032023: " + notADateNumber,
                                           "7 Purchase Date: " + dayBefore1970 + ": " + notADateNumber}));
        QStringList shown;
        for (const QStringList& row : ImportPreview::rows(c, 10))
            shown << row.at(0) + QLatin1Char(' ') + row.at(DiscField::PurchaseDate);
        QCOMPARE(shown, QStringList({"D0201 15/03/2023", "D0202 15/03/2023", "D0203 01/01/1970"}));

        QVERIFY(store(f, ImportKind::Discs, t).stored);
        QStringList stored;
        const Recordset rs = f.db().query("SELECT FMEDIACODE, FDOP FROM MASMEDIA ORDER BY FMEDIACODE");
        for (const Recordset::Row& r : rs.rows())
            stored << r.at(0).toString() + QLatin1Char(' ') +
                          SqlValue::toDateTime(r.at(1)).toString(Qt::ISODate);
        QCOMPARE(stored, QStringList({"D0201 2023-03-15T00:00:00", "D0202 2023-03-15T00:00:00",
                                      "D0203 1970-01-01T00:00:00"}));
    }
};

QTEST_MAIN(tst_importfixtures)
#include "tst_importfixtures.moc"
