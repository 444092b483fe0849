/*
 * Builds the heading above a report group in two ways, as a list of finished strings or inside the
 * caller's LineBuilders, with the serial column cut and padded alike.
 */
#include "GroupHeading.h"

#include "ReportText.h"
#include "printing/LineBuilder.h"

#include <algorithm>
#include <charconv>

QStringList groupHeading(qint64 serial, const QString& rest, int serialWidth, TildeLine tildeLine)
{
    using namespace ReportText;
    const QString number = QString::number(serial);
    const QString heading = right(blanks(serialWidth) + number, serialWidth) + rest;
    // With serialWidth 4 and serial 7 the heading starts with three blanks; AsTwoCharacterSerial
    // then gives a line two tildes shorter than the heading.
    const int tildes =
        tildeLine == TildeLine::AsHeading ? length(heading) : length(right(blanks(2) + number, 2) + rest);
    return {QString(), heading, QString(tildes, u'~')};
}

LineBuilder& beginGroupHeading(LineBuilder& heading, qint64 serial, int serialWidth)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, serial).ptr;
    // Serial 12345 in width 4 keeps "2345"; serial 7 keeps its one digit and blanks() fills the
    // other three places.
    const char* first = std::max<const char*>(digits, end - std::max(serialWidth, 0)); // its last digits
    return heading.clear().blanks(serialWidth - int(end - first)).append(QByteArrayView(first, end));
}

LineBuilder& tildesUnder(const LineBuilder& heading, LineBuilder& tildes)
{
    const QByteArray line(printedLength(heading.utf8()), '~');
    return tildes.clear().append(QByteArrayView(line));
}
