#pragma once

#include <QChar>
#include <QString>

#include <optional>

// One run of the program, told apart from every other run on any computer: the computer (a short digest
// of its host name), the process id and the kernel's start time of the process (clock ticks since boot).
// On its own computer a run is known to be over when no process has its id, or when the process that has
// it now started at another time; whether a run of another computer is over cannot be told.
struct ProgramRun {
    QString workstation; // the digest of the computer's host name: 12 hexadecimal digits
    qint64 processId = 0;
    qint64 processStart = 0;

    // This run.
    static const ProgramRun& current();
    // A run of a process of this computer (tests make the runs of other processes with it).
    static ProgramRun ofProcess(qint64 processId, qint64 processStart);
    // The digest of this computer's host name.
    static QString thisWorkstation();
    // The kernel's start time of a process of this computer, or -1 when no process has that id.
    static qint64 processStartOf(qint64 processId);

    // A run of this computer that is over. False for the runs of other computers.
    bool isOverHere() const;

    // The run as text: its three parts joined by the separator. And back: nothing when the text is not
    // in that form (a process id that is no positive number, a start that is no number).
    QString text(QChar separator) const;
    static std::optional<ProgramRun> fromText(const QString& text, QChar separator);
};
