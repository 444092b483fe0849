/*
 * Proposes which column of a file feeds which field, by comparing names cut down to their
 * lower-case letters and digits. propose makes three passes, remembered headings, captions and
 * then other names, and one helper claims the columns for all of them, so no column serves two
 * fields.
 */
#include "ColumnChoice.h"

namespace ColumnChoices
{

QString comparable(const QString& heading)
{
    QString letters;
    letters.reserve(heading.size());
    for (const QChar c : heading) {
        if (c.isLetterOrNumber())
            letters += c.toLower();
    }
    return letters;
}

ColumnChoice propose(ImportKind kind, const QStringList& headings, const QStringList& remembered)
{
    const QList<ImportField>& fields = ImportKinds::fields(kind);
    QStringList compared;
    for (const QString& heading : headings)
        compared << comparable(heading);
    ColumnChoice choice(fields.size(), -1);
    QList<bool> taken(headings.size(), false);
    // A field that has a column keeps it, which is what ranks the passes below. A name without a
    // letter or digit matches nothing, so an empty remembered heading cannot claim a column whose
    // heading is blank.
    const auto take = [&](qsizetype field, const QString& name) {
        const QString wanted = comparable(name);
        if (choice.at(field) >= 0 || wanted.isEmpty())
            return;
        for (qsizetype column = 0; column < compared.size(); ++column) {
            if (!taken.at(column) && compared.at(column) == wanted) {
                choice[field] = int(column);
                taken[column] = true;
                return;
            }
        }
    };
    for (qsizetype f = 0; f < fields.size(); ++f)
        take(f, remembered.value(f));
    for (qsizetype f = 0; f < fields.size(); ++f)
        take(f, fields.at(f).caption);
    // Other names in turn: every field's first other name before any field's second, so that a field's
    // likelier name is not taken by another field's less likely one.
    qsizetype longest = 0;
    for (const ImportField& field : fields)
        longest = std::max(longest, field.otherNames.size());
    for (qsizetype n = 0; n < longest; ++n) {
        for (qsizetype f = 0; f < fields.size(); ++f)
            take(f, fields.at(f).otherNames.value(n));
    }
    return choice;
}

QStringList chosenHeadings(const ColumnChoice& choice, const QStringList& headings)
{
    QStringList chosen;
    // An index past the end of the headings gives an empty text, as -1 does, so each field still
    // has its entry.
    for (const int column : choice)
        chosen << (column >= 0 ? headings.value(column) : QString());
    return chosen;
}

} // namespace ColumnChoices
