#include "PartFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

constexpr QChar RunSeparator = QLatin1Char('-');

QString partName(const QString& target)
{
    return target + QLatin1String(".~kz4-") + ProgramRun::current().text(RunSeparator) + RunSeparator +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A folder may hold tens of thousands of files (a shop's member photos): its names are read as the system
// gives them, and only those that carry the mark are looked at closely.
void removeInFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        std::error_code fileError; // a file that cannot be looked at or removed is passed over
        if (name.find(".~kz4-") == std::string::npos || !it->is_regular_file(fileError))
            continue;
        const std::optional<ProgramRun> writer = PartFile::writerOf(QFile::decodeName(name.c_str()));
        if (writer && writer->isOverHere())
            std::filesystem::remove(it->path(), fileError);
    }
}

} // namespace

PartFile::PartFile(const QString& target, mode_t mode)
{
    const Created created = create(target, mode);
    m_path = created.path;
    m_descriptor = created.descriptor;
}

PartFile::~PartFile()
{
    close();
    if (exists() && !m_renamed)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool PartFile::close()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor < 0 || ::close(descriptor) == 0;
}

bool PartFile::renameOver(const QString& target)
{
    m_renamed = exists() && std::rename(QFile::encodeName(m_path).constData(),
                                        QFile::encodeName(target).constData()) == 0;
    return m_renamed;
}

PartFile::Created PartFile::create(const QString& target, mode_t mode)
{
    Created created;
    // The random part keeps two writers of one run apart; a name that is taken all the same (left by an
    // earlier run of the same process id) is drawn again.
    for (int attempt = 0; attempt < 8 && created.descriptor < 0; ++attempt) {
        created.path = partName(target);
        created.descriptor = ::open(QFile::encodeName(created.path).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (created.descriptor < 0 && errno != EEXIST)
            break;
    }
    if (created.descriptor < 0)
        created.path.clear();
    return created;
}

std::optional<ProgramRun> PartFile::writerOf(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\.~kz4-([0-9a-f]{12}-[0-9]+-[0-9]+)-[0-9a-f]{8}(?:-journal|-wal|-shm)?$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return ProgramRun::fromText(match.captured(1), RunSeparator);
}

void PartFile::removeLeftByEndedRuns(const QString& folder)
{
    const std::filesystem::path top(QFile::encodeName(folder).toStdString());
    removeInFolder(top);
    std::error_code error;
    for (std::filesystem::directory_iterator it(top, error), end; !error && it != end; it.increment(error)) {
        std::error_code folderError;
        if (it->is_directory(folderError))
            removeInFolder(it->path());
    }
}
