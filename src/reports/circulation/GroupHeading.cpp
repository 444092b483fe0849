#include "GroupHeading.h"

#include "printing/ReportText.h"

QStringList groupHeading(qint64 serial, const QString& rest, int serialWidth, TildeLine tildeLine)
{
    using namespace ReportText;
    const QString number = QString::number(serial);
    const QString heading = right(blanks(serialWidth) + number, serialWidth) + rest;
    const int tildes =
        tildeLine == TildeLine::AsHeading ? length(heading) : length(right(blanks(2) + number, 2) + rest);
    return {QString(), heading, QString(tildes, u'~')};
}
