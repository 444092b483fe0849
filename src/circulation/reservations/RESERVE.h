#pragma once

#include "DataEntryForm.h"
#include "ReservationLists.h"
#include "ReservationRules.h"

#include <QString>

#include <optional>

class QTableWidget;

// The reservations window "Reservations . . .": a member reserves a title that is out (F4), or a
// reservation is cancelled with its reason (F5); below the boxes, the queue of the title and the member's
// reservations, each with its date, state and the disc set aside. The rules are ReservationRules'; the
// save asks the confirm-user dialog first.
//
// Boxes: text(0) reservation number (F1 while cancelling: the open reservations), text(1) member code
// (F1), text(2) category (F1), text(3) title (F1: the titles of the category), text(4) one disc of the
// title, or empty for any copy (F1: the discs of the title), text(5) the reason of a cancellation;
// text(50) the member's name and text(51) the reservation's state (in neither field list).
class RESERVE : public DataEntryForm
{
    Q_OBJECT
public:
    static inline const QString KeyPlaceholder = QStringLiteral("RESNO");

    explicit RESERVE(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("RESERVE"); }
    void display_record(Recordset& rsdisp, QString& tagname) override;

    // The two lists, as the clerk reads them.
    QTableWidget* queueList() const { return m_queue; }
    QTableWidget* memberList() const { return m_member; }

protected:
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QWidget* keyBox() const override;
    void resetExtras() override;
    void browseToolbarExtras() override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;

private:
    void buildControls();
    void refuse(QWidget* box, const QString& message);
    void checkNumber();
    void checkMember();
    void checkCategory();
    void checkTitle(QWidget* box);
    void showQueue();
    void showMemberReservations();
    void showLoaded(const ReservationLists::Line& line);
    ReservationRequest request() const;

    QTableWidget* m_queue = nullptr;
    QTableWidget* m_member = nullptr;
    std::optional<ReservationLists::Line> m_loaded; // the reservation being cancelled
    QString m_heldBackMessage;                      // a refusal shown once the transaction has ended
    QString m_savedMessage;                         // what the committed save tells the clerk
    bool m_smsQueued = false;                       // messages the save queued, sent after the commit
};
