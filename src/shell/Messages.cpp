/*
 * Turns a text and its options into an answer, through the installed handler if there is one and
 * otherwise through a box that blocks until it is closed. show() fills in a missing text and
 * caption before that choice, so a handler gets the same words the operator would read. The
 * handler is one static shared by the whole program and stays in force until setHandler replaces
 * it.
 */
#include "Messages.h"

#include "DbError.h"
#include "DialogOwner.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace Messages
{

namespace
{

Handler& installedHandler()
{
    // A static inside the function is made at its first use, so it is ready even when another
    // file's static set-up calls here.
    static Handler handler;
    return handler;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box breaks lines at a carriage return alone too, as the classic message box did.
QString displayedText(QString text)
{
    // The pair must go first: replacing the lone carriage return before it would turn one "\r\n"
    // into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A message box whose Ctrl+C copies its caption, text and buttons as plain text, as the classic message box
// did: the clerk can paste what it says into a mail for help.
class CopyableBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Other keys go on to the base class, which needs them to press and leave the buttons.
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList buttonTexts;
        // The ampersand only marks the access key: "&Yes" is copied as "Yes".
        for (const QAbstractButton* button : buttons())
            buttonTexts << button->text().remove(QLatin1Char('&'));
        QGuiApplication::clipboard()->setText(
            rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') + rule +
            buttonTexts.join(QLatin1String("   ")) + QLatin1Char('\n') + rule);
        event->accept();
    }
};

Answer showBox(const Message& message)
{
    CopyableBox box(boxIcon(message.icon), message.caption, displayedText(message.text),
                    QMessageBox::NoButton, dialogOwner());
    switch (message.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (message.defaultButton) {
    case Answer::Yes:
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Answer::No:
        box.setDefaultButton(QMessageBox::No);
        break;
    case Answer::Cancel:
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    case Answer::Ok:
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Ok has no case of its own and comes out here, with any result not named above.
    default:
        return Answer::Ok;
    }
}

} // namespace

QString programTitle()
{
    return QStringLiteral("Discovane . . .");
}

Answer show(const QString& text, const QString& caption, Icon icon, Buttons buttons, Answer defaultButton)
{
    // A box without words is the fault of what sent it; the operator still reads that something failed.
    const bool wordless = text.trimmed().isEmpty();
    if (wordless)
        qWarning("A message without text was sent to a message box; shown with a general text instead.");
    const Message message{wordless ? DbError::UnspecifiedText : text,
                          caption.isEmpty() ? programTitle() : caption, icon, buttons, defaultButton};
    if (installedHandler())
        return installedHandler()(message);
    return showBox(message);
}

bool ask(const QString& text, const QString& caption, Icon icon)
{
    // Anything but Yes counts as a no, also an Ok from a handler.
    return show(text, caption, icon, Buttons::YesNo) == Answer::Yes;
}

void setHandler(Handler handler)
{
    // An empty function tests false in show(), which brings the real box back.
    installedHandler() = std::move(handler);
}

} // namespace Messages
