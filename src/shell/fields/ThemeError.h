#pragma once

#include <QString>

#include <exception>

// A display setting that cannot be applied, with the error number and text the classic runtime gave
// for it: 13 "Type mismatch" (a text that is not a number), 380 "Invalid property value" (a number that
// is no colour or size), 481 "Invalid picture", 3021 (no control row).
class ThemeError : public std::exception
{
public:
    static constexpr long TypeMismatch = 13;
    static constexpr long InvalidPropertyValue = 380;
    static constexpr long InvalidPicture = 481;
    static constexpr long NoCurrentRecord = 3021;

    explicit ThemeError(long number);

    long number() const { return m_number; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return "display setting cannot be applied"; }

private:
    long m_number;
    QString m_text;
};
