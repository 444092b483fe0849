/*
 * Draws a picture behind a window through an event filter, so the window needs no paint code of
 * its own. The filter object is a direct child of the window: that is how `set` and `of` find it,
 * and it is deleted with the window.
 */
#include "BackgroundPicture.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

BackgroundPicture::BackgroundPicture(QWidget* window, const QPixmap& picture)
    : QObject(window), m_picture(picture)
{
    window->installEventFilter(this);
}

void BackgroundPicture::set(QWidget* window, const QPixmap& picture)
{
    // Swapping the pixmap keeps one filter per window instead of stacking a second one.
    if (auto* existing = window->findChild<BackgroundPicture*>(QString(), Qt::FindDirectChildrenOnly))
        existing->m_picture = picture;
    else
        new BackgroundPicture(window, picture); // owned by the window
    window->update();
}

QPixmap BackgroundPicture::of(const QWidget* window)
{
    const auto* picture = window->findChild<BackgroundPicture*>(QString(), Qt::FindDirectChildrenOnly);
    return picture ? picture->m_picture : QPixmap();
}

bool BackgroundPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == parent()) {
        // The background colour has been filled already; the window's own painting and its controls
        // come after.
        QPainter painter(static_cast<QWidget*>(watched));
        painter.drawPixmap(0, 0, m_picture);
    }
    // False lets the paint event go on to the window.
    return false;
}
