/*
 * Shows the seven display values kept in the database in read-only boxes and lets pickers change
 * them. Disp_rec brings the values in, fills the boxes and paints the colour swatches. The pickers
 * change only the boxes; writeBoxes carries the boxes back to the database, while writeDefaults
 * passes them by and writes the fixed defaults. After a successful write both go through Disp_rec
 * again. One index runs through boxes, swatches and DisplayColumns::values, so their order must
 * stay the same.
 */
#include "SETTINGS.h"

#include "DisplayColumns.h"

#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "fields/ThemeColour.h"
#include "fields/ThemeError.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

std::optional<QFont> fontFromDialog(QWidget* parent)
{
    // getFont returns a usable font even after Cancel, so only ok tells a choice from a cancelled
    // dialog.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QColor> colourFromDialog(QWidget* parent, const QColor& current)
{
    // A cancelled colour dialog returns an invalid colour, which becomes "nothing chosen" here.
    const QColor colour = QColorDialog::getColor(current, parent);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

SETTINGS::FontPicker& fontPicker()
{
    // Made on first use and kept until the program ends; the returned reference lets setPickers
    // replace it for all SETTINGS dialogs at once.
    static SETTINGS::FontPicker picker = fontFromDialog;
    return picker;
}

SETTINGS::ColourPicker& colourPicker()
{
    static SETTINGS::ColourPicker picker = colourFromDialog;
    return picker;
}

void showError(const DbError& e)
{
    Messages::show(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()), QString(),
                   Messages::Icon::Exclamation);
}

} // namespace

void SETTINGS::setPickers(FontPicker font, ColourPicker colour)
{
    fontPicker() = font ? std::move(font) : fontFromDialog;
    colourPicker() = colour ? std::move(colour) : colourFromDialog;
}

SETTINGS::SETTINGS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SETTINGS"));
    setWindowTitle(QStringLiteral("Project Settings . . ."));
    // Maximum lengths by box index. QLineEdit applies them to text set by code too, so a longer
    // font name is cut at 30 characters.
    const int limits[7] = {30, 3, 20, 20, 20, 20, 20};
    for (int i = 0; i < 7; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("text%1").arg(i));
        m_text[i]->setMaxLength(limits[i]);
        m_text[i]->setReadOnly(true);
        // Boxes 0 and 1 hold no colour: their swatch pointers stay null, so paintSwatch may only
        // be given 2 to 6.
        if (i >= 2) {
            m_swatch[i] = new QLabel(this);
            m_swatch[i]->setFrameShape(QFrame::Box);
            m_swatch[i]->setAutoFillBackground(true);
            m_swatch[i]->setMinimumWidth(30);
        }
    }
    for (int i = 0; i < 6; ++i) {
        m_cmd[i] = new QPushButton(QStringLiteral("...."), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd%1").arg(i));
    }
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Builds one tab from pairs of label and box index. Index 0 puts font name and size on one row
    // with button 0; another index takes its own box and swatch and the button numbered one lower,
    // so box 6 goes with button 5.
    const auto page = [this, tabs](const QString& title, const QList<std::pair<QString, int>>& rows) {
        auto* widget = new QWidget(tabs);
        auto* grid = new QGridLayout(widget);
        int row = 0;
        for (const auto& [label, index] : rows) {
            grid->addWidget(new QLabel(label, widget), row, 0);
            if (index == 0) {
                auto* font = new QHBoxLayout;
                font->addWidget(m_text[0]);
                font->addWidget(m_text[1]);
                grid->addLayout(font, row, 1);
                grid->addWidget(m_cmd[0], row, 3);
            } else {
                grid->addWidget(m_text[index], row, 1);
                grid->addWidget(m_swatch[index], row, 2);
                grid->addWidget(m_cmd[index - 1], row, 3);
            }
            ++row;
        }
        tabs->addTab(widget, title);
    };
    page(QStringLiteral("&Font"), {{QStringLiteral("Size"), 0},
                                   {QStringLiteral("Field Color"), 2},
                                   {QStringLiteral("Label Color"), 6}});
    page(QStringLiteral("&Back Color"), {{QStringLiteral("Fields (Default)"), 3},
                                         {QStringLiteral("Fields (Online)"), 4},
                                         {QStringLiteral("Screen"), 5}});
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdok"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdcancel"));
    m_default = new QPushButton(QStringLiteral("&Default"), this);
    m_default->setObjectName(QStringLiteral("cmddef"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_default);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(m_cmd[0], &QPushButton::clicked, this, &SETTINGS::pickFont);
    // Undoes the shift between buttons and boxes: button 1 changes box 2, button 5 changes box 6.
    for (int i = 1; i <= 5; ++i)
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { pickColour(i + 1); });
    connect(m_default, &QPushButton::clicked, this, &SETTINGS::writeDefaults);
    connect(m_ok, &QPushButton::clicked, this, &SETTINGS::writeBoxes);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Disp_rec();
}

