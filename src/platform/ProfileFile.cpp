/*
 * Reads and changes single values in a text file of "[section]" headings and "key=value" lines.
 * Nothing is kept between calls: read() and write() each load all lines anew, and write() puts the
 * whole file back through AtomicFile. Section and key names are compared without regard to case or
 * surrounding blanks.
 */
#include "ProfileFile.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace
{

// The lines without their endings, LF or CR LF. A file that cannot be opened gives no lines, so
// read() falls back to its default.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The newline that ends the last line leaves an empty piece after it, which is no line of its
    // own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return QString();
}

// Only the first "=" separates: "a = b=c" has the key "a" and the value "b=c".
bool keyMatches(const QString& line, const QString& key, QString* value = nullptr)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

bool ProfileFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString ProfileFile::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool inSection = false;
    for (const QString& line : readLines(m_path)) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            // Recomputed at every heading, so a second section of the same name is searched too;
            // the first match in the file wins.
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && keyMatches(line, key, &value))
            return value.left(MaxValueLength);
    }
    // The default is cut to the same length as a stored value.
    return defaultValue.left(MaxValueLength);
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value) const
{
    QStringList lines = readLines(m_path);
    const QString entry = key.trimmed() + QLatin1Char('=') + value.trimmed();

    // The section's lines run from sectionStart + 1 up to, but not including, sectionEnd, which is
    // the next heading or the end of the file.
    qsizetype sectionStart = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (name.isNull())
            continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            sectionStart = i;
    }

    if (sectionStart < 0) {
        lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
    } else {
        bool replaced = false;
        for (qsizetype i = sectionStart + 1; i < sectionEnd; ++i) {
            if (keyMatches(lines[i], key)) {
                // Only the first line with the key is replaced, the one that read() finds.
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Steps back over blank lines, so that the entry joins the section's others. With
            // "[A]", "x=1", "", "[B]" the end is 3, and the entry goes in at 2, before the blank
            // line.
            qsizetype at = sectionEnd;
            while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }

    // Every line is written with CR LF, also those that were read with LF alone.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return AtomicFile::write(m_path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
