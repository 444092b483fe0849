/*
 * Derives the limits of fields from the schema columns they are saved into. Ranges, box lengths
 * and rule texts all rest on largestNumber, which takes the narrowest column of the list; amounts
 * are compared as whole paise. amountBoxTakes judges a character before it enters the box and
 * checkAmountBox judges the finished text, and both report a broken rule through refuseAmount.
 */
#include "ColumnBounds.h"

#include "AmountTyping.h"

#include "Messages.h"
#include "Money.h"
#include "SchemaList.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace
{

// The largest number every column stores, written with `decimals` decimals (see ColumnDef::largestNumber).
qint64 largestNumber(const QList<SavedColumn>& columns, int decimals)
{
    // An empty column list leaves this start value, which amounts to no limit.
    qint64 largest = std::numeric_limits<qint64>::max();
    for (const SavedColumn& saved : columns) {
        const ColumnDef def = SchemaColumn(saved.table, saved.column);
        // A column may keep more decimals than asked for, but not fewer: 3 decimals into a scale
        // of 2 throws.
        if (def.kind != ColumnDef::Kind::Decimal || def.scale < decimals)
            throw std::logic_error("a number of " + std::to_string(decimals) + " decimals is saved into " +
                                   saved.table.toStdString() + "." + def.declared().toStdString());
        largest = std::min(largest, def.largestNumber(decimals));
    }
    return largest;
}

// The number of decimals of the number at the start of a text, as Money::leadingNumber reads it.
qsizetype leadingDecimals(const QString& text)
{
    // "12.345" gives 3 and ".5" gives 1; a text without a decimal point does not match and gives
    // 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?[0-9]*\\.([0-9]*)"));
    return leading.match(text).capturedLength(1);
}

} // namespace

// A column that is not a VARCHAR throws std::logic_error.
int textColumnLength(const SavedColumn& column)
{
    const ColumnDef def = SchemaColumn(column.table, column.column);
    if (def.kind != ColumnDef::Kind::Varchar)
        throw std::logic_error("a text box takes " + column.table.toStdString() + "." +
                               def.declared().toStdString());
    return def.length;
}

SpreadCellFormat savedInto(SpreadCellFormat format, const QList<SavedColumn>& columns)
{
    const qint64 largest = largestNumber(columns, format.decimals);
    // Limits count in units of the format's last decimal: with 2 decimals, 9999999999.99 is
    // 999999999999. The designed range can only shrink here.
    format.maximum = std::min(format.maximum, largest);
    format.minimum = std::max(format.minimum, -largest);
    return format;
}

QString amountRuleText(const QString& name, const QList<SavedColumn>& columns)
{
    return QStringLiteral("%1 takes rupees from 0 to %2")
        .arg(name, Money::fromPaise(largestNumber(columns, 2)).plainText());
}

void fitAmountBoxLength(QLineEdit* box, const QList<SavedColumn>& columns)
{
    const qsizetype length = Money::fromPaise(largestNumber(columns, 2)).plainText().size();
    // A box that already takes more characters, as a QLineEdit does by default, keeps its length.
    box->setMaxLength(std::max(box->maxLength(), int(length)));
}

namespace
{

// What an amount in a box's text breaks, as AmountTyping names it; Taken when it fits.
AmountTyping::Verdict amountVerdict(const QString& boxText, const QList<SavedColumn>& columns)
{
    // Decimals are counted in the text because the paise below cannot show a third one: "1.005" is
    // refused here.
    if (leadingDecimals(boxText) > 2)
        return AmountTyping::Verdict::TooManyDecimals;
    const qint64 paise = Money::leadingNumber(boxText).paise();
    if (paise < 0)
        return AmountTyping::Verdict::Negative;
    return paise <= largestNumber(columns, 2) ? AmountTyping::Verdict::Taken
                                              : AmountTyping::Verdict::TooLarge;
}

void refuseAmount(QLineEdit* box, const QList<SavedColumn>& columns, AmountTyping::Verdict verdict)
{
    const AmountTyping typing{2, largestNumber(columns, 2)};
    Messages::show(typing.refusalText(verdict, box->toolTip(), amountRuleText(box->toolTip(), columns)),
                   QStringLiteral("Message"), Messages::Icon::Exclamation);
}

} // namespace

bool amountFits(const QString& boxText, const QList<SavedColumn>& columns)
{
    return amountVerdict(boxText, columns) == AmountTyping::Verdict::Taken;
}

bool amountBoxTakes(QLineEdit* box, const QList<SavedColumn>& columns, QChar typed)
{
    const AmountTyping typing{2, largestNumber(columns, 2)};
    // Without a selection selectionStart() is -1, so the cursor gives the place of the typed
    // character.
    const int selStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const AmountTyping::Verdict verdict =
        typing.judge(box->text(), selStart, int(box->selectedText().size()), typed);
    if (verdict == AmountTyping::Verdict::Taken)
        return true;
    if (verdict != AmountTyping::Verdict::Dropped)
        refuseAmount(box, columns, verdict);
    return false;
}

bool checkAmountBox(QLineEdit* box, const QList<SavedColumn>& columns)
{
    const AmountTyping::Verdict verdict = amountVerdict(box->text(), columns);
    if (verdict == AmountTyping::Verdict::Taken)
        return true;
    refuseAmount(box, columns, verdict);
    // The refused text stays in the box, so a caller about to save must stop on false.
    box->setFocus(Qt::OtherFocusReason);
    return false;
}
