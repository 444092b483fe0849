#pragma once

#include "ProgressDialog.h"
#include "StatementWatch.h"

#include <QString>

class Connection;

// The progress of a report or export while it is written, watching the connection for the lifetime of
// the object. Once the work has run for about a second, a modal dialog "Preparing report . . ." shows the
// rows read so far with Cancel; from then on the windows are repainted while the work goes on, and the
// rest of the program waits as the dialog is modal. Cancel or Escape (never Enter) makes the running
// statement fail with DbErrorNumber::Cancelled, which unwinds the writer: its partial file is removed with
// it.
class ReportProgress : public StatementWatch
{
public:
    static inline const QString Caption = QStringLiteral("Preparing report . . .");
    static constexpr int ShowAfterMs = 1000;

    // Watches nothing when there is no connection, or when the connection is already watched (a report
    // written inside another's work shares its dialog).
    explicit ReportProgress(Connection* connection);
    ~ReportProgress() override;
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    bool keepGoing(qint64 rowsRead) override;
    bool cancelled() const { return m_progress.cancelled(); }

    // Tests: how long the work runs before the dialog shows (ShowAfterMs when negative).
    static void setShowAfter(int milliseconds);

private:
    Connection* m_connection = nullptr;
    PacedProgress m_progress;
};
