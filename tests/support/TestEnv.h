#pragma once

#include "Connection.h"
#include "Messages.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The environment of one test: a temporary program folder, the program-wide variables cleared, message
// boxes recorded and answered from a script, notices recorded, the program's end observed instead of
// performed, the clock fixed and the designed waits shortened to nothing. Everything is put back when it goes
// out of scope.
class TestEnv
{
public:
    explicit TestEnv(const QDateTime& now = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // ---- message boxes
    // Answers the next message boxes, in order. Unscripted boxes answer Ok (or Yes for a question).
    void answer(Messages::Answer answer) { m_answers << answer; }
    const QList<Messages::Message>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    QString lastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clearMessages() { m_messages.clear(); }

    // ---- notices (Notices::tell), recorded apart from the boxes: a notice takes no key
    const QStringList& notices() const { return m_notices; }
    void clearNotices() { m_notices.clear(); }

    // ---- the end of the program
    bool programEnded() const { return m_ended; }
    // The exit code the program ended with (0 until it ends), and whether it asked to start again.
    int exitCode() const { return m_exitCode; }
    bool programRestarts() const;
    void clearProgramEnded();

    void setNow(const QDateTime& now);

private:
    QTemporaryDir m_dir;
    QList<Messages::Message> m_messages;
    QList<Messages::Answer> m_answers;
    QStringList m_notices;
    bool m_ended = false;
    int m_exitCode = 0;
};
