#pragma once

#include "RawPrinterPlace.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// What became of bytes sent to a raw printer.
struct RawPrinterAnswer {
    enum class Outcome {
        Taken,       // the printer (or the CUPS queue) has taken every byte
        NoAnswer,    // switched off, gone from the network, the connection cut before the job: nothing sent
        Unconfirmed, // the job (or a part of it) went out, but the printer did not confirm it within the
                     // deadline, or never answers the status request: it may print it yet
        PaperOut,    // the printer's status tells that its paper has ended
        Unusable,    // the place cannot be used: no such device, no right to it, an unknown address or queue
    };
    Outcome outcome = Outcome::Taken;
    QString detail;       // Unusable: the system's own words ("Permission denied", lp's answer)
    bool jobSent = false; // some of the job's bytes went to the printer (or the queue took the job)

    bool taken() const { return outcome == Outcome::Taken; }
};

// Sending a job of raw bytes (ESC/POS) to a printer, waiting at most a deadline; blocking, so it runs off
// the thread of the windows. Over the network and a serial port the printer's real-time status (DLE EOT 4)
// is asked before the job, and nothing is sent when its paper has ended, and again after it: its answer,
// which comes once the printer has read the whole job, is what tells that the printer took it. A printer
// that has not answered the first request within the status wait (many print servers and older printers
// never do) is handed the job all the same, unconfirmed, and not asked again. A USB printer's device takes
// the bytes as far as its driver lets it (a printer that is off or out of paper takes none); a CUPS queue
// takes them as a job of its own ("lp -d <queue> -o raw").
namespace RawPrinterSend
{

inline constexpr std::chrono::milliseconds Deadline{3000};
// The longest the answer to the status request before the job is waited for, within the deadline.
inline constexpr std::chrono::milliseconds StatusWait{2000};

RawPrinterAnswer send(const RawPrinterPlace& place, const QByteArray& job,
                      std::chrono::milliseconds deadline = Deadline);

} // namespace RawPrinterSend
