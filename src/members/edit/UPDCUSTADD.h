#pragma once

#include "MemberData.h"
#include "MemberEditLoad.h"
#include "fields/ControlArrays.h"

#include <QDialog>

#include <optional>

class DateBox;
class FieldLeaveWatcher;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The member edit dialog "Update Customer Details . . .": the member named in EditCustCode loaded for a
// quick correction of his contact data, membership date, deposit, profession and reference, with his
// photo (a click on it captures a new one), his referrer's photo and his outstanding balance. Save writes
// the member's own columns as the register does; his categories, marks and queue place stay as stored.
// It takes no part in the command protocol: the opener waits until Save, Cancel or Esc closes it.
//
// Boxes: text(0) code (locked), text(1) name, text(3)-text(6) address, text(7)-text(9) phones and mobile,
// text(12) e-mail, text(13) profession (text(50) its description), text(10) deposit, mskdt(0) membership
// date, text(2) referrer's code, text(15)-text(22) and text(14) the referrer's details, text(11) balance.
class UPDCUSTADD : public QDialog
{
    Q_OBJECT
public:
    explicit UPDCUSTADD(QWidget* parent = nullptr);
    ~UPDCUSTADD() override;

    QLineEdit* text(int index) const { return m_arrays.text(index); }
    DateBox* mskdt(int index) const { return m_arrays.mskdt(index); }
    QPushButton* cmd(int index) const { return index == 0 ? m_save : index == 1 ? m_cancel : nullptr; }
    QLabel* Pic(int index) const { return index == 0 ? m_memberPhoto : m_referrerPhoto; }
    QString statusPanelText(int panel) const;
    // What the dialog shows of the member, read already by the window that opens it (with its own check of
    // the member, in one exchange): the dialog then reads nothing as it opens.
    void setLoaded(MemberEditLoad load) { m_loaded = std::move(load); }

    // The buttons.
    void cmdSave_Click();
    void cmdCancel_Click();
    // A click on the member's picture: photo capture for the member.
    void memberPhotoClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void loadMember();
    void showMemberPhoto(const QString& code);
    void showReferrerPhoto(const QString& code);
    void showBalance(Money balance);
    void showCapturedPhoto();
    MemberRecord memberOnScreen() const;
    bool handleKey(QWidget* control, QKeyEvent* key);
    void runLookup(int textIndex);
    void boxLeft(QWidget* box);
    void checkReferrer();
    void showFieldHint(QLineEdit* box);

    ControlArrays m_arrays;
    QString RequiredFields;
    QString FocusOrder;
    int RequiredCount = 0;
    int FocusCount = 0;
    bool m_firstActivation = true;
    QLabel* m_memberPhoto = nullptr;
    QLabel* m_referrerPhoto = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_panels[2] = {};
    FieldLeaveWatcher* m_leaveWatcher = nullptr;
    std::optional<MemberEditLoad> m_loaded;
};
