#pragma once

#include "ImportTable.h"

#include <QFile>
#include <QString>

// The readers' refusals, thrown as ImportFileError with the message in UTF-8.
namespace ImportRefusal
{

[[noreturn]] inline void refuse(const QString& message)
{
    throw ImportFileError(message.toStdString());
}

// Opens the file to be read, or refuses it with the system's reason.
inline void open(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("The file could not be opened: %1.").arg(file.errorString()));
}

// A sheet asked for by its index (from 0) that the file does not have.
[[noreturn]] inline void refuseNoSheet(int sheet)
{
    refuse(QStringLiteral("The file has no sheet %1.").arg(sheet + 1));
}

// A cell placed where no sheet has one (`place` as the file names it).
[[noreturn]] inline void refuseCellPlace(const QString& place)
{
    refuse(
        QStringLiteral("The file is damaged: its sheet places a cell at \"%1\", which is no cell of a sheet.")
            .arg(place));
}

// A file encrypted with a password, whichever way it says so.
[[noreturn]] inline void refusePassword()
{
    refuse(QStringLiteral("The file is protected by a password; save it without one and import that."));
}

} // namespace ImportRefusal
