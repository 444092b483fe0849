#pragma once

#include <QString>
#include <QStringList>

// The heading above a group of detail lines (a document, a member): an empty line; the group's serial
// right-aligned in two characters (only its last two digits from 100 on) followed by the rest of the
// heading, never cut; and a line of "~" as long as that heading.
QStringList groupHeading(qint64 serial, const QString& rest);
