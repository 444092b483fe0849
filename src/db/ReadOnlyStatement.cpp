#include "ReadOnlyStatement.h"

#include <QRegularExpression>

bool isReadOnlyStatement(const QString& sql)
{
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString first = firstWord.match(sql).captured(1).toUpper();
    if (first == QLatin1String("SET") || first == QLatin1String("BEGIN") || first == QLatin1String("SHOW"))
        return true;
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH") &&
        first != QLatin1String("VALUES"))
        return false;
    // A query may still write: through a step of its WITH, into a new table, or by drawing a sequence.
    static const QRegularExpression writingWord(
        QStringLiteral("\\b(INSERT|UPDATE|DELETE|MERGE|INTO|CREATE|DROP|ALTER|TRUNCATE|NEXTVAL|SETVAL)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !writingWord.match(sql).hasMatch();
}
