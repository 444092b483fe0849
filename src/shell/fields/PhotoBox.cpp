/*
 * Draws the frame and then the picture directly with a painter, stretched to fill the contents
 * rectangle without keeping its proportions; a null picture leaves the frame alone.
 */
#include "PhotoBox.h"

#include "ControlKind.h"

#include <QPainter>

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent)
{
    markAsImage(this);
    setFrameShape(QFrame::Box);
    setScaledContents(true);
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QPixmap picture = pixmap();
    if (!picture.isNull())
        painter.drawPixmap(contentsRect(), picture);
}
