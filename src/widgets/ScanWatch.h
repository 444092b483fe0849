#pragma once

#include "KeyBurst.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;
class SpreadGrid;

// The places of a window where a code is expected: its code boxes and its grid's code columns. Every
// control that takes no typed text (a list to choose from, a button, a grid cell the operator cannot type
// into) is one too; any other box or cell takes what is typed into it as typed.
struct CodePlaces {
    QList<const QWidget*> boxes;
    QList<int> gridColumns;
};

// Watches a part of a window (the widget given and every widget inside it) for a barcode scanner's typing
// (KeyBurst) that begins where a code is expected (CodePlaces, judged by the focus when the burst begins):
// the Enter that ends such a scan is taken from the part and scanned() emitted with the code instead, so
// that the part acts on the code as a whole. The characters of the scan reached the focused box as it took
// them; restoreTyping() puts back the text (or choice, or the grid cell's text) that box held before the
// scan began. Keys anywhere else, and typing by hand, go on exactly as before. A message box that the
// window opens while it handles the scan (its refusal) is the scan's box (TypeAheadHold).
class ScanWatch : public QObject
{
    Q_OBJECT
public:
    ScanWatch(QWidget* part, CodePlaces codePlaces);

    // Puts back what the box that took the scan's characters held before them.
    void restoreTyping();

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool expectsCode(QWidget* focus) const;
    void noteBeforeTyping(QWidget* focus);

    QPointer<QWidget> m_part;
    const CodePlaces m_codePlaces;
    KeyBurst m_burst;
    bool m_burstAtCode = false; // the burst under way began where a code is expected
    QPointer<QLineEdit> m_box;
    QString m_boxText;
    int m_boxCursor = 0;
    QPointer<QComboBox> m_list;
    int m_listIndex = -1;
    QPointer<SpreadGrid> m_grid;
    int m_gridCol = 0;
    int m_gridRow = 0;
    QString m_gridText;
};
