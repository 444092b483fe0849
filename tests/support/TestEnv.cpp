/*
 * Takes over the program's global hooks for the lifetime of one object: the constructor installs
 * handlers that record into its members, and the destructor removes them. The hooks are
 * program-wide, so a second object alive at the same time would replace the first one's handlers.
 */
#include "TestEnv.h"

#include "Clock.h"
#include "Delay.h"
#include "Notices.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"

TestEnv::TestEnv(const QDateTime& now)
{
    ProgramFolder::set(m_dir.path());
    resetProgramState();
    Clock::setFixed(now);
    Delay::setEnabled(false);
    ProgramEnd::reset();
    ProgramEnd::setObserver([this](int exitCode) {
        m_ended = true;
        m_exitCode = exitCode;
    });
    Messages::setHandler([this](const Messages::Message& message) {
        m_messages << message;
        // A scripted answer is used up by the next box, whatever buttons that box has.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return message.buttons == Messages::Buttons::Ok ? Messages::Answer::Ok : Messages::Answer::Yes;
    });
    Notices::setHandler([this](const QString& text) { m_notices << text; });
}

TestEnv::~TestEnv()
{
    // Runs while the handlers are still in place, so a message raised by the reset would be
    // recorded like the others.
    resetProgramState();
    Messages::setHandler(nullptr);
    Notices::setHandler(nullptr);
    ProgramEnd::setObserver(nullptr);
    ProgramEnd::reset();
    Clock::useSystem();
    Delay::setEnabled(true);
}

QStringList TestEnv::messageTexts() const
{
    QStringList texts;
    for (const Messages::Message& m : m_messages)
        texts << m.text;
    return texts;
}

bool TestEnv::programRestarts() const
{
    return m_ended && ProgramEnd::restartRequested();
}

void TestEnv::clearProgramEnded()
{
    m_ended = false;
    m_exitCode = 0;
    ProgramEnd::reset();
}

void TestEnv::setNow(const QDateTime& now)
{
    Clock::setFixed(now);
}
