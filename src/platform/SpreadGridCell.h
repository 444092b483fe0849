#pragma once

#include <QChar>
#include <QString>
#include <Qt>

#include <optional>

// What a grid cell holds and how the operator may type into it. Set per column (SpreadGrid::setColumnFormat).
enum class SpreadCellType {
    Edit,     // free text, at most maxLength characters, optionally turned to capitals
    Number,   // a number with a fixed count of decimals between minimum and maximum
    CheckBox, // ticked ("1") or clear ("")
    Static,   // display only: the program writes it, the operator never types into it
};

struct SpreadCellFormat {
    SpreadCellType type = SpreadCellType::Edit;
    int maxLength = 60;
    bool upperCase = false;
    int decimals = 0;
    qint64 minimum = 0; // number cells: in units of the last decimal place (12.50 with 2 decimals is 1250)
    qint64 maximum = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;

    static SpreadCellFormat edit(int maxLength = 60, bool upperCase = false,
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // minimum and maximum in ordinary units, e.g. number(2, 0, 999999999999.99)
    static SpreadCellFormat number(int decimals, double minimum, double maximum);
    static SpreadCellFormat checkBox();
    static SpreadCellFormat display(Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                                    bool wrap = false);

    bool isTypeable() const { return type == SpreadCellType::Edit || type == SpreadCellType::Number; }

    // The character that typing `typed` over the selection [selStart, selStart + selLength) of `text` puts
    // into the cell (a capital in an upper-case cell), or nothing when the cell refuses it.
    std::optional<QChar> acceptTyped(const QString& text, int selStart, int selLength, QChar typed) const;

    // The text a cell keeps when typing in it ends: number cells show their fixed decimals, and a number that
    // does not read or lies outside the range gives back `before`. Other cells keep `typed`.
    QString committed(const QString& typed, const QString& before) const;

    // A text the program writes: number cells that read as a number show their fixed decimals; anything else
    // is kept as given.
    QString normalized(const QString& text) const;
};

// Reads a plain decimal number ("12.5", "-3", " 7 ") as a whole count of 10^-decimals units, rounding half
// away from zero; nothing when the text is not such a number.
std::optional<qint64> parseScaledNumber(const QString& text, int decimals);
QString formatScaledNumber(qint64 value, int decimals);
