#pragma once

#include <QLineEdit>
#include <QString>

// The masked edit box. Its mask is written the classic way, "#" for a digit position and any other
// character a literal ("##/##/####" for a date, "##:##" for a time); an empty mask makes it a plain box.
// Unfilled positions show the prompt character "_", and the box's text includes the prompts and
// literals: an empty date box reads "__/__/____", a half-typed one "1_/03/____".
//
// Read the box with maskedText(), never with QLineEdit::text() (which drops the prompts).
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView DateMask{"##/##/####"};
    static constexpr QLatin1StringView TimeMask{"##:##"};
    static constexpr QChar Prompt{u'_'};
    // The texts of an empty date box and an empty time box.
    static constexpr QLatin1StringView EmptyDate{"__/__/____"};
    static constexpr QLatin1StringView EmptyTime{"__:__"};

    explicit DateBox(QWidget* parent = nullptr);
    DateBox(const QString& mask, QWidget* parent = nullptr);

    const QString& mask() const { return m_mask; }
    void setMask(const QString& mask);

    // The text as the box shows it, prompts and literals included.
    QString maskedText() const;
    // The text of a box whose positions are all unfilled: the mask with every "#" as a prompt.
    QString emptyText() const;
    bool isBlank() const { return maskedText() == emptyText(); }
    // Puts a text into the box position by position; a prompt character leaves its position unfilled.
    // Typing then starts at the first position.
    void setMaskedText(const QString& text);
    // Every position unfilled.
    void clearToPrompts() { setMaskedText(emptyText()); }

private:
    QString m_mask;
};
