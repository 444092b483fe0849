#include "ColumnBounds.h"

#include "Messages.h"
#include "Money.h"
#include "startup/SchemaList.h"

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
    qint64 largest = std::numeric_limits<qint64>::max();
    for (const SavedColumn& saved : columns) {
        const ColumnDef def = SchemaColumn(saved.table, saved.column);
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
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?[0-9]*\\.([0-9]*)"));
    return leading.match(text).capturedLength(1);
}

} // namespace

SpreadCellFormat savedInto(SpreadCellFormat format, const QList<SavedColumn>& columns)
{
    const qint64 largest = largestNumber(columns, format.decimals);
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
    box->setMaxLength(std::max(box->maxLength(), int(length)));
}

bool amountFits(const QString& boxText, const QList<SavedColumn>& columns)
{
    if (leadingDecimals(boxText) > 2)
        return false;
    const qint64 paise = Money::leadingNumber(boxText).paise();
    return paise >= 0 && paise <= largestNumber(columns, 2);
}

bool checkAmountBox(QLineEdit* box, const QList<SavedColumn>& columns)
{
    if (amountFits(box->text(), columns))
        return true;
    Messages::show(amountRuleText(box->toolTip(), columns), QStringLiteral("Message"),
                   Messages::Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}
