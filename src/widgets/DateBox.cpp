/*
 * Lets a line edit work with a classic mask, translating it for Qt and keeping the original, from
 * which the empty form is built.
 */
#include "DateBox.h"

namespace
{

// The classic mask in Qt's notation: "#" becomes an optional digit, literals are escaped, and the
// prompt character is the blank.
QString qtInputMask(const QString& mask)
{
    // An empty mask has to stay empty so that Qt masks nothing; "##/##" becomes "99/99;" and the
    // prompt.
    if (mask.isEmpty())
        return QString();
    QString qt;
    for (const QChar c : mask) {
        if (c == QLatin1Char('#'))
            qt += QLatin1Char('9');
        else if (c.isLetterOrNumber() || QStringLiteral("<>!{}[]\\;").contains(c))
            qt += QLatin1Char('\\') + c;
        else
            qt += c;
    }
    return qt + QLatin1Char(';') + DateBox::Prompt;
}

} // namespace

DateBox::DateBox(QWidget* parent) : DateBox(QString(DateMask), parent) {}

DateBox::DateBox(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    setMask(mask);
}

void DateBox::setMask(const QString& mask)
{
    m_mask = mask;
    setInputMask(qtInputMask(mask));
}

QString DateBox::maskedText() const
{
    // Under a mask, displayText keeps the prompts in their places, where text would leave the
    // blanks out.
    return m_mask.isEmpty() ? text() : displayText();
}

QString DateBox::emptyText() const
{
    QString empty = m_mask;
    empty.replace(QLatin1Char('#'), Prompt);
    return empty;
}

void DateBox::setMaskedText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}
