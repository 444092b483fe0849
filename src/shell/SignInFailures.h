#pragma once

#include "Connection.h"
#include "Exchange.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Wrong passwords at the sign-in, kept in SIGNINFAIL: each one recorded with the user name as chosen, the
// moment and the counter; the wrong passwords in a row since the user last signed in (on any counter, before
// any restart) make each further try wait, 1, 2, 4 ... 30 seconds after the third. A name without a user is
// recorded and waits alike, so that the sign-in tells nothing of which names are users.
namespace SignInFailures
{

// Wrong passwords in a row taken without a wait.
inline constexpr int FreeTries = 3;
// The longest wait, in seconds.
inline constexpr int LongestWait = 30;

// The seconds the next try waits after `inRow` wrong passwords in a row: none up to FreeTries, then 1, 2,
// 4 ... doubling, at most LongestWait.
int waitSeconds(int inRow);
// The wait said in words: "Too many wrong passwords. Try again in 4 seconds."
QString waitWords(int seconds);
// The whole seconds left until `until` (a part of a second counts as one); 0 once it has come.
int secondsLeft(const QDateTime& now, const QDateTime& until);

// The name a counter's wrong passwords are recorded under: the machine's name.
QString counterName();

// A user's wrong passwords in a row since the last sign-in.
struct Run {
    int inRow = 0;
    QDateTime last; // the latest of them (invalid when there is none)
    // When the next try may be taken: invalid when at once.
    QDateTime tryAgainAt() const;
};
// The user's run, queued in the sign-in's exchange; read by runIn once it is sent.
Exchange::Rows queueRun(Exchange& exchange, const QString& user);
Run runIn(const Recordset& rows);

// Records a wrong password of the user at that moment on that counter (the name and the counter cut to
// their columns' widths).
void record(Connection& connection, const QString& user, const QDateTime& when, const QString& counter);
// Marks the user's run ended (the user has signed in), queued in the exchange.
void queueClear(Exchange& exchange, const QString& user);

// One recorded wrong password, as the owner sees it.
struct Failure {
    QDateTime when;
    QString counter;
    bool inRun = false; // one of the wrong passwords in a row since the last sign-in
};
// The user's latest wrong passwords, newest first, at most `count`.
Exchange::Rows queueLatest(Exchange& exchange, const QString& user, int count);
QList<Failure> failuresIn(const Recordset& rows);

} // namespace SignInFailures
