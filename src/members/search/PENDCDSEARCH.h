#pragma once

#include <QDialog>

class DateBox;
class MemberListView;
class QKeyEvent;

// The pending-media search: a modal dialog that lists every disc still out that was issued in a date
// range, with its holder and the rent it has run up. Choosing a row prints that member's pending list
// with his address, reference person and the rent owed on each disc.
//
// The printing switch: Down, Page Down and Page Up in the list set it, a press of the left mouse button in
// the list clears it; while it is set, choosing a row prints nothing. It is one flag for the program's
// run: closing and reopening the dialog keeps it.
class PENDCDSEARCH : public QDialog
{
    Q_OBJECT
public:
    explicit PENDCDSEARCH(QWidget* parent = nullptr);

    DateBox* mskdt(int index) const { return index == 0 ? m_from : index == 1 ? m_to : nullptr; }
    MemberListView* list() const { return LV; }

    // The search over the range the date boxes hold.
    void runSearch();

    static bool printingSwitch();
    static void setPrintingSwitch(bool set);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    bool handleKey(QObject* watched, QKeyEvent* key);
    void printChosenRow();
    void showFailure(const std::exception& error);

    DateBox* m_from = nullptr;
    DateBox* m_to = nullptr;
    MemberListView* LV = nullptr;
    bool m_opened = false;
};
