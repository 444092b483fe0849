#include "ThemeColour.h"

#include "ThemeError.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace
{

// The system colours by their index, as the palette of this desktop gives them.
struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr std::array<SystemColour, 25> SystemColours{{
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Window},          // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu bar
    {QPalette::Active, QPalette::Base},            // 5 window background
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
}};

// The 32-bit value of "&H..." (up to 8 hex digits) or of a decimal whole number.
std::optional<quint32> colourNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        const quint32 value = digits.toUInt(&ok, 16);
        return ok ? std::optional<quint32>(value) : std::nullopt;
    }
    const qint64 value = t.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return quint32(value);
}

} // namespace

QColor colourFromText(const QString& text)
{
    const std::optional<quint32> value = colourNumber(text);
    if (!value)
        throw ThemeError(ThemeError::TypeMismatch);
    if (*value >= 0x80000000u) {
        const quint32 index = *value & 0x7FFFFFFFu;
        if (index >= SystemColours.size())
            throw ThemeError(ThemeError::InvalidPropertyValue);
        const SystemColour& system = SystemColours[index];
        return QGuiApplication::palette().color(system.group, system.role);
    }
    if (*value > 0xFFFFFFu)
        throw ThemeError(ThemeError::InvalidPropertyValue);
    return QColor(int(*value & 0xFF), int((*value >> 8) & 0xFF), int((*value >> 16) & 0xFF));
}

double fontSizeFromText(const QString& text)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ThemeError(ThemeError::TypeMismatch);
    if (size <= 0 || size > 2048)
        throw ThemeError(ThemeError::InvalidPropertyValue);
    return size;
}
