#pragma once

#include <QValidator>

// The password boxes' rule: every character typed becomes its capital as it is entered, so the box holds
// exactly the text the password is encoded from (a letter whose capital is longer, like "ß" to "SS",
// counts as its capitals everywhere). The sign-in and the first-start administrator dialog share it.
class CapitalsValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
