#include "WorkArea.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace WorkArea
{

namespace
{

const char* const FillsProperty = "kz_fillsWorkArea";

// The frame the window manager gave the last window it framed: the best guess for the next one.
QMargins& learnedFrame()
{
    static QMargins frame;
    return frame;
}

QMargins frameOf(const QWindow* window)
{
    if (window->flags().testFlag(Qt::FramelessWindowHint) || window->type() == Qt::SplashScreen)
        return QMargins();
    const QMargins own = window->frameMargins();
    return own.isNull() ? learnedFrame() : own;
}

QRect areaOf(const QWindow* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool isPlaced(const QWindow* window)
{
    switch (window->type()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
        return window->isTopLevel();
    default:
        return false;
    }
}

QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// What stands in front of the splash (owned by it, or by a window in front of it) is a start-up box.
bool isStartupBox(const QWindow* window)
{
    for (const QWindow* owner = window; owner; owner = owner->transientParent()) {
        if (owner->type() == Qt::SplashScreen)
            return true;
    }
    return false;
}

Placement placementOf(const QWindow* window)
{
    const QWidget* widget = widgetOf(window);
    if (widget && widget->property(FillsProperty).toBool())
        return Placement::Filling;
    // A window that places itself (the sign-in below the centre) keeps its place, inside the area.
    const bool placesItself = widget && widget->testAttribute(Qt::WA_Moved);
    return isStartupBox(window) && !placesItself ? Placement::Centred : Placement::Inside;
}

QSize framed(const QSize& size, const QMargins& frame)
{
    return size.grownBy(frame);
}

// Puts the window's frame where the rule wants it: one request for the window inside the frame, its place
// and size together, by the frame as it is known. (A request for the new size followed by one for the
// frame's corner, each under its own rule of placing, left the main window's title bar above the screen
// now and then under openbox on a machine under load: the window manager placed the window itself at
// the frame's corner.)
void place(QWindow* window)
{
    const QRect area = areaOf(window);
    if (area.isEmpty())
        return;
    const QMargins frame = frameOf(window);
    const QRect now = window->geometry().marginsAdded(frame);
    const QRect wanted = placedFrame(now, framed(window->minimumSize(), frame), area, placementOf(window));
    if (wanted == now)
        return;
    const QRect client = wanted.marginsRemoved(frame);
    if (QWidget* widget = widgetOf(window))
        widget->setGeometry(client);
    else
        window->setGeometry(client);
}

// Places each window as it is shown, and once more when it is on the screen with its own frame.
class Placer : public QObject
{
public:
    explicit Placer(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("WorkAreaPlacer")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Show && isPlaced(window)) {
            place(window);
            m_awaitingFrame.insert(window);
        } else if (event->type() == QEvent::Expose && m_awaitingFrame.contains(window) &&
                   window->isExposed()) {
            m_awaitingFrame.remove(window);
            if (!window->frameMargins().isNull())
                learnedFrame() = window->frameMargins();
            place(window);
        } else if (event->type() == QEvent::Hide) {
            m_awaitingFrame.remove(window);
        }
        return false;
    }

private:
    QSet<const QWindow*> m_awaitingFrame;
};

} // namespace

void keepWindowsInside()
{
    if (!qApp->findChild<QObject*>(QStringLiteral("WorkAreaPlacer"), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new Placer(qApp));
}

void fill(QWidget* window)
{
    window->setProperty(FillsProperty, true);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->setGeometry(screen->availableGeometry().marginsRemoved(learnedFrame()));
}

QRect placedFrame(const QRect& frame, const QSize& smallestFrame, const QRect& area, Placement placement)
{
    if (placement == Placement::Filling)
        return area;
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()).expandedTo(smallestFrame));
    if (placement == Placement::Centred)
        placed.moveCenter(area.center());
    // A frame larger than the area all the same shows its top-left corner, where its title bar is.
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    return placed;
}

} // namespace WorkArea
