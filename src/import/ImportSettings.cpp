/*
 * Keeps one settings entry for each field of a kind and reads them back. Both functions walk
 * ImportKinds::fields() in the same order, so a heading belongs to its field by list position,
 * while the entry's key is built from the kind's and the field's own keys and does not depend on
 * that order.
 */
#include "ImportSettings.h"

#include "ProfileFile.h"

namespace ImportSettings
{

namespace
{

const QString Section = QStringLiteral("IMPORT");

QString keyOf(ImportKind kind, const ImportField& field)
{
    return ImportKinds::key(kind) + QLatin1Char('.') + field.key;
}

} // namespace

QStringList rememberedHeadings(const QString& settingsFile, ImportKind kind)
{
    const ProfileFile file(settingsFile);
    QStringList headings;
    for (const ImportField& field : ImportKinds::fields(kind))
        headings << file.read(Section, keyOf(kind, field));
    return headings;
}

bool remember(const QString& settingsFile, ImportKind kind, const QStringList& headings)
{
    const ProfileFile file(settingsFile);
    const QList<ImportField>& fields = ImportKinds::fields(kind);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // value() gives an empty string past the end, so a list that is too short clears the
        // remaining fields.
        const QString heading = headings.value(i);
        // Only what the settings file can give back: a heading longer than it keeps is not kept.
        const QString kept = heading.size() <= ProfileFile::MaxValueLength ? heading : QString();
        // An entry that already holds the heading is not written again.
        if (file.read(Section, keyOf(kind, fields.at(i))) == kept)
            continue;
        // Stops at the first failure; the fields written before it keep their new headings.
        if (!file.write(Section, keyOf(kind, fields.at(i)), kept))
            return false;
    }
    return true;
}

} // namespace ImportSettings
