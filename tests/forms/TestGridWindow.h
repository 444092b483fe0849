/*
 * Shows and edits the rents of the category typed in text(0), one grid line per language.
 * checkField looks the category up in MASCAT, clears the grid and hands the category's rows to
 * display_record. ValidateCell and ValidateRow refuse blank or repeated language codes, and
 * saveStatements writes the lines that saveLines has sorted into ticked, added and updated. The
 * public fields let a test change what the overrides answer and read back which checks refused.
 */
#pragma once

// A small grid window built on GridEntryForm alone, to prove the template before any real screen uses it:
// the rent per day of one category's languages (RENTDET). Header text(0) the category; grid columns
// 1 language code, 2 rent, 3 the delete mark, 4 the hidden line status.

#include "GridEntryForm.h"

#include "BlankText.h"
#include "Connection.h"
#include "Messages.h"
#include "Money.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "fields/FormClearing.h"

#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>

class TestGridWindow : public GridEntryForm
{
public:
    explicit TestGridWindow(QWidget* parent = nullptr) : GridEntryForm(3, parent)
    {
        setWindowTitle(QStringLiteral("Test Rents . . ."));
        auto* layout = new QVBoxLayout(frame(0));
        layout->addWidget(addTextBox(0, frame(0), QStringLiteral("Media Category"), 4));
        spread->setColumnFormat(1, SpreadCellFormat::edit(4, true));
        spread->setColumnFormat(2, SpreadCellFormat::number(2, 0, 99999.99));
        // Row 0 holds the column headings, so data lines count from 1 here and in the loops below.
        spread->setText(1, 0, QStringLiteral("Language Code"));
        spread->setText(2, 0, QStringLiteral("Rent / Day"));
        spread->setText(3, 0, QStringLiteral("Del."));
    }

    QString formName() const override { return QStringLiteral("TESTGRID"); }

    void display_record(Recordset& rsdisp, QString&) override
    {
        // An empty result still leaves one row in the grid.
        spread->setMaxRows(std::max(1, rsdisp.recordCount()));
        int row = 0;
        for (rsdisp.moveFirst(); !rsdisp.eof(); rsdisp.moveNext()) {
            ++row;
            spread->setText(1, row, rsdisp.text(QStringLiteral("FLANGCODE")));
            spread->setText(2, row, rsdisp.money(QStringLiteral("FRENT")).toString());
            showLoadedLine(row);
        }
    }

    // Entries read "cell 2" or "row 2", in the order of the refusals.
    QStringList refusals;    // cell and row checks that refused, with the line
    int loadedKeys = 1;      // the key columns of a loaded line
    int lineEnd = 0;         // the column that finishes a line (0: the delete mark)
    bool rentLookup = false; // F1 in the rent column lists the languages' DVD rents
    int entryColumn = 0;     // lines come only from loads, entered at this column (0: typed in)

