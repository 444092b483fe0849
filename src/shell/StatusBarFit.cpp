/*
 * Sets the status bar's minimum width from its widest text, then works outward through the parents
 * up to the window.
 */
#include "StatusBarFit.h"

#include <QFontMetrics>
#include <QLayout>
#include <QStatusBar>

#include <algorithm>

void fitStatusBarTo(QStatusBar& status, const QStringList& texts)
{
    constexpr int MessageMargins = 24; // the status bar's own space left and right of its message
    const QFontMetrics metrics(status.font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    status.setMinimumWidth(widest + MessageMargins);
    // Goes from the inside out: each layout must take up the new minimum before the widget around
    // it is measured.
    for (QWidget* w = status.parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (w->layout())
            w->layout()->activate();
        if (w->width() < w->minimumSizeHint().width())
            w->resize(w->minimumSizeHint().width(), w->height());
    }
}
