/*
 * Loads and stores sheet measurements through one table that pairs each key with a field of
 * LabelSheet. sheet() and save() both walk that table, so a length added there is read and written
 * alike. Loading starts from the standard sheet and replaces only the values that pass the check.
 */
#include "LabelSettings.h"

#include "ProfileFile.h"

namespace LabelSettings
{

namespace
{

const QString Section = QStringLiteral("LABELS");
const QString SheetKey = QStringLiteral("SHEET");

struct Length {
    const char* key;
    double LabelSheet::*member;
    // Label sizes are skipped for the A4 kinds, whose size stays the standard one even if the file
    // holds a WIDTH.
    bool rollOnly;
};

const Length Lengths[] = {
    {"TOP", &LabelSheet::top, false},
    {"LEFT", &LabelSheet::left, false},
    {"COLUMNGAP", &LabelSheet::columnGap, false},
    {"ROWGAP", &LabelSheet::rowGap, false},
    {"WIDTH", &LabelSheet::labelWidth, true},
    {"HEIGHT", &LabelSheet::labelHeight, true},
};

QString keyOf(LabelSheet::Kind kind, const Length& length)
{
    return LabelSheet::key(kind) + QLatin1Char('.') + QLatin1String(length.key);
}

} // namespace

LabelSheet::Kind lastKind(const QString& settingsFile)
{
    const QString saved = ProfileFile(settingsFile).read(Section, SheetKey).trimmed();
    for (int k = 0; k < LabelSheet::KindCount; ++k) {
        const auto kind = LabelSheet::Kind(k);
        if (saved.compare(LabelSheet::key(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    // A missing or unknown key ends here.
    return LabelSheet::Kind::A4By24;
}

LabelSheet sheet(const QString& settingsFile, LabelSheet::Kind kind)
{
    const ProfileFile file(settingsFile);
    LabelSheet sheet = LabelSheet::standard(kind);
    for (const Length& length : Lengths) {
        if (length.rollOnly && !sheet.isRoll())
            continue;
        bool ok = false;
        const double value = file.read(Section, keyOf(kind, length)).trimmed().toDouble(&ok);
        // The value is tested as well as the parse, since "nan" and "inf" also parse as numbers;
        // both fail the range and leave the standard.
        if (ok && value >= 0 && value < 10000)
            sheet.*length.member = value;
    }
    return sheet;
}

bool save(const QString& settingsFile, const LabelSheet& sheet)
{
    const ProfileFile file(settingsFile);
    for (const Length& length : Lengths) {
        if (length.rollOnly && !sheet.isRoll())
            continue;
        if (!file.write(Section, keyOf(sheet.kind, length), QString::number(sheet.*length.member, 'f', 2)))
            return false;
    }
    // Written last, so a length that fails to be written leaves the previous choice of sheet in
    // place.
    return file.write(Section, SheetKey, LabelSheet::key(sheet.kind));
}

} // namespace LabelSettings
