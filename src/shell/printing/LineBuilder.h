#pragma once

#include "Money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One line of a fixed-width report put together in place, in the UTF-8 the report file holds: each piece
// is appended to one buffer that the next line reuses, and no text is made for a single value. A report
// of two million lines builds each of them here and hands it to the writer whole
// (TextReport::addDetail(const LineBuilder&)).
//
// Every piece gives exactly the characters of its ReportText counterpart, encoded as UTF-8: text() is
// fit() of a left-aligned column, amount() is amountIn(), blanks() is blanks(); values are one line as
// ReportText::oneLine() makes them. Widths count characters, as everywhere in the reports.
class RowStream;

class LineBuilder
{
public:
    LineBuilder() { m_line.reserve(256); }

    // Starts a new line.
    LineBuilder& clear()
    {
        m_line.resize(0);
        return *this;
    }

    // A text given in UTF-8, as one line, cut to its first `width` characters and padded with blanks
    // after it to `width`.
    LineBuilder& text(QByteArrayView utf8, int width);
    LineBuilder& text(const QString& value, int width);
    // A text given in UTF-8 as it is (as one line), neither cut nor padded.
    LineBuilder& append(QByteArrayView utf8);
    LineBuilder& append(const QString& value);
    // A text given in UTF-8 as append() appends it, with every `character` in it printed as a blank.
    LineBuilder& appendBlanking(QByteArrayView utf8, char character);
    LineBuilder& append(char c)
    {
        m_line.append(c);
        return *this;
    }
    LineBuilder& blanks(int count);
    // An amount right-aligned in a column of that width, printed whole when it is wider.
    LineBuilder& amount(const Money& value, int width);
    // A whole number right-aligned in a column of that width, printed whole when it is wider.
    LineBuilder& number(qint64 value, int width);

    QByteArrayView utf8() const { return m_line; }

private:
    // Appends the UTF-8 text, one line, cut after `width` characters when `width` is not negative, with
    // blanks after it up to `width`. Plain ASCII is copied as it is; other text goes through QString so
    // that a stored text that is not valid UTF-8 prints as the writer of QStrings prints it.
    void appendFitted(QByteArrayView utf8, int width);
    void appendRightAligned(const char* first, const char* end, int width);

    QByteArray m_line;
};

// The first ten characters of a column's text (the "dd/MM/yyyy" of a date column, whatever follows cut
// off), as QString::left(10) of RowStream::text() gives them, in UTF-8; `scratch` holds them where they
// had to be made. The view holds until the next row.
QByteArrayView dateTextOf(const RowStream& rows, int column, QByteArray& scratch);

// Whether a text given in UTF-8 is plain ASCII.
bool isAsciiText(QByteArrayView utf8);
// ReportText::length() of a text given in UTF-8: its characters as the report prints them.
int printedLength(QByteArrayView utf8);
