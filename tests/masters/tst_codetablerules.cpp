// The edit store's row modes and the cell and row checks, without a window or a database.

#include "CodeTableChecks.h"
#include "CodeTables.h"
#include "WorkRecordset.h"

#include <QTest>

namespace
{

// A grid of rows given as {code, description, third}.
class FakeGrid : public GridTexts
{
public:
    explicit FakeGrid(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    QString text(int col, int row) const override
    {
        // Rows and columns count from 1 and the lists from 0, so column 3 of row 2 reads
        // m_rows[1][2]. A row outside the list or a column past the end of a short row reads as a
        // blank cell; the column itself must be at least 1.
        return row >= 1 && row <= m_rows.size() && col <= m_rows[row - 1].size() ? m_rows[row - 1][col - 1]
                                                                                 : QString();
    }
    int lastDataRow() const override
    {
        // Searching from the bottom, the first row with a text in it is the last data row. A cell
        // holding just a blank counts as data here, and 0 means that there is no data.
        for (int row = int(m_rows.size()); row >= 1; --row) {
            for (const QString& cell : m_rows[row - 1])
                if (!cell.isEmpty())
                    return row;
        }
        return 0;
    }

private:
    QList<QStringList> m_rows;
};

} // namespace

// The test table keeps its cells as QVariant, so the enum is made known to the meta-type system
// before a column of it is added.
Q_DECLARE_METATYPE(CheckFailure)

class tst_codetablerules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step stores the row "L1" with its mark as given; the record ends in the expected mode.
    void modes_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QList<bool>>("marks"); // one store per entry
        QTest::addColumn<QString>("mode");
        // A loaded record keeps E until it is stored. The first store makes it U, even though the
        // texts given are the loaded ones once their blanks are trimmed.
        QTest::newRow("loaded, not stored") << true << QList<bool>{} << "E";
        QTest::newRow("loaded, stored") << true << QList<bool>{false} << "U";
        QTest::newRow("loaded, marked") << true << QList<bool>{true} << "D";
        QTest::newRow("loaded, marked and cleared") << true << QList<bool>{true, false} << "U";
        // The store that creates a record drops the mark, so {true} ends in A and it takes a
        // second store, {false, true}, to reach D.
        QTest::newRow("new, first store ignores the mark") << false << QList<bool>{true} << "A";
        QTest::newRow("new, stored again") << false << QList<bool>{false, false} << "A";
        QTest::newRow("new, marked") << false << QList<bool>{false, true} << "D";
        // Clearing a mark goes back to where the record came from: A for a new one, U for a loaded
        // one.
        QTest::newRow("new, marked and cleared stays new") << false << QList<bool>{false, true, false} << "A";
    }
    void modes()
    {
        QFETCH(bool, loaded);
        QFETCH(QList<bool>, marks);
        QFETCH(QString, mode);
        WorkRecordset store;
        // Without this the store starts empty, and the first store() below creates the record.
        if (loaded)
            store.addLoaded(QStringLiteral("L1"), QStringLiteral("Hindi"), QStringLiteral("H"));
        // The blanks around the texts are there to be trimmed, and the unchanged code must lead
        // back to the same record however often it is stored.
        for (bool marked : marks)
            store.store(QStringLiteral("L1"), QStringLiteral(" Hindi "), QStringLiteral(" H"), marked);
        QCOMPARE(store.records().size(), 1);
        QCOMPARE(QString(store.records()[0].mode), mode);
        if (!marks.isEmpty()) {
            QCOMPARE(store.records()[0].description, QStringLiteral("Hindi"));
            QCOMPARE(store.records()[0].third, QStringLiteral("H"));
        }
    }

    // A code typed with blanks around it, or in other letters' case, is the stored row, not a new one.
    void codesAreFoundTrimmedAndWithoutCase()
    {
        WorkRecordset store;
        store.addLoaded(QStringLiteral("ab"), QStringLiteral("Tamil"), QString());
        // " AB " finds the loaded "ab", so its record becomes an update and the count stays at 1.
        store.store(QStringLiteral(" AB "), QStringLiteral("Tamil Nadu"), QString(), false);
        QCOMPARE(store.records().size(), 1);
        QCOMPARE(store.records()[0].mode, WorkRecordset::Updated);
        // An empty code matches no record.
        QVERIFY(!store.contains(QString()));
        store.store(QStringLiteral(" C1 "), QStringLiteral("New"), QString(), false);
        QCOMPARE(store.records().last().code, QStringLiteral("C1"));
        QCOMPARE(store.records().size(), 2);
    }

    void cellCheck_data()
    {
        QTest::addColumn<int>("col");
        // The row under test is always row 2, and newRow is the row the cursor goes to: 2 for a
        // move to the right, 3 for down, 1 for up, -1 for out of the grid.
        QTest::addColumn<int>("newRow");
        QTest::addColumn<QStringList>("row2");
        QTest::addColumn<CheckFailure>("failure");
        const QStringList complete{"E2", "Ravi", "10"};
        QTest::newRow("code right") << 1 << 2 << complete << CheckFailure::None;
        QTest::newRow("blank code right")
            << 1 << 2 << QStringList{" ", "Ravi", "10"} << CheckFailure::MissingCode;
        QTest::newRow("blank code out of the grid")
            << 1 << -1 << QStringList{"", "x", ""} << CheckFailure::MissingCode;
        QTest::newRow("blank code upwards is not checked")
            << 1 << 1 << QStringList{"", "x", ""} << CheckFailure::None;
        // Row 1 of the grid built in cellCheck() holds the code E1, which this row repeats.
        QTest::newRow("repeated code down")
            << 1 << 3 << QStringList{"E1", "x", "1"} << CheckFailure::RepeatedCode;
        QTest::newRow("repeated code with blanks")
            << 1 << 2 << QStringList{" E1", "x", "1"} << CheckFailure::RepeatedCode;
        QTest::newRow("blank description")
            << 2 << 2 << QStringList{"E2", " ", "1"} << CheckFailure::MissingDescription;
        QTest::newRow("blank designation")
            << 3 << 2 << QStringList{"E2", "Ravi", ""} << CheckFailure::MissingThird;
        // Column 4 holds the mark and has no check, so even a wholly blank row passes from there.
        QTest::newRow("mark column") << 4 << 3 << QStringList{"", "", ""} << CheckFailure::None;
    }
    void cellCheck()
    {
        QFETCH(int, col);
        QFETCH(int, newRow);
        QFETCH(QStringList, row2);
        QFETCH(CheckFailure, failure);
        const FakeGrid grid({{"E1", "Anil", "5"}, row2});
        QCOMPARE(CodeTableChecks::checkCell(employeeTable(), grid, col, 2, newRow), failure);
    }

    // The languages' prefix may stay empty; the professions' prefix may not.
    void rowCheck_data()
    {
        QTest::addColumn<bool>("languages");
        QTest::addColumn<QStringList>("row2");
        QTest::addColumn<CheckFailure>("failure");
        QTest::newRow("language without prefix")
            << true << QStringList{"L2", "Hindi", ""} << CheckFailure::None;
        QTest::newRow("profession without prefix")
            << false << QStringList{"P2", "Doctor", ""} << CheckFailure::MissingThird;
        // These three rows fix the order of the checks: a row with several faults reports the code
        // first, then the repeat, the description and the third value.
        QTest::newRow("code first") << false << QStringList{"", "", ""} << CheckFailure::MissingCode;
        // "x1" repeats the "X1" of row 1, as codes are compared without case.
        QTest::newRow("repeat before description")
            << false << QStringList{"x1", "", ""} << CheckFailure::RepeatedCode;
        QTest::newRow("description before prefix")
            << false << QStringList{"P2", "", ""} << CheckFailure::MissingDescription;
    }
    void rowCheck()
    {
        QFETCH(bool, languages);
        QFETCH(QStringList, row2);
        QFETCH(CheckFailure, failure);
        const FakeGrid grid({{"X1", "First", "F"}, row2});
        // The definition decides whether a blank third value is a failure, so the same texts can
        // pass for one table and fail for another.
        const CodeTableDefinition d = languages ? languageTable() : professionTable();
        QCOMPARE(CodeTableChecks::checkRow(d, grid, 2), failure);
        // Column 1 is the answer for both code failures and for None as well, so a caller has to
        // look at the failure before using the column.
        QCOMPARE(CodeTableChecks::failingColumn(failure), failure == CheckFailure::MissingDescription ? 2
                                                          : failure == CheckFailure::MissingThird     ? 3
                                                                                                      : 1);
    }
};

// No widget is made here, so the test runs on a plain core application and needs no display.
QTEST_GUILESS_MAIN(tst_codetablerules)
#include "tst_codetablerules.moc"
