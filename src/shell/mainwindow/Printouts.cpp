/*
 * Clears one folder of .prn and .txt files, hidden and system ones included; only the last
 * extension counts, so "a.txt.bak" stays.
 */
#include "Printouts.h"

#include <QDir>
#include <QFileInfo>

void deleteLeftPrintouts(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QString suffix = file.suffix();
        if (suffix.compare(QLatin1String("prn"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
            QFile::remove(file.absoluteFilePath());
    }
}
