#pragma once

#include "WordSearch.h"

#include <QObject>
#include <QTimer>

class QPlainTextEdit;
class QScrollBar;
class TextLines;

// Shows the lines of a long text a screen at a time: the box holds only the lines that fit it, read from
// the file, and the scroll bar beside it runs over all the lines. The arrow and page keys, Ctrl+Home,
// Ctrl+End and the mouse wheel in the box, and the scroll bar, move through the whole text; a resize or
// another font shows as many lines as then fit, from the same top line, scrolled as little as needed to
// keep a selection in view that was in view. The first lines show at once; the lines are indexed
// while the window waits for the operator, and at once as far as a move needs them.
class LineWindow : public QObject
{
    Q_OBJECT

public:
    LineWindow(QPlainTextEdit& box, QScrollBar& bar, QObject* parent = nullptr);

    // Shows the lines from the first one on; the lines must outlive the window or be replaced.
    void setLines(TextLines* lines);

    // Shows the lines from `line` on (as far as the last line allows).
    void scrollTo(qsizetype line);
    // Selects `length` characters at the place, scrolling as little as needed to show its line.
    void select(TextPlace place, qsizetype length);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrollByKey(int key, Qt::KeyboardModifiers modifiers);
    qsizetype fullRows() const; // the lines the box shows whole
    qsizetype lastTop() const;
    void fill();
    void refit();
    void indexMore();
    void updateBar();

    struct Selection {
        TextPlace place;
        qsizetype length = 0;
    };

    QPlainTextEdit& m_box;
    QScrollBar& m_bar;
    TextLines* m_lines = nullptr;
    QTimer m_indexing;
    qsizetype m_shown = 0; // the lines the box holds
    qsizetype m_rows = 0;  // the lines it showed whole when it was filled
    qsizetype m_top = 0;
    std::optional<Selection> m_selection;
    bool m_filling = false;
};