    using GridEntryForm::setRowStatus;

protected:
    Recordset BrowseQuery() override
    {
        // DISTINCT folds the language lines of this one category into a single browse row.
        return DbConnection->query(QStringLiteral("SELECT DISTINCT FCATCODE FROM RENTDET WHERE FCATCODE = ?"),
                                   {QStringLiteral("X@")});
    }
    void SetFieldLists() override
    {
        // Each count is the number of names in its list, so a name added to a list needs its count
        // raised too.
        RequiredFields = QStringLiteral("T0");
        RequiredCount = 1;
        FocusOrder = QStringLiteral("T0");
        FocusCount = 1;
    }
    StagePaint fieldStage(const QString& stage) const override
    {
        if (stage == QLatin1String("H"))
            return {{QStringLiteral("T0")}, {}};
        if (stage == QLatin1String("D") || stage == QLatin1String("A"))
            return {{}, {QStringLiteral("T0")}};
        return {};
    }
    KeyFilters keyFilters() const override { return {true, {0}, {}}; }
    QString columnPrompt(int col) const override
    {
        if (col == 1)
            return QStringLiteral("Enter Language Code, maximum length 4");
        if (col == 2)
            return QStringLiteral("Enter Rent / Day");
        return QString();
    }
    int exemptColumn() const override { return 3; }
    std::optional<GridLookup> keyColumnLookup() const override
    {
        return GridLookup{LookupRequest::of(QStringLiteral("MASLANG"), QStringLiteral("FLANGCODE"),
                                            QStringLiteral("FLANGDESC")),
                          0};
    }
    int loadedKeyColumns() const override { return loadedKeys; }
    // Zero falls back to the template's own column, so a test that leaves lineEnd alone runs the
    // default.
    int lineEndColumn() const override { return lineEnd > 0 ? lineEnd : GridEntryForm::lineEndColumn(); }
    int loadedLinesEntryColumn() const override { return entryColumn; }
    std::optional<GridLookup> columnLookup(int col, int row) const override
    {
        // Without rentLookup the rent column gets the template's answer, as the other columns do.
        if (col == 2 && rentLookup)
            return GridLookup{LookupRequest::of(QStringLiteral("MASLANG"), QStringLiteral("FRENTDVD"),
                                                QStringLiteral("FLANGDESC")),
                              0};
        return GridEntryForm::columnLookup(col, row);
    }
    bool ValidateCell(int col, int row, int, int, bool) override
    {
        // Only the language code is checked; the rent column passes whatever it holds. A code of
        // blanks alone counts as empty.
        if (col != 1 || !trimBlanks(spread->text(1, row)).isEmpty())
            return true;
        refusals << QStringLiteral("cell %1").arg(row);
        Messages::show(QStringLiteral("Enter Language Code"));
        return false;
    }
    bool ValidateRow(int row) override
    {
        // The current cell moves to the code column before the checks, so a refused line already
        // stands where it is corrected. A line that passes moves it as well.
        spread->setCurrentCell(1, row);
        const QString key = trimBlanks(spread->text(1, row));
        bool repeated = false;
        for (int other = 1; other <= spread->dataRowCount(); ++other)
            repeated = repeated || (other != row && sameCode(spread->text(1, other), key));
        if (!key.isEmpty() && !repeated)
            return true;
        refusals << QStringLiteral("row %1").arg(row);
        // Blank is tested first, so a blank line is told of its missing code even if another blank
        // line matched it.
        Messages::show(key.isEmpty() ? QStringLiteral("Enter Language Code")
                                     : QStringLiteral("Language already entered"));
        return false;
    }
    // The header check: the category must exist; its lines are loaded.
    void checkField(int textIndex) override
    {
        if (textIndex != 0)
            return;
        const QString category = text(0)->text();
        if (DbConnection->query(QStringLiteral("SELECT * FROM MASCAT WHERE FCATCODE = ?"), {category})
                .isEmpty()) {
            // An unknown category returns before the grid is reset, so lines already shown stay as
            // they are.
            Messages::show(QStringLiteral("Invalid Media Category"), QString(), Messages::Icon::Exclamation);
            text(0)->setFocus();
            return;
        }
        // Clears the former category's lines first, since display_record itself sets only the code
        // and rent texts.
        ResetGrid(*spread);
        Recordset rates = DbConnection->query(
            QStringLiteral("SELECT * FROM RENTDET WHERE FCATCODE = ? ORDER BY FLANGCODE"), {category});
        // display_record takes its word by non-const reference, so it needs a named variable; this
        // window's override ignores the value.
        QString word = QStringLiteral("edit");
        display_record(rates, word);
        afterHeaderLoaded();
    }
    bool saveStatements(Transaction& transaction) override
    {
        // The statements run on the transaction's own connection, so they are kept or rolled back
        // together.
        Connection& c = transaction.connection();
        const QString category = trimBlanks(text(0)->text());
        const GridSaveLines lines = saveLines();
        for (int row : lines.ticked)
            c.execute(QStringLiteral("DELETE FROM RENTDET WHERE FCATCODE = ? AND FLANGCODE = ?"),
                      {category, trimBlanks(spread->text(1, row))});
        for (int row : lines.added) {
            // An added line without a language code is passed over, so no row with an empty code
            // is inserted.
            if (!trimBlanks(spread->text(1, row)).isEmpty())
                c.execute(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES (?, ?, ?)"),
                          {category, trimBlanks(spread->text(1, row)),
                           QVariant::fromValue(Money::fromVariant(spread->text(2, row)))});
        }
        // Category and language code find the stored row, so only the rent changes here.
        for (int row : lines.updated)
            c.execute(QStringLiteral("UPDATE RENTDET SET FRENT = ? WHERE FCATCODE = ? AND FLANGCODE = ?"),
                      {QVariant::fromValue(Money::fromVariant(spread->text(2, row))), category,
                       trimBlanks(spread->text(1, row))});
        return true;
    }
};
