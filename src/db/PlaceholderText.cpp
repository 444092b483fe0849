/*
 * Copies the statement in one pass, with a state that tells plain SQL from quoted texts, names and
 * comments; only in plain SQL is a "?" replaced.
 */
#include "PlaceholderText.h"

NumberedStatement numberPlaceholders(const QString& sql)
{
    NumberedStatement numbered;
    QString text;
    text.reserve(sql.size() + 16);
    enum class In { Statement, Quoted, Name, LineComment, BlockComment } in = In::Statement;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A null character past the end keeps the two-character tests from matching on the last
        // one.
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        switch (in) {
        case In::Statement:
            if (c == u'?') {
                // Counted before it is written, so numbers start at 1: "a = ? AND b = ?" becomes
                // "a = $1 AND b = $2".
                text += u'$' + QString::number(++numbered.placeholders);
                continue;
            }
            if (c == u'\'')
                in = In::Quoted;
            else if (c == u'"')
                in = In::Name;
            else if (c == u'-' && next == u'-')
                in = In::LineComment;
            else if (c == u'/' && next == u'*')
                in = In::BlockComment;
            break;
        case In::Quoted:
            if (c == u'\'')
                in = In::Statement; // a doubled quote leaves and enters again
            break;
        case In::Name:
            if (c == u'"')
                in = In::Statement;
            break;
        case In::LineComment:
            if (c == u'\n')
                in = In::Statement;
            break;
        case In::BlockComment:
            if (c == u'*' && next == u'/') {
                text += c;
                text += next;
                ++i;
                in = In::Statement;
                continue;
            }
            break;
        }
        text += c;
    }
    numbered.text = text.toUtf8();
    return numbered;
}
