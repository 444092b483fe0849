#pragma once

#include "DataEntryForm.h"
#include "SingleReturn.h"

#include <QString>

#include <optional>

class QPushButton;

// The single-item return window "Return . . .": takes back one disc at a time and keeps its money in
// CIRCULATE alone. "add" closes the disc's open loan with its days and charge to the workstation's date,
// takes a payment and can write the rest of the member's balance off; "edit" changes the payment of the
// disc's latest return; "delete" loads that return, asks, and removes nothing. No menu item opens it.
//
// Boxes: text(6) Media Type, text(0) Movie Id., text(5) Paid, chk(0) Discount, mskdt(1) Received On (the
// walk); text(1) Movie Name, text(2) Actors, mskdt(0) Issued On, text(8) Balance (enabled, outside the
// walk); text(7) Taken By, text(21) the member's name, text(3) Days, text(4) Amount, text(9) Old Balance,
// text(10) Total Balance (disabled); the button "&Pending CDs".
class RETURNS : public DataEntryForm
{
    Q_OBJECT
public:
    explicit RETURNS(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("RETURNS"); }
    void display_record(Recordset& rsdisp, QString& tagname) override;
    // Asks, then goes back to idle: nothing is removed.
    void DeleteRecord() override;
    QPushButton* cmd(int index) const { return index == 0 ? m_pendingButton : nullptr; }

protected:
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QList<AmountBox> amountBoxes() const override;
    QWidget* keyBox() const override;
    void resetExtras() override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;
    bool formatCheckedDate(int index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void checkMovieId();
    void showCharge(const Recordset& loan);
    void updateBalance();
    void showPendingList();
    void backToIdle(bool keyBoxEnabled);
    Money boxAmount(int index) const;

    QPushButton* m_pendingButton = nullptr;
    std::optional<LoanKey> m_loan;      // the loan display_record showed
    QString m_heldBackMessage;          // a refusal shown once the transaction has ended
    std::optional<SetAside> m_setAside; // the disc the save set aside for a reservation
};
