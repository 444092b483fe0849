#include "ColumnBounds.h"

#include "Messages.h"
#include "Money.h"
#include "startup/SchemaList.h"

#include <QLineEdit>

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

bool amountFits(const QString& boxText, const QList<SavedColumn>& columns)
{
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
