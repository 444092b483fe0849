#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Project Settings . . .": the display columns of the control row (font, size, colours), chosen with
// the font and colour dialogs. Modal. text(0) font name, text(1) size, text(2) field colour, text(3)
// fields (default), text(4) fields (online), text(5) screen, text(6) label colour; cmd(0) the font
// picker, cmd(1) to cmd(5) the colour pickers of text(2) to text(6); cmdok, cmdcancel, cmddef.
class SETTINGS : public QDialog
{
    Q_OBJECT
public:
    // The pickers; nothing when the dialog was cancelled. Tests replace them; an empty function stands for
    // the program's own dialog. The colour picker opens on the colour being changed.
    using FontPicker = std::function<std::optional<QFont>(QWidget* parent)>;
    using ColourPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& current)>;
    static void setPickers(FontPicker font, ColourPicker colour);

    explicit SETTINGS(QWidget* parent = nullptr);

    QLineEdit* text(int index) const { return m_text[index]; }
    QLabel* swatch(int textIndex) const { return m_swatch[textIndex]; }
    QPushButton* cmd(int index) const { return m_cmd[index]; }
    QPushButton* cmdok() const { return m_ok; }
    QPushButton* cmdcancel() const { return m_cancel; }
    QPushButton* cmddef() const { return m_default; }

    void Disp_rec();

private:
    void pickFont();
    void pickColour(int textIndex);
    void writeDefaults();
    void writeBoxes();
    QColor boxColour(int textIndex) const; // the colour a value box holds; black when it holds none
    void paintSwatch(int textIndex);

    QLineEdit* m_text[7] = {};
    QLabel* m_swatch[7] = {};
    QPushButton* m_cmd[6] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_default = nullptr;
};
