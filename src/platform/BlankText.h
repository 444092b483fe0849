#pragma once

#include <QString>

// The classic Trim: leading and trailing blanks (spaces) go; tabs and other characters stay.
inline QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// The visible typing rule for texts bound for the database: outer blanks trimmed, every apostrophe
// turned into a backquote. It is only the rule the operator sees; statements bind their values anyway.
inline QString SqlSafeText(const QString& text)
{
    QString safe = trimBlanks(text);
    safe.replace(QLatin1Char('\''), QLatin1Char('`'));
    return safe;
}
