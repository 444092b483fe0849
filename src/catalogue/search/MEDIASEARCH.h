#pragma once

#include "MediaSearchData.h"
#include "fields/ControlArrays.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class ScanWatch;
class SpreadGrid;

// The media search: a modal dialog in which the counter looks discs up by category, language, movie type,
// name, actors and shelf location, optionally narrowed to the latest purchases (Recent) or the most issued
// discs (Fast Moving). Each disc found shows its details, whether it is out (the row in red, with the issue
// date and the member) and its average rating.
//
// The search runs on Enter in the Fast Moving box and when the focus passes from that box on to the grid.
// A disc's code scanned in any box finds that disc at once, whatever the boxes hold (they keep it).
// The grid shows the result a page at a time: reaching its end reads the next page, so every row of the
// result can be reached and a search of the whole catalogue answers at once.
class MEDIASEARCH : public QDialog
{
    Q_OBJECT
public:
    explicit MEDIASEARCH(QWidget* parent = nullptr);

    QComboBox* cmb(int index) const { return m_arrays.cmb(index); }
    QLineEdit* text(int index) const { return m_arrays.text(index); }
    SpreadGrid* grid() const { return spread; }

    // The search with the criteria the controls hold: the grid is replaced only when the result could be
    // read; otherwise it keeps what it showed and a message says why.
    void runSearch();
    // The disc of a scanned code alone.
    void discScanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillLists();
    MediaSearchCriteria criteria() const;
    void search(const MediaSearchCriteria& wanted);
    void showRows(const QList<MediaSearchRow>& rows);
    void readNextPage();
    bool handleKey(QWidget* control, QKeyEvent* key);
    void showSearchError(const std::exception& error);

    ControlArrays m_arrays;
    QFrame* m_frame = nullptr;
    SpreadGrid* spread = nullptr;
    ScanWatch* m_scans = nullptr;
    bool m_listsFilled = false;
    // The search on show, for its next pages.
    MediaSearchCriteria m_shownCriteria;
    int m_rowsShown = 0;
    bool m_moreRows = false;
};
