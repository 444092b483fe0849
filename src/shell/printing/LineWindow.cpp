/*
 * Keeps a text box filled with only the lines from m_top on, reading them again from TextLines
 * whenever the view moves. The scroll bar, keys and wheel all go through scrollTo(), a search hit
 * through select(); both index as far as they need before they limit the top line, then fill()
 * writes the box and updateBar() brings the scroll bar into step. A timer indexes the rest between
 * events. While m_filling is set, the scroll bar's signal is ignored, so the code's own changes do
 * not start another move.
 */
#include "LineWindow.h"

#include "TextLines.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

LineWindow::LineWindow(QPlainTextEdit& box, QScrollBar& bar, QObject* parent)
    : QObject(parent), m_box(box), m_bar(bar)
{
    // The box's own bar would cover just the few lines it holds; m_bar stands for the whole text.
    m_box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar.setOrientation(Qt::Vertical);
    m_bar.setFocusPolicy(Qt::NoFocus);
    m_box.installEventFilter(this);
    m_box.viewport()->installEventFilter(this);
    connect(&m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_filling)
            scrollTo(value);
    });
    m_indexing.setInterval(0);
    connect(&m_indexing, &QTimer::timeout, this, &LineWindow::indexMore);
}

void LineWindow::setLines(TextLines* lines)
{
    m_lines = lines;
    m_top = 0;
    // A selection is a place in the earlier lines and means nothing in the new ones.
    m_selection.reset();
    fill();
    if (m_lines && !m_lines->indexed())
        m_indexing.start();
}

void LineWindow::indexMore()
{
    if (!m_lines || !m_lines->indexMore())
        m_indexing.stop();
    // fill() asks for one line more than fit whole, so a smaller count means that the box ran out
    // of lines and newly indexed ones may belong in it. Otherwise only the scroll range has grown.
    if (m_shown <= fullRows())
        fill(); // the box was not full yet
    else
        updateBar();
}

// A line of the box is as high as its block; the last block also carries the document's bottom margin.
qsizetype LineWindow::fullRows() const
{
    const QTextDocument& document = *m_box.document();
    const QTextBlock first = document.firstBlock();
    double rowHeight = document.documentLayout()->blockBoundingRect(first).height();
    // With a single block the first is also the last, so the margin is taken off to get the height
    // of a plain row.
    if (!first.next().isValid())
        rowHeight -= document.documentMargin();
    if (rowHeight <= 0)
        return 1;
    const double room = m_box.viewport()->height() - document.documentMargin();
    // A room of 305 with rows 15 high gives 20 full rows. The result is at least 1, so that a page
    // move still moves.
    return std::max<qsizetype>(1, qsizetype(std::floor(room / rowHeight)));
}

qsizetype LineWindow::lastTop() const
{
    const qsizetype count = m_lines ? m_lines->count() : 0;
    // With 100 lines and 20 full rows the top line goes up to 80, showing 80 to 99; a text shorter
    // than the box stays at 0.
    return std::max<qsizetype>(0, count - fullRows());
}

void LineWindow::scrollTo(qsizetype line)
{
    // lastTop() knows only the lines indexed so far; without this step a move into the unindexed
    // part would stop short.
    if (m_lines)
        m_lines->indexTo(line + fullRows());
    const qsizetype top = std::clamp<qsizetype>(line, 0, lastTop());
    if (top == m_top)
        return;
    m_top = top;
    fill();
}

void LineWindow::select(TextPlace place, qsizetype length)
{
    m_selection = Selection{place, length};
    const qsizetype rows = fullRows();
    if (m_lines)
        m_lines->indexTo(place.line + rows);
    if (place.line < m_top)
        m_top = place.line;
    else if (place.line >= m_top + rows)
        m_top = place.line - rows + 1;
    m_top = std::clamp<qsizetype>(m_top, 0, lastTop());
    fill();
}