void SETTINGS::Disp_rec()
{
    // Stays empty when there is no connection; then, as after a failed read, the boxes keep what
    // they had.
    std::optional<DisplayColumns> columns;
    try {
        if (DbConnection)
            columns = DisplaySettingsStore::read(*DbConnection);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (!columns)
        return;
    for (int i = 0; i < 7; ++i)
        m_text[i]->setText(columns->values[i]);
    for (int i = 2; i < 7; ++i)
        paintSwatch(i);
    DisplaySettingsStore::refreshFieldColours(*columns);
}

QColor SETTINGS::boxColour(int textIndex) const
{
    // Text that is no colour, such as that of a box not yet filled, must not stop the swatch from
    // being painted or the picker from opening, so the error ends here.
    try {
        return colourFromText(m_text[textIndex]->text());
    } catch (const ThemeError&) {
        return Qt::black;
    }
}

void SETTINGS::paintSwatch(int textIndex)
{
    QPalette palette = m_swatch[textIndex]->palette();
    palette.setColor(QPalette::Window, boxColour(textIndex));
    m_swatch[textIndex]->setPalette(palette);
}

void SETTINGS::pickFont()
{
    const std::optional<QFont> font = fontPicker()(this);
    if (!font)
        return;
    // Qt gives -1 for a font sized in pixels. Such a font passes the size check below, and its
    // name can still be taken.
    const double points = font->pointSizeF();
    const std::optional<QString> size = DisplaySettingsStore::fontSizeText(points);
    // Checked before either box is touched, so a refused size leaves the old font name in place as
    // well.
    if (points > 0 && !size) {
        Messages::show(QStringLiteral("Font size should not be more than 99"), QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    if (!font->family().trimmed().isEmpty())
        m_text[0]->setText(font->family());
    if (size)
        m_text[1]->setText(*size);
}

void SETTINGS::pickColour(int textIndex)
{
    const std::optional<QColor> colour = colourPicker()(this, boxColour(textIndex));
    if (!colour)
        return;
    // The swatch is then painted from this text, not from the picked colour, so it shows what the
    // box will save.
    m_text[textIndex]->setText(DisplaySettingsStore::decimalColour(*colour));
    paintSwatch(textIndex);
}

// Writes at once, without waiting for OK, and leaves the dialog open; Cancel afterwards does not
// bring the former values back.
void SETTINGS::writeDefaults()
{
    try {
        if (DbConnection)
            DisplaySettingsStore::write(*DbConnection, DisplayColumns::defaults());
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    Disp_rec();
}

void SETTINGS::writeBoxes()
{
    DisplayColumns columns;
    for (int i = 0; i < 7; ++i)
        columns.values[i] = m_text[i]->text();
    // A failed write returns before accept, so the dialog stays open with the chosen values still
    // in its boxes.
    try {
        if (DbConnection)
            DisplaySettingsStore::write(*DbConnection, columns);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    Disp_rec();
    accept();
}
