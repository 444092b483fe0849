#include "GroupHeading.h"

#include "printing/ReportText.h"

QStringList groupHeading(qint64 serial, const QString& rest)
{
    using namespace ReportText;
    const QString heading = right(blanks(2) + QString::number(serial), 2) + rest;
    return {QString(), heading, QString(length(heading), u'~')};
}
