#pragma once

#include <QString>

// A settings file with the semantics of the classic profile functions: "[section]" headers and
// "key=value" lines, section and key found without regard to case, surrounding blanks of values dropped,
// values read into a 255-character buffer (so cut at 254 characters). Writing creates the file, the
// section and the key as needed, keeps every other line, and leaves the file readable by its owner only.
class ProfileFile
{
public:
    static constexpr int MaxValueLength = 254;

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;

    QString read(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // False when the file could not be written; the file is then left as it was.
    bool write(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};
