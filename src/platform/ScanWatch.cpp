#include "ScanWatch.h"

#include "SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

ScanWatch::ScanWatch(QWidget* part) : QObject(part), m_part(part)
{
    if (part->isWindow())
        part->setProperty(TakesScansProperty, true);
    // The keys of a part reach its focused widget first, wherever it lies: the application's filter sees
    // each once there.
    qApp->installEventFilter(this);
}

bool ScanWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_part || watched != QApplication::focusWidget())
        return false;
    auto* focus = static_cast<QWidget*>(watched);
    if (focus != m_part && !m_part->isAncestorOf(focus))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_burst.press(*key)) {
        if (m_burst.began())
            noteBeforeTyping(focus);
        return false;
    }
    emit scanned(m_burst.scanned());
    return true;
}

void ScanWatch::noteBeforeTyping(QWidget* focus)
{
    // A grid's cell, whether the grid or the editor it opened over the cell has the focus.
    m_grid = nullptr;
    for (QWidget* widget = focus; widget && !m_grid; widget = widget->parentWidget())
        m_grid = qobject_cast<SpreadGrid*>(widget);
    m_box = m_grid ? nullptr : qobject_cast<QLineEdit*>(focus);
    m_list = qobject_cast<QComboBox*>(focus);
    if (m_grid) {
        m_gridCol = m_grid->activeCol();
        m_gridRow = m_grid->activeRow();
        m_gridText = m_grid->text(m_gridCol, m_gridRow);
    }
    if (m_box) {
        m_boxText = m_box->text();
        m_boxCursor = m_box->cursorPosition();
    }
    if (m_list)
        m_listIndex = m_list->currentIndex();
}

void ScanWatch::restoreTyping()
{
    if (m_box) {
        m_box->setText(m_boxText);
        m_box->setCursorPosition(m_boxCursor);
    }
    if (m_list)
        m_list->setCurrentIndex(m_listIndex);
    // The cell closes holding its text from before the scan.
    if (m_grid && m_grid->isCellEditable(m_gridCol, m_gridRow))
        m_grid->setText(m_gridCol, m_gridRow, m_gridText);
    m_box = nullptr;
    m_list = nullptr;
    m_grid = nullptr;
}
