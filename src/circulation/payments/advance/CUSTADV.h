#pragma once

#include "AdvanceReceipts.h"
#include "DataEntryForm.h"
#include "Messages.h"
#include "ReceiptPrinting.h"

#include <QString>

#include <optional>

// The advance window "Advance Entry . . .": books money a member pays in advance as an advance receipt
// (one "A" row of the ledger on the shared receipt sequence), changes the amount of one, or deletes one.
//
// Boxes: text(0) receipt number, mskdt(0) receipt date, text(1) member code, text(2) amount, text(50) the
// member's name (in neither field list).
class CUSTADV : public DataEntryForm
{
    Q_OBJECT
public:
    explicit CUSTADV(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("CUSTADV"); }
    void display_record(Recordset& rsdisp, QString& tagname) override;
    // Asks, then deletes the advance on display.
    void DeleteRecord() override;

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
    bool requiredFieldsFilled() override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;

private:
    void buildControls();
    // The number called up, printed again on the receipt printer where the clerk asks for it.
    void checkReceiptNumber();
    ReceiptPrinting::SlipSource advanceSlip(const QString& receiptNo) const;
    void checkMember();
    void tellUnknownMember();
    void refuse(QWidget* box, const QString& message, Messages::Icon icon);
    void sendAdvanceMessage(const AdvanceMessage& message);
    void backToIdle();
    void showPlaceholder();
    Money amount() const;

    std::optional<LoadedAdvance> m_loaded; // the advance display_record showed
    QString m_savedNumber;                 // the number a running add drew
    QString m_heldBackMessage;             // a refusal shown once the transaction has ended
    bool m_memberRefused = false;          // the save found the member gone: told once it has ended
    QString m_acceptedMember;              // the member code the member box last accepted, trimmed
    AdvanceMessage m_message;              // the message of the advance a running add saved
};
