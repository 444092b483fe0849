#pragma once

#include "CustomerSearchData.h"
#include "fields/ControlArrays.h"

#include <QDialog>

class MemberListView;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class ScanWatch;

// The customer search: a modal dialog in which the counter finds members by a member type, the
// beginning of the code, part of the name and part of a phone number. A member's card scanned in any box
// finds him at once by his code, of any member type, whatever the boxes hold (they keep it). The list shows
// each member's phones and the discs he holds (green), suspended members in red. From the list: Enter or a
// double-click prints the member's pending list, F2 opens the member edit dialog, F6 and F7 put the member
// into and take him out of the address-label queue.
class CUSTSEARCH : public QDialog
{
    Q_OBJECT
public:
    explicit CUSTSEARCH(QWidget* parent = nullptr);

    QComboBox* cmb(int index) const { return m_arrays.cmb(index); }
    QLineEdit* text(int index) const { return m_arrays.text(index); }
    MemberListView* list() const { return LV; }

    // The search with the criteria the boxes hold (Enter in the contact box).
    void runSearch();
    // The member of a scanned code.
    void cardScanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillMemberTypes();
    CustomerSearchCriteria criteria() const;
    void search(const CustomerSearchCriteria& wanted);
    bool handleBoxKey(QWidget* control, QKeyEvent* key);
    bool handleListKey(QKeyEvent* key);
    void printPending();
    void editMember();
    void queueForAddressPrint(bool putIn);
    void showFailure(const std::exception& error);

    ControlArrays m_arrays;
    MemberListView* LV = nullptr;
    ScanWatch* m_scans = nullptr;
    bool m_opened = false;
};
