#pragma once

#include "GridEntryForm.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "ReceiptPrinting.h"

class QPushButton;
class ScanWatch;

// The issue window: lends discs to a member on a numbered issue document. Header: text(1) the document
// number ("DOCNO" while a new one is typed; the save draws it), mskdt(0) the issue date, text(0) the
// member with his name in text(6), text(2) the delivering employee with his name in text(7). Grid columns:
// 1 category, 2 media code, 3 title, 4 actors, 5 rent per day, 6 location, 7 remarks, 8 return date, 9 the
// delete mark, 10 the hidden line status. frame(2) is the balance panel shown once a member is accepted:
// text(10) his outstanding balance (red above 0), text(11) his advance, cmd(0) his "CDs Balance List";
// cmd(1) below the grid prints his payment details.
//
// The window never browses. Its checks, save and load are in IssueChecks and IssueDocuments, the
// printouts in DuesPrintouts; a document's slip goes to the receipt printer through ReceiptPrinting. After a
// document is loaded its member box is read-only, so every line of it stays with the member it was issued to.
class ISSUE : public GridEntryForm
{
    Q_OBJECT
public:
    static constexpr int DeleteMarkColumn = 9;

    explicit ISSUE(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("ISSUE"); }
    void activated() override;
    void display_record(Recordset& rsdisp, QString& tagname) override;
    // Preview is on as designed but prints nothing here.
    void VPSproc(QString&) override {}

    QPushButton* cmd(int index) const;
    // A disc's code scanned into the grid: its line added as if its category and code had been typed and
    // the line left, the cursor ready for the next scan. A code no disc has is refused with "Invalid Movie
    // Id.", any other refusal as the cells refuse it.
    void discScanned(const QString& code);
    void Gen_Report_Data();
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
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;

    QString columnPrompt(int col) const override;
    QString keyColumnPrompt(KeyPrompt place) const override;
    int exemptColumn() const override { return 4; }
    int loadedKeyColumns() const override { return 2; }
    int lineEndColumn() const override { return 7; }
    std::optional<GridLookup> columnLookup(int col, int row) const override;
    bool ValidateCell(int col, int row, int newCol, int newRow, bool flag) override;
    bool ValidateRow(int row) override;

private:
    bool checkMember();
    // The document called up, printed again on the receipt printer where the clerk asks for it.
    bool checkDocument();
    ReceiptPrinting::SlipSource issueSlip(const QString& number) const;
    bool checkEmployee();
    void showBalances(Money outstanding, const std::optional<Money>& advance);
    void clearMemberShown();
    void DeleteRecord();
    bool checkCategoryCell(int row);
    bool checkMediaCell(int row);
    bool isLoadedLine(int row) const;
    // The first other line, from 1 to the last data line, with the same media code; 0 when none.
    int otherLineWithCode(int row, const QString& code) const;
    QString memberCode() const;
    QString cell(int col, int row) const;

    QPushButton* m_cmd[2] = {};
    ScanWatch* m_scans = nullptr;
    IssueSaveOutcome m_refusal; // what the save under way came to, until its rollback or commit
    // The categories the member holds, read with his check: a line's category is checked without a read.
    IssueChecks::MemberCategories m_memberCategories;
};
