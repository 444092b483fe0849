#pragma once

#include <QChar>
#include <QString>

// How an amount of rupees is typed into a box or a grid cell, key by key: digits and points, the amount
// being the number at the start of the text as the windows read it (its digits, and after the first
// point its decimals), with at most `decimals` decimals, never a sign, and never more than the largest
// amount the box keeps. A key that would break the rule is refused as it is pressed, with the rule it
// breaks in words; every money box and money cell of the program types by this one rule.
struct AmountTyping {
    int decimals = 2;
    qint64 largest = 0; // in units of the last decimal place (9999999999.99 with 2 decimals: 999999999999)

    enum class Verdict {
        Taken,           // the character goes in
        Dropped,         // no part of an amount (a letter): dropped without a word
        Negative,        // a minus sign: amounts are never negative
        TooManyDecimals, // a decimal more than the box keeps, or a point in a box of whole rupees
        TooLarge,        // a digit that makes the amount larger than the largest
    };
    // Typing `typed` over the selection [selStart, selStart + selLength) of `text`.
    Verdict judge(const QString& text, int selStart, int selLength, QChar typed) const;

    // A refused character in words, for the box or cell named `name`: "Deposit takes no negative amounts",
    // "Deposit takes rupees with at most two decimals". An amount too large, and a point where only whole
    // rupees go, are told with the box's whole rule, `rule` ("Paid takes whole rupees from 0 to 9999").
    // Empty for a character taken or dropped.
    QString refusalText(Verdict verdict, const QString& name, const QString& rule) const;
};

// "with at most two decimals", "with at most one decimal": the words of a rule's decimals.
QString atMostDecimalsText(int decimals);
