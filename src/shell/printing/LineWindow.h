#pragma once

#include "WordSearch.h"

#include <QObject>

class QPlainTextEdit;
class QScrollBar;
class TextLines;

// Shows the lines of a long text a screen at a time: the box holds only the lines that fit it, read from
// the file, and the scroll bar beside it runs over all the lines. The arrow and page keys, Ctrl+Home,
// Ctrl+End and the mouse wheel in the box, and the scroll bar, move through the whole text; a resize or
// another font shows as many lines as then fit.
class LineWindow : public QObject
{
    Q_OBJECT

public:
    LineWindow(QPlainTextEdit& box, QScrollBar& bar, QObject* parent = nullptr);

    // Shows the lines from the first one on; the lines must outlive the window or be replaced.
    void setLines(const TextLines* lines);

    // The first line shown, and how many lines the box shows whole.
    qsizetype top() const { return m_top; }
    qsizetype fullRows() const;

    // Shows the lines from `line` on (as far as the last line allows).
    void scrollTo(qsizetype line);
    // Selects `length` characters at the place, scrolling as little as needed to show its line.
    void select(TextPlace place, qsizetype length);
    // Shows the lines again, as many as now fit.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrollByKey(int key, Qt::KeyboardModifiers modifiers);
    qsizetype lastTop() const;
    void fill();

    struct Selection {
        TextPlace place;
        qsizetype length = 0;
    };

    QPlainTextEdit& m_box;
    QScrollBar& m_bar;
    const TextLines* m_lines = nullptr;
    qsizetype m_top = 0;
    std::optional<Selection> m_selection;
    bool m_filling = false;
};
