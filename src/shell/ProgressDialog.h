#pragma once

#include <QString>

#include <memory>

class QProgressDialog;

// A modal progress dialog in front of the program's windows, shown at once and left open until its owner
// deletes it. Only Esc or a press of its Cancel button cancels, never Enter, typed out of habit. A maximum
// of 0 shows work whose length is not known.
std::unique_ptr<QProgressDialog> openProgressDialog(const QString& caption, const QString& label,
                                                    int maximum);
