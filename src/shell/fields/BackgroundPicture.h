#pragma once

#include <QObject>
#include <QPixmap>

class QWidget;

// A window's background picture: drawn at the window's top-left corner, at its own size, over the
// window's background colour and under its controls.
class BackgroundPicture : public QObject
{
    Q_OBJECT
public:
    // Lays the picture under the window, replacing an earlier one.
    static void set(QWidget* window, const QPixmap& picture);
    // The window's picture; a null pixmap when it has none.
    static QPixmap of(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackgroundPicture(QWidget* window, const QPixmap& picture);
    QPixmap m_picture;
};
