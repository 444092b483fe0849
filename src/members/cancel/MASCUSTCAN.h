#pragma once

#include "DataEntryForm.h"

class QLabel;

// Membership cancellation: the operator starts with Edit, types the member code (F1 lists the members
// who are not cancelled), sees the member's name, deposit, membership date, balance and, in a red strip,
// the number of discs he still holds, types the reason and saves. The save marks the member cancelled
// with the reason, today's date and the signed-in user. Discs out and a balance are shown, never
// enforced. The window has no browsing and no printout.
class MASCUSTCAN : public DataEntryForm
{
    Q_OBJECT
public:
    explicit MASCUSTCAN(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("MASCUSTCAN"); }
    QLabel* pendingStrip() const { return labelred; }

protected:
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    bool saveStatements(Transaction& transaction) override;
    KeyFilters keyFilters() const override { return {true, {0}, {}}; }
    QString fieldHintText() const override { return QStringLiteral(", Maximum length "); }
    QString lookupHintText() const override { return QStringLiteral(", Press F1 for Help"); }
    QWidget* keyBox() const override;
    void resetExtras() override;
    void browseToolbarExtras() override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    bool beforeSaveTransaction() override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;

private:
    void buildControls();
    bool loadMember();
    void refuse(const QString& message);

    QLabel* labelred = nullptr;
    bool m_cancelledMeanwhile = false; // the save's update found the member cancelled
};
