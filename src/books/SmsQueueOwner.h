#pragma once

#include <QString>

// The owner mark of one program run's queued messages (TMPSENDSMS.FQUEUEOWNER): the run (ProgramRun) as
// "<workstation>:<process id>:<process start>", where the workstation is a short digest of the computer's
// host name and the process start is the kernel's start time of the process (clock ticks since boot).
// A mark tells its workstation, and on that workstation whether its run still goes on: a run is over
// when no process has its id or the process that has it now started at another time.
namespace SmsQueueOwner
{

// This program run's mark.
QString current();
// The "<workstation>:" part that starts every mark made on this computer.
QString workstationPrefix();
// A mark made on this computer by a run that is over. False for the marks of other computers and for
// marks in any other form: whether their run goes on cannot be told here.
bool isEndedRunHere(const QString& mark);

// A mark for the given process on this computer (tests make the marks of other runs with it).
QString markFor(qint64 processId, qint64 processStart);

// While it lives, current() is the given mark: a test acts as another program run, on this computer or
// another, to queue, send and clear that run's messages through the program's own code.
class ActingAs
{
public:
    explicit ActingAs(const QString& mark);
    ~ActingAs();
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    QString m_previous;
};
// The kernel's start time of a process, or -1 when no process has that id.
qint64 processStart(qint64 processId);

} // namespace SmsQueueOwner
