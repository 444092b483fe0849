/*
 * Sets the application's override cursor and takes it off exactly once.
 */
#include "WaitCursor.h"

#include <QApplication>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::restore()
{
    if (m_active)
        QApplication::restoreOverrideCursor();
    m_active = false;
}
