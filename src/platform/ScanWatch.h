#pragma once

#include "KeyBurst.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;
class SpreadGrid;

// Watches a part of a window (the widget given and every widget inside it) for a barcode scanner's typing
// (KeyBurst): the Enter that ends a scan is taken from the part and scanned() emitted with the code instead,
// so that the part acts on the code as a whole. The characters of the scan reached the focused box as it
// took them; restoreTyping() puts back the text (or choice, or the grid cell's text) that box held before
// the scan began. Typing by
// hand goes on exactly as before. A dialog that is watched takes scans itself: a scan typed while it is
// open is not held back for the window under it (TypeAheadHold).
class ScanWatch : public QObject
{
    Q_OBJECT
public:
    // The dynamic property of a window that takes scans itself.
    static constexpr const char* TakesScansProperty = "takesScans";

    explicit ScanWatch(QWidget* part);

    // Puts back what the box that took the scan's characters held before them.
    void restoreTyping();

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteBeforeTyping(QWidget* focus);

    QPointer<QWidget> m_part;
    KeyBurst m_burst;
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
