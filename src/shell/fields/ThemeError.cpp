/*
 * Pairs an error number with its fixed message when the exception is built, so text() needs no
 * later lookup.
 */
#include "ThemeError.h"

namespace
{

QString standardText(long number)
{
    switch (number) {
    case ThemeError::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ThemeError::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case ThemeError::InvalidPicture:
        return QStringLiteral("Invalid picture");
    case ThemeError::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                              "operation requires a current record.");
    // An unlisted number still makes an error, with its number kept and an empty text.
    default:
        return QString();
    }
}

} // namespace

ThemeError::ThemeError(long number) : m_number(number), m_text(standardText(number)) {}
