#pragma once

#include "RawPrinterPlace.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// What became of bytes sent to a raw printer.
struct RawPrinterAnswer {
    enum class Outcome {
        Taken,       // the printer (or the CUPS queue) has taken every byte
        NoAnswer,    // switched off, gone from the network, or not answering before the job: nothing sent
        Unconfirmed, // the job (or a part of it) went out, but the printer did not confirm it within the
                     // deadline: it may print it yet
        PaperOut,    // the printer's status tells that its paper has ended
        Unusable,    // the place cannot be used: no such device, no right to it, an unknown address or queue
    };
    Outcome outcome = Outcome::Taken;
    QString detail; // Unusable: the system's own words ("Permission denied", lp's answer)

    bool taken() const { return outcome == Outcome::Taken; }
};

// Sending a job of raw bytes (ESC/POS) to a printer, waiting at most a deadline; blocking, so it runs off
// the thread of the windows. Over the network and a serial port the printer's real-time status (DLE EOT 4)
// is asked before the job, and nothing is sent when its paper has ended, and again after it: its answer,
// which comes once the printer has read the whole job, is what tells that the printer took it. A USB
// printer's device takes the bytes as far as its driver lets it (a printer that is off or out of paper
// takes none); a CUPS queue takes them as a job of its own ("lp -d <queue> -o raw").
namespace RawPrinterSend
{

inline constexpr std::chrono::milliseconds Deadline{3000};

RawPrinterAnswer send(const RawPrinterPlace& place, const QByteArray& job,
                      std::chrono::milliseconds deadline = Deadline);

} // namespace RawPrinterSend
