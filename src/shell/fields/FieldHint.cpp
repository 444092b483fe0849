#include "FieldHint.h"

#include <QLineEdit>

namespace
{
// The length a QLineEdit takes when none is set: the box has no limit.
constexpr int Unlimited = 32767;
} // namespace

QString FieldHint(const QLineEdit& box, const QString& between)
{
    if (box.maxLength() >= Unlimited)
        return box.toolTip();
    return box.toolTip() + between + QString::number(box.maxLength());
}
