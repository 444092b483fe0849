#pragma once

#include <QString>
#include <QStringList>

// The heading above a group of detail lines (a document, a member): an empty line; the group's serial
// right-aligned in serialWidth characters (only its last serialWidth digits when longer) followed by the
// rest of the heading, never cut; and a line of "~" as long as that heading would be with a serial of two
// characters (so two shorter than a heading with a four-character serial).
QStringList groupHeading(qint64 serial, const QString& rest, int serialWidth = 2);
