#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An amount of money in whole paise. Amounts read from the database are rounded to paise; arithmetic is
// exact, so 0.10 + 0.20 - 0.30 is zero.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(qint64 paise) { return Money(paise); }
    // Rounded half away from zero to the paisa, as the decimal the double stands for (2.675 gives 2.68).
    static Money fromRupees(double rupees);
    // "12", "12.5", "-0.05", " 1234.50 ": at most two decimals; anything else gives no value.
    static std::optional<Money> parse(const QString& text);
    // The number at the start of a typed text, as the classic Val read it: leading blanks skipped, then an
    // optional sign and digits with at most one point ("12.5.3" is 12.50, "12abc" is 12, "." and "" are 0),
    // rounded half away from zero to the paisa as a DECIMAL(n,2) column rounds it ("12.345" is 12.35). Past
    // fifteen digits the amount is far beyond any column; it is kept beyond every limit without overflow.
    static Money leadingNumber(const QString& text);
    // A database or grid value: numbers are rounded to paise, text is parsed, null and junk read as 0.
    static Money fromVariant(const QVariant& value);

    constexpr qint64 paise() const { return m_paise; }
    double toDouble() const { return static_cast<double>(m_paise) / 100.0; }
    // "1234.50", "-0.05", "0.00".
    QString toString() const;
    // The plain decimal text every box, cell, report and message shows: no grouping and no trailing
    // zeros ("75", "112.5", "-20", "0").
    QString plainText() const;
    // plainText() written as Latin-1 characters so that they end just before `end`, in a buffer of at
    // least PlainTextRoom characters; returns where they begin. For writers that put a line together in
    // place.
    static constexpr int PlainTextRoom = 24;
    char* writePlainText(char* end) const;
    // The whole rupees, cut towards zero.
    qint64 wholeRupees() const { return m_paise / 100; }
    bool isZero() const { return m_paise == 0; }

    constexpr Money operator+(Money other) const { return Money(m_paise + other.m_paise); }
    constexpr Money operator-(Money other) const { return Money(m_paise - other.m_paise); }
    constexpr Money operator-() const { return Money(-m_paise); }
    Money& operator+=(Money other)
    {
        m_paise += other.m_paise;
        return *this;
    }
    Money& operator-=(Money other)
    {
        m_paise -= other.m_paise;
        return *this;
    }
    constexpr Money operator*(qint64 times) const { return Money(m_paise * times); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 paise) : m_paise(paise) {}
    qint64 m_paise = 0;
};

Q_DECLARE_METATYPE(Money)
