/*
 * Keeps a short list of notices and shows it as one label laid over the foot of its parent window,
 * outside any layout. place() therefore works out the geometry by hand, after each added notice
 * and whenever the event filter sees the window resized. A click empties the list as well as
 * hiding it.
 */
#include "NoticePanel.h"

#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>

namespace
{

constexpr int MarginPx = 8;

} // namespace

NoticePanel::NoticePanel(QWidget* mainWindow) : QLabel(mainWindow)
{
    setObjectName(QStringLiteral("noticePanel"));
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
    setMargin(6);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC2));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setToolTip(QStringLiteral("Click to put the notice away."));
    mainWindow->installEventFilter(this);
    // Without this the empty panel would appear together with its window.
    hide();
}

NoticePanel* NoticePanel::of(QWidget* mainWindow)
{
    if (auto* panel = mainWindow->findChild<NoticePanel*>(QString(), Qt::FindDirectChildrenOnly))
        return panel;
    return new NoticePanel(mainWindow);
}

void NoticePanel::add(const QString& text)
{
    m_notices << text.trimmed();
    while (m_notices.size() > MaxNotices)
        m_notices.removeFirst();
    setText(m_notices.join(QStringLiteral("\n\n")));
    place();
    show();
    raise();
}

void NoticePanel::place()
{
    QWidget* window = parentWidget();
    // At most 560 wide: a window of 1000 gives 560, one of 400 gives 384.
    const int width = std::min(window->width() - 2 * MarginPx, 560);
    const int height = heightForWidth(width);
    int bottom = window->height() - MarginPx;
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->statusBar()->isVisible())
        bottom = main->statusBar()->geometry().top() - MarginPx;
    setGeometry(window->width() - MarginPx - width, bottom - height, width, height);
}

bool NoticePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden panel can wait, as add() places it before showing it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void NoticePanel::mousePressEvent(QMouseEvent*)
{
    m_notices.clear();
    hide();
}
