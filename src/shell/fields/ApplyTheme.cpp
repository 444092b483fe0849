/*
 * Paints a window and its controls from one set of display settings. The two public overloads
 * differ only in the lambda that supplies the settings; applyThemeTold passes it to applyTheme and
 * turns a ThemeError or DbError, from reading or from painting, into a message. Painting runs from
 * the window to its controls and then to the background picture. Nothing is rolled back, so an
 * error part way leaves the window partly painted.
 */
#include "ApplyTheme.h"

#include "BackgroundPicture.h"
#include "ControlKind.h"
#include "DbError.h"
#include "DisplaySettings.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "ThemeColour.h"
#include "ThemeError.h"

#include <QFileInfo>
#include <QWidget>

namespace
{

const QString BackgroundPictureFile = QStringLiteral("backpic.jpg");

// Changes one role in a copy of the widget's palette and sets the copy back, so the other roles
// keep their colours. The role changes in the active, inactive and disabled states alike.
void setColour(QWidget* w, QPalette::ColorRole role, const QString& colourText)
{
    const QColor colour = colourFromText(colourText);
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

// Kinds without a case, such as list boxes and tree views, keep their colours here but still get
// the theme font in applyTheme.
void paintControl(QWidget* control, ControlKind kind, const DisplaySettings& s)
{
    switch (kind) {
    case ControlKind::Frame:
        setColour(control, QPalette::Window, s.screenColour);
        break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
        setColour(control, QPalette::Window, s.screenColour);
        setColour(control, QPalette::WindowText, s.labelFontColour);
        setColour(control, QPalette::ButtonText, s.labelFontColour);
        break;
    case ControlKind::Label:
        // Shown only where the label paints its background (autoFillBackground): a transparent label
        // stays transparent.
        setColour(control, QPalette::Window, s.screenColour);
        setColour(control, QPalette::WindowText, s.labelFontColour);
        break;
    case ControlKind::Grid:
        // Grid stands for any table view; one that is not a SpreadGrid gets just the screen colour
        // as its background.
        if (auto* grid = qobject_cast<SpreadGrid*>(control)) {
            grid->setGrayAreaColor(colourFromText(s.screenColour));
            grid->setHeadingTextColor(colourFromText(s.fontColour));
        } else {
            setColour(control, QPalette::Window, s.screenColour);
        }
        break;
    case ControlKind::TextBox:
        setColour(control, QPalette::Base, s.fieldColour);
        setColour(control, QPalette::Text, s.fontColour);
        break;
    case ControlKind::MaskedBox:
        setColour(control, QPalette::Text, s.fontColour);
        setColour(control, QPalette::Base, s.fieldColour);
        break;
    case ControlKind::ComboBox:
        setColour(control, QPalette::Text, s.fontColour);
        // Both colour pairs are set, so the box looks the same whether the style draws it as a
        // text field or as a button.
        setColour(control, QPalette::ButtonText, s.fontColour);
        setColour(control, QPalette::Base, s.fieldColour);
        setColour(control, QPalette::Button, s.fieldColour);
        break;
    default:
        break;
    }
}

// Starts from the control's own font, so traits such as italic or underline survive.
QFont themedFont(const QWidget* control, const QString& name, double pointSize)
{
    QFont font = control->font();
    font.setPointSizeF(pointSize);
    font.setFamily(name);
    font.setBold(true);
    return font;
}

template <class ReadSettings> void applyTheme(QWidget* window, ReadSettings readSettings)
{
    const DisplaySettings s = readSettings();

    setColour(window, QPalette::Window, s.screenColour);
    // A widget that is not a top-level window fills its background with the Window colour only
    // when this is on.
    window->setAutoFillBackground(true);
    // Only the family changes on the window itself; its size and weight stay as they were.
    QFont windowFont = window->font();
    windowFont.setFamily(s.fontName);
    window->setFont(windowFont);

    for (QWidget* control : formControls(window)) {
        const ControlKind kind = controlKind(control);
        if (kind == ControlKind::CommonDialog || kind == ControlKind::Image)
            continue;
        paintControl(control, kind, s);
        control->setFont(themedFont(control, s.fontName, fontSizeFromText(s.fontSize)));
        // Replaces the size set just above: a grid ends at GridFontSize points, or at 8 when that
        // is 0 or less.
        if (kind == ControlKind::Grid)
            control->setFont(themedFont(control, s.fontName, GridFontSize > 0 ? GridFontSize : 8));
    }

    const QString picturePath = ProgramFolder::file(BackgroundPictureFile);
    // A missing file is no error and leaves an earlier picture in place. A file that exists but
    // does not load throws, by which time the colours and fonts are already set.
    if (QFileInfo::exists(picturePath)) {
        QPixmap picture;
        if (!picture.load(picturePath))
            throw ThemeError(ThemeError::InvalidPicture);
        BackgroundPicture::set(window, picture);
    }
}

void showThemeError(long number, const QString& text)
{
    Messages::show(QString::number(number) + QStringLiteral(" - ") + text);
}

// At the first error it stops and shows it.
template <class ReadSettings> void applyThemeTold(QWidget* window, ReadSettings readSettings)
{
    // Exceptions of other types pass on to the caller.
    try {
        applyTheme(window, readSettings);
    } catch (const ThemeError& e) {
        showThemeError(e.number(), e.text());
    } catch (const DbError& e) {
        showThemeError(e.number(), e.text());
    }
}

} // namespace

void ApplyTheme(QWidget* window)
{
    // DbConnection is dereferenced when the lambda runs, so it must be set before this call.
    applyThemeTold(window, [] { return DisplaySettings::ofSession(*DbConnection); });
}

void ApplyTheme(QWidget* window, const Recordset& controlRow)
{
    applyThemeTold(window, [&controlRow] { return DisplaySettings::fromRow(controlRow); });
}
