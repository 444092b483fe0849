#pragma once

#include "LookupRequest.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStatusBar;

// The lookup pick-list: the names of a table's codes in a list at the top-right corner of the screen,
// the first row highlighted.
// Enter or a double click takes the highlighted row into `LookupCode` and `LookupName` and empties
// `LookupTable`; Esc empties all three; every key stroke copies the highlighted row into `LookupCode`
// and `LookupName`, so the close box leaves the row last moved to. Reached only through ShowLookupList.
class frmHLPItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmHLPItem(LookupRequest request, QWidget* parent = nullptr);

    // Builds the list from the request. False when the window has nothing to show and is done already
    // ("Table not found.", "No data found." or an error, with the three variables emptied).
    bool activate();

    QListWidget* DataList1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeChoice();
    void copyHighlightedRow();
    void leaveEmpty();

    LookupRequest m_request;
    QLabel* m_panel1 = nullptr;
    bool m_finished = false;
};
