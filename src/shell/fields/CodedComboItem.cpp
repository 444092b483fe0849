/*
 * Packs a code behind an item's visible text and reads it back from the right-hand end.
 */
#include "CodedComboItem.h"

#include "BlankText.h"

#include <QComboBox>

namespace CodedComboItem
{

QString make(const QString& text, const QString& code)
{
    return text + QString(CodeWidth, QLatin1Char(' ')) + code;
}

QString codeOf(const QString& itemText)
{
    // "Cash" with code "C1" makes 106 characters; the last 100 are 98 blanks and "C1".
    return trimBlanks(itemText.right(CodeWidth));
}

QString currentCode(const QComboBox& list)
{
    return list.currentIndex() < 0 ? QString() : codeOf(list.currentText());
}

bool meansAll(const QString& code)
{
    return code.isEmpty() || code == AllCode;
}

} // namespace CodedComboItem
