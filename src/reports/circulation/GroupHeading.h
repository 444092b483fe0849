#pragma once

#include <QString>
#include <QStringList>

class LineBuilder;

// The heading above a group of detail lines (a document, a member, a disc): an empty line; the group's
// serial right-aligned in serialWidth characters (only its last serialWidth digits when longer) followed
// by the rest of the heading, never cut; and a line of "~" as long as that heading or, where a report
// asks for it, as long as the heading would be with a serial of two characters.
enum class TildeLine { AsHeading, AsTwoCharacterSerial };
QStringList groupHeading(qint64 serial, const QString& rest, int serialWidth = 2,
                         TildeLine tildeLine = TildeLine::AsHeading);

// The same heading put together in place (LineBuilder), for a report that builds its lines so: begins the
// heading line with the serial as groupHeading() prints it; the caller appends the rest.
LineBuilder& beginGroupHeading(LineBuilder& heading, qint64 serial, int serialWidth = 2);
// The line of "~" as long as the heading put together so (TildeLine::AsHeading).
LineBuilder& tildesUnder(const LineBuilder& heading, LineBuilder& tildes);
