#pragma once

#include "BalanceCollection.h"
#include "GridEntryForm.h"

#include <QList>
#include <QString>

class QPushButton;

// The balance window "Collect Balance . . .": a member's open items, one grid line each, on which the
// cashier types what is paid and allowed; saved as one balance receipt ("B" rows of the ledger on the
// shared receipt sequence). "edit" calls a saved balance receipt up to change its amounts (signed in as
// "ADMIN" only), "delete" calls one up and removes nothing.
//
// Header: text(2) receipt number ("RECNO" while adding), mskdt(0) receipt date, text(0) member code with
// his name in text(1). Grid: 1 "Doc. No.", 2 "Type", 3 "Movie Id.", 4 "Title", 5 "Actors", 6 "Amt.",
// 7 "Payable?", 8 "Paid", 9 "Disc.", 10 "Bal.", 11 the delete mark, 12 the hidden line status; every line
// comes from the database. frame(2): the totals text(5) "Tot. Amt.", text(3) "Paid", text(4) "Discount",
// text(6) "Balance" and chk(0) "&Blacklisted". cmd(1) below the grid prints the member's payment details.
//
// The statements and rules are in BalanceCollection, the printouts in ReceiptPrintout and DuesPrintouts; a
// receipt goes to the receipt printer through ReceiptPrinting.
class COLLECTBAL : public GridEntryForm
{
    Q_OBJECT
public:
    static constexpr int DeleteMarkColumn = 11;

    explicit COLLECTBAL(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("COLLECTBAL"); }
    void activated() override;
    void display_record(Recordset& rsdisp, QString& tagname) override;
    void VPSproc(QString& operation) override;

    QPushButton* cmd(int index) const;
    void Gen_Report_Data_Receipt();
    void Gen_Report_Data_Prev_Pay();

protected:
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    void resetExtras() override;
    void browseToolbarExtras() override;
    void FocusOrderEnd() override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;

    QString columnPrompt(int col) const override;
    int loadedKeyColumns() const override { return 3; }
    int loadedLinesEntryColumn() const override;
    bool ValidateCell(int col, int row, int newCol, int newRow, bool flag) override;
    bool ValidateRow(int row) override;

private:
    // The line and totals arithmetic of a cell leave; always true.
    bool RecalcLine(int col, int row, int newCol, int newRow, bool flag);
    bool checkMember();
    bool checkReceiptNumber();
    // A saved receipt shown to be changed or deleted; "No records found" when it has no line.
    void showReceipt(const BalanceReceipt& receipt, const QString& tagname);
    void loadOpenItems();
    void showLine(int row, const CollectionLine& line);
    QList<CollectionLine> gridLines() const;
    QString cell(int col, int row) const;
    QStringList columnCells(int col) const;

    QPushButton* m_cmd[2] = {};
    QList<CollectionLine> m_loaded; // the lines of the receipt display_record showed, as it showed them
    bool m_checkingMember = false;  // the member load moves the focus, which leaves the box again
    QString m_heldBackMessage;      // a refusal of the save, shown once its transaction has ended
    QString m_savedNumber;          // the number a new receipt's save drew, until its commit
};
