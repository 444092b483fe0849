#pragma once

#include "GridEntryForm.h"
#include "ReturnReceiptLoad.h"
#include "ReturnReceiptSave.h"

class QPushButton;
class ScanWatch;
struct ReturnMember;
struct ReturnMemberFound;

// The return window: takes discs back from one member on one numbered receipt. Header: text(2) the receipt
// number ("RECNO" while a new one is made; the save draws it), mskdt(0) the receipt date, text(7) a media
// code that finds the member holding the disc, text(0) the member with his name in text(1). Grid: one line
// per disc the member holds (a new receipt) or per disc of a saved receipt; columns 1 document, 2 category,
// 3 media code, 4 title, 5 actors, 6 location, 7 issue date, 8 days, 9 charge, 10 "Rec?", 11 paid,
// 12 discount, 13 balance, 14 rating, 15 the delete mark, 16 the hidden line status. frame(2) the totals
// text(5) charge, text(3) paid, text(4) discount, text(6) balance; frame(3) the balance panel shown once a
// member is accepted: text(10) his outstanding balance (red above 0), text(11) his advance, cmd(0) his "CDs
// Balance List"; cmd(1) below the grid prints his payment details.
//
// Lines come only from the member load and the receipt call-up. The statements are in ReturnMember,
// ReturnReceipts, ReturnReceiptLoad and ReturnReceiptSave, the printouts in ReceiptPrintout and
// DuesPrintouts. A new receipt is saved only for the member whose discs were loaded, a change only for the
// receipt's own member.
class RETURN1 : public GridEntryForm
{
    Q_OBJECT
public:
    static constexpr int DeleteMarkColumn = 15;
    enum Column {
        DocNoColumn = 1,
        TypeColumn,
        MediaCodeColumn,
        TitleColumn,
        ActorsColumn,
        LocationColumn,
        IssueDateColumn,
        DaysColumn,
        AmountColumn,
        ReturningColumn,
        PaidColumn,
        DiscountColumn,
        BalanceColumn,
        RatingColumn,
    };

    explicit RETURN1(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("RETURN1"); }
    void activated() override;
    void CmdSave_Click() override;
    void display_record(Recordset& rsdisp, QString& tagname) override;
    void VPSproc(QString& operation) override;

    QPushButton* cmd(int index) const;
    // A disc's code scanned into the grid: its line ticked as coming back and made current. A disc not
    // among the lines is refused with "Invalid Movie Id.".
    void discScanned(const QString& code);
    QString homeDeliveryMark() const { return HomeDeliveryMark; }
    QString memberMobile() const { return MemberMobile; }
    void Gen_Report_Data();
    void Gen_Report_Data_Prev_Pay();
    void Gen_Report_Data_Receipt();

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
    QString keyColumnPrompt(KeyPrompt place) const override;
    int loadedKeyColumns() const override { return MediaCodeColumn; }
    int loadedLinesEntryColumn() const override { return ReturningColumn; }
    // The line's arithmetic when a cell is left (RecalcLine): the grid has no cell to refuse.
    bool ValidateCell(int col, int row, int newCol, int newRow, bool flag) override;
    bool ValidateRow(int row) override;

private:
    // The number called up, printed again on the receipt printer where the clerk asks for it.
    bool checkReceiptNumber();
    void findHolder();
    // The member box may hold a disc's code, not a member's, while adding: the member who has that disc out
    // is accepted (the box takes his code), or nothing (the box keeps the code).
    bool acceptMember();
    // Why the member box's code was refused: a disc's on the shelf is named as not out.
    QString memberRefusal(const ReturnMemberFound& found) const;
    void tickLine(const QString& mediaCode);
    void showBalances(const ReturnMember& member);
    void clearMemberShown();
    void showLines(const ReturnMember& member);
    // A receipt called up: shown, or "No records found" when none of its rows makes a line.
    void showCalledUp(LoadedReturnReceipt receipt);
    void showReceipt(const LoadedReturnReceipt& receipt);
    void clearLinesAndTotals();
    void RecalcLine(int col, int row, int newRow);
    Money columnSum(int col) const;
    bool hasDataLines() const;
    QList<ReturnLine> gridLines() const;
    // The called-up receipt's lines with the grid's "Rec?", "Paid", "Disc." and "Rating / 5" over them.
    QList<ReturnLine> changedLines() const;
    bool checkChange();
    void sendReturnMessage(const ReturnSmsSettings& settings, const QString& mobile,
                           const ReturnTotals& totals);
    void showTotals(const ReturnTotals& totals);
    QString cell(int col, int row) const;
    // The title of a line's disc by its category and media code, as the line's load read it.
    std::optional<QString> discTitleOf(int row, const QString& type, const QString& code) const;

    QPushButton* m_cmd[2] = {};
    ScanWatch* m_scans = nullptr;
    QString HomeDeliveryMark;
    QString MemberMobile;
    QString m_linesMember;                // the member whose discs the grid holds (trimmed); empty when none
    LoadedReturnReceipt m_receipt;        // the receipt called up (edit and delete)
    ReturnReceiptSave::Outcome m_outcome; // of the save under way, until its commit or rollback
    ReturnReceiptSave::ChangeOutcome m_change;
    // Each line's disc as its load found it by category and media code: its title, or none where MASMEDIA
    // held no such disc. The clerk types into neither cell, so a line's row check needs no read.
    QList<std::optional<QString>> m_lineTitles;
};