// The box gets the lines from the top one to the one the bottom edge cuts; the selection is shown where
// its line is among them.
void LineWindow::fill()
{
    if (m_filling)
        return;
    m_filling = true;
    const qsizetype rows = fullRows();
    m_rows = rows;
    m_top = std::clamp<qsizetype>(m_top, 0, lastTop());
    // Replacing the text and setting the cursor can change the sideways scrolling, so it is kept
    // here and put back last.
    const int across = m_box.horizontalScrollBar()->value();
    const QStringList shown = m_lines ? m_lines->read(m_top, rows + 1) : QStringList();
    m_box.setPlainText(shown.join(u'\n'));
    m_shown = shown.size();
    if (m_selection && m_selection->place.line >= m_top && m_selection->place.line < m_top + shown.size()) {
        const QTextBlock block = m_box.document()->findBlockByNumber(int(m_selection->place.line - m_top));
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(m_selection->place.column));
        cursor.setPosition(cursor.position() + int(m_selection->length), QTextCursor::KeepAnchor);
        m_box.setTextCursor(cursor);
    }
    // Showing the cursor may have scrolled the box itself; its first line must be the one m_top
    // names.
    m_box.verticalScrollBar()->setValue(0);
    m_box.horizontalScrollBar()->setValue(across);
    m_filling = false;
    updateBar();
}

// After a resize or a change of font: a selection that was in view stays in view (a larger font must not
// push a search hit out of sight); otherwise the top line stays.
void LineWindow::refit()
{
    // m_rows still holds the row count of the last fill. fullRows() already measures the new size
    // or font, and would miss a selection that has just been pushed out.
    if (m_selection && m_selection->place.line >= m_top && m_selection->place.line < m_top + m_rows)
        select(m_selection->place, m_selection->length);
    else
        fill();
}

void LineWindow::updateBar()
{
    // setRange() and setValue() can emit valueChanged, which would call scrollTo() from here.
    const bool filling = std::exchange(m_filling, true);
    const qsizetype last = lastTop();
    m_bar.setRange(0, int(last));
    m_bar.setPageStep(int(fullRows()));
    m_bar.setSingleStep(1);
    m_bar.setValue(int(m_top));
    m_bar.setEnabled(last > 0);
    m_filling = filling;
}

bool LineWindow::scrollByKey(int key, Qt::KeyboardModifiers modifiers)
{
    const qsizetype page = std::max<qsizetype>(1, fullRows());
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up:
        scrollTo(m_top - 1);
        return true;
    case Qt::Key_Down:
        scrollTo(m_top + 1);
        return true;
    case Qt::Key_PageUp:
        scrollTo(m_top - page);
        return true;
    case Qt::Key_PageDown:
        scrollTo(m_top + page);
        return true;
    case Qt::Key_Home:
        // Without Ctrl, Home and End are left to the box, which moves within its line.
        if (!control)
            return false;
        scrollTo(0);
        return true;
    case Qt::Key_End:
        if (!control)
            return false;
        // The true last line is known only when everything is indexed.
        if (m_lines)
            m_lines->indexAll();
        scrollTo(lastTop());
        return true;
    default:
        return false;
    }
}

bool LineWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == &m_box) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & Qt::ShiftModifier))
                return scrollByKey(key->key(), key->modifiers());
        }
        break;
    case QEvent::Wheel:
        if (watched == m_box.viewport()) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Turning the wheel away from the operator counts as positive and moves up: a delta of
            // 240 is two notches, or 6 lines at 3 lines a notch.
            const int notches = wheel->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
            if (notches != 0) {
                scrollTo(m_top - qsizetype(notches) * QApplication::wheelScrollLines());
                return true;
            }
        }
        break;
    case QEvent::Resize:
        // The filter sees the event before the viewport does; queued, the refit measures the box
        // after it has taken its new size.
        if (watched == m_box.viewport())
            QMetaObject::invokeMethod(this, &LineWindow::refit, Qt::QueuedConnection);
        break;
    case QEvent::FontChange:
        if (watched == &m_box)
            QMetaObject::invokeMethod(this, &LineWindow::refit, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
