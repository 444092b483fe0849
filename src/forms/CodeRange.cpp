/*
 * Builds a From/To pair of text boxes on a report form, then serves calls for either box by
 * comparing the text index with the pair's two indexes. A lookup takes its result from the shared
 * LookupName and LookupCode, and leaving From forward hands its text to the derived class's
 * fromLeft. leadingNumber is a free function that keeps no state.
 */
#include "CodeRange.h"

#include "ProgramState.h"
#include "ReportForm.h"
#include "lookup/ShowLookupList.h"

#include <QLineEdit>

CodeRange::CodeRange(ReportForm& form, Boxes boxes) : m_boxes(std::move(boxes))
{
    m_from = form.addTextBox(m_boxes.fromIndex, m_boxes.label, m_boxes.fromToolTip, m_boxes.maxLength);
    m_to = form.addTextBox(m_boxes.toIndex, QStringLiteral("-"), m_boxes.toToolTip, m_boxes.maxLength, true);
    form.addTextBoxes(this);
}

QString CodeRange::fromText() const
{
    return m_from->text();
}

QString CodeRange::toText() const
{
    return m_to->text();
}

bool CodeRange::owns(int textIndex) const
{
    return textIndex == m_boxes.fromIndex || textIndex == m_boxes.toIndex;
}

KeyFilters CodeRange::keyFilters() const
{
    KeyFilters filters;
    filters.apostropheRule = m_boxes.apostropheRule;
    if (m_boxes.upperCase)
        filters.upperCaseBoxes = {m_boxes.fromIndex, m_boxes.toIndex};
    return filters;
}

void CodeRange::lookup(int textIndex)
{
    // Works on a copy, so the filter computed for this call never alters the stored request.
    LookupRequest request = m_boxes.lookup;
    if (m_boxes.lookupFilter)
        request.filter = m_boxes.lookupFilter();
    ShowLookupList(request);
    (textIndex == m_boxes.fromIndex ? m_from : m_to)->setText(m_boxes.receivesName ? LookupName : LookupCode);
    // Emptied so that this choice cannot turn up in a later lookup.
    LookupName.clear();
    LookupCode.clear();
}

void CodeRange::leftForward(int textIndex)
{
    if (textIndex == m_boxes.fromIndex)
        fromLeft(m_from->text());
}

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    QString number;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit also accepts digits of other scripts, hence the ASCII limit.
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else {
            // A second point ends the number too: " -12.5.3kg" gives -12.5.
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Empty text or a lone sign fails to convert and gives 0.
    return ok ? value : 0.0;
}
