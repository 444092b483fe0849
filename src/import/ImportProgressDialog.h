#pragma once

#include "ProgressDialog.h"

#include <QString>

// The progress of reading or storing a file, for the lifetime of the object: once the work has run for a
// moment, a modal dialog shows how far it has come, with Cancel (Escape or a press of the button, never
// Enter); from then on the windows are repainted while the work goes on. step() answers false once the
// clerk has cancelled.
class ImportProgressDialog
{
public:
    static inline const QString Caption = QStringLiteral("Import . . .");
    static constexpr int ShowAfterMs = 400;

    // `what` tells the work: "Reading the file . . .", "Storing the rows . . .".
    explicit ImportProgressDialog(QString what);
    ~ImportProgressDialog();
    ImportProgressDialog(const ImportProgressDialog&) = delete;
    ImportProgressDialog& operator=(const ImportProgressDialog&) = delete;

    // How far the work has come: `done` of `total`, told in `unit` ("rows", or nothing for a share of
    // the file).
    bool step(qint64 done, qint64 total, const QString& unit = QString());
    bool cancelled() const { return m_progress.cancelled(); }

    // Tests: how long the work runs before the dialog shows (ShowAfterMs when negative).
    static void setShowAfter(int milliseconds);

private:
    QString m_what;
    PacedProgress m_progress;
};
