#pragma once

#include "AmountTyping.h"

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
    int decimals = 0;   // number cells: the most decimals a value may have
    qint64 minimum = 0; // number cells: in units of the last decimal place (12.50 with 2 decimals is 1250)
    qint64 maximum = 0;
    // Number cells: every decimal place shown (12.50), else the plain decimal text (12.5, 12); amounts of
    // money, named so in the cell's rule.
    bool fixedDecimals = true;
    bool rupees = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;

    static SpreadCellFormat edit(int maxLength = 60, bool upperCase = false,
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // minimum and maximum in ordinary units, e.g. number(2, 0, 999999999999.99)
    static SpreadCellFormat number(int decimals, double minimum, double maximum);
    // An amount of rupees, shown as the plain decimal text of its value (150, 37.5), as amounts are shown
    // everywhere.
    static SpreadCellFormat amount(int decimals, double minimum, double maximum);
    static SpreadCellFormat checkBox();
    static SpreadCellFormat display(Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                                    bool wrap = false);

    bool isTypeable() const { return type == SpreadCellType::Edit || type == SpreadCellType::Number; }

    // The character that typing `typed` over the selection [selStart, selStart + selLength) of `text` puts
    // into the cell (a capital in an upper-case cell), or nothing when the cell refuses it. An amount cell
    // (amountTyping) takes what keeps its amount's rule as typed, and refuses the rest as the key is
    // pressed (typingRefusal). Any other number cell takes every character that can be part of a number
    // (digits, ".", "-", "+"), also one that breaks its rule: the value is judged as a whole when the cell
    // is left (breaksRule), never cut to fit.
    std::optional<QChar> acceptTyped(const QString& text, int selStart, int selLength, QChar typed) const;
    // An amount of rupees that is never below 0: typed by the rule every money box follows (AmountTyping),
    // its decimals and its maximum. Nothing for any other cell.
    std::optional<AmountTyping> amountTyping() const;
    // Why an amount cell refuses a character that acceptTyped does not take, in words for a message
    // ("Paid takes no negative amounts"); empty when it is dropped without a word, or for other cells.
    QString typingRefusal(const QString& text, int selStart, int selLength, QChar typed,
                          const QString& heading) const;

    // True for a number cell whose text is neither blank nor a number with at most `decimals` decimals
    // from minimum to maximum.
    bool breaksRule(const QString& text) const;
    // The rule of a number cell in words, for the message refusing a value: "Paid takes whole rupees from 0
    // to 9999", "Rating / 5 takes numbers with at most one decimal from 1 to 5".
    QString ruleText(const QString& heading) const;

    // The text a cell shows for `text` the program writes: a number cell shows a number that has at most its
    // decimals in its own form (12.50, or 12.5 without fixed decimals); anything else is kept exactly as
    // given, so a value is never turned into another one.
    QString normalized(const QString& text) const;
};

// Reads a plain decimal number ("12.5", "-3", " 7 ") as a whole count of 10^-decimals units, rounding half
// away from zero; nothing when the text is not such a number.
std::optional<qint64> parseScaledNumber(const QString& text, int decimals);
QString formatScaledNumber(qint64 value, int decimals);
