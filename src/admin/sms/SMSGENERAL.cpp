/*
 * The window for typing one message to several numbers. send passes both boxes to
 * GeneralSms::send, shows the outcome in the status panels or a message, and ends in readyForNext
 * on each path. The phone book returns nothing directly: its choice comes through
 * PhoneBookNumbers, which phoneBook and eventFilter write into the numbers box, separated by
 * commas.
 */
#include "SMSGENERAL.h"

#include "GeneralSms.h"
#include "PHONEBOOK.h"

#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "common/ChildWindow.h"
#include "fields/ApplyTheme.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{

constexpr int MessageLimit = 150;

SMSGENERAL::PhoneBookOpener& phoneBookOpener()
{
    // The default opener shows the dialog modally and ignores its result, since the choice is read
    // from PhoneBookNumbers afterwards.
    static SMSGENERAL::PhoneBookOpener opener = [](QWidget* parent) {
        PHONEBOOK dialog(parent);
        dialog.exec();
    };
    return opener;
}

void warn(const QString& text)
{
    Messages::show(text, QString(), Messages::Icon::Exclamation);
}

} // namespace

void SMSGENERAL::setPhoneBookOpener(PhoneBookOpener opener)
{
    // An empty function puts the program's own phone book back.
    phoneBookOpener() = opener ? std::move(opener) : [](QWidget* parent) {
        PHONEBOOK dialog(parent);
        dialog.exec();
    };
}

SMSGENERAL::SMSGENERAL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMSGENERAL"));
    setWindowTitle(QStringLiteral("General SMS . . ."));
    auto* grid = new QGridLayout;
    const char* const labels[2] = {"Mobile No.", "Message"};
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QPlainTextEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
        // Tab moves on to the next control instead of being typed into the text.
        m_text[i]->setTabChangesFocus(true);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        grid->addWidget(m_text[i], i, 1);
    }
    // Lets eventFilter see the numbers box gain the focus.
    m_text[0]->installEventFilter(this);
    const char* const captions[3] = {"&Send", "&Clear", "&Phone Book"};
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd%1").arg(i));
        buttons->addWidget(m_cmd[i]);
    }
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("SB"));
    m_status->setSizeGripEnabled(false);
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(m_status);
        m_status->addWidget(panel, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(m_cmd[0], &QPushButton::clicked, this, &SMSGENERAL::send);
    connect(m_cmd[1], &QPushButton::clicked, this, &SMSGENERAL::clear);
    connect(m_cmd[2], &QPushButton::clicked, this, &SMSGENERAL::phoneBook);
    connect(m_text[1], &QPlainTextEdit::textChanged, this, &SMSGENERAL::limitMessage);
    ApplyTheme(this);
    ChildWindow::centreWhenShown(this);
    ChildWindow::onActivation(this, [this] { m_text[0]->setFocus(Qt::OtherFocusReason); });
}

QString SMSGENERAL::statusText(int panel) const
{
    // Panels are counted from 1 here but from 0 in m_panels; a number outside 1 and 2 gives an
    // empty text.
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

// The message box takes at most 150 characters, however they arrive.
void SMSGENERAL::limitMessage()
{
    const QString text = m_text[1]->toPlainText();
    if (text.size() <= MessageLimit)
        return;
    // setPlainText raises textChanged again, so this method runs a second time, finds 150
    // characters and returns. A pasted text of 160 loses its last 10.
    m_text[1]->setPlainText(text.left(MessageLimit));
    // setPlainText leaves the cursor at the start; without this, further typing would go in front
    // of the message.
    m_text[1]->moveCursor(QTextCursor::End);
}

void SMSGENERAL::send()
{
    GeneralSms::Outcome outcome;
    try {
        // A closed connection is thrown as a DbError, so it takes the same way out as a failed
        // query: message, then focus on the numbers.
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        // Lives only until the end of the try block, so it is gone before a message box opens.
        WaitCursor hourglass;
        // While the queue is filled, the first panel is set to each number in turn; the time taken
        // replaces it after the send.
        outcome = GeneralSms::send(*DbConnection, m_text[0]->toPlainText(), m_text[1]->toPlainText(),
                                   [this](const QString& number) { m_panels[0]->setText(number); });
    } catch (const DbError& e) {
        warn(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()));
        readyForNext(0);
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        warn(outcome.refusal);
        // A refusal that belongs to no box, such as SMS being switched off, has focusBox -1 and
        // goes to the numbers box.
        readyForNext(outcome.focusBox >= 0 ? outcome.focusBox : 0);
        return;
    }
    m_panels[0]->setText(GeneralSms::timeTakenText(outcome.minutesTaken));
    m_panels[1]->clear();
    // The time is shown after each send that was not refused, the success message only when the
    // job reports everything accepted.
    if (outcome.job.allAccepted())
        Messages::show(QStringLiteral("Message Sent Successfully"), QString(), Messages::Icon::Information);
    readyForNext(0);
}

// After every send, sent or not, the box to correct (else the numbers) takes the focus with its text
// selected: what is typed next replaces it, never joins it, and the next send may repeat it as it stands.
void SMSGENERAL::readyForNext(int box)
{
    // The focus must come before the selection: gaining it can make eventFilter rewrite the
    // numbers box, and setPlainText would drop a selection made earlier.
    m_text[box]->setFocus(Qt::OtherFocusReason);
    m_text[box]->selectAll();
}

void SMSGENERAL::clear()
{
    m_text[0]->clear();
    m_text[1]->clear();
}

void SMSGENERAL::phoneBook()
{
    phoneBookOpener()(this);
    m_text[0]->setFocus(Qt::OtherFocusReason);
    // Written here as well as in eventFilter, because a box that already has the focus gets no new
    // FocusIn event.
    m_text[0]->setPlainText(PhoneBookNumbers.join(QLatin1Char(',')));
}

bool SMSGENERAL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text[0] && event->type() == QEvent::FocusIn && !PhoneBookNumbers.isEmpty())
        m_text[0]->setPlainText(PhoneBookNumbers.join(QLatin1Char(',')));
    // The event is passed on, so the box still handles its own focus change, cursor included.
    return QWidget::eventFilter(watched, event);
}
