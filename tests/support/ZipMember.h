#pragma once

#include <QByteArray>
#include <QString>

// One member of a zip package (an .xlsx workbook), as "unzip -p" gives it; empty when it has none.
QByteArray zipMember(const QString& archive, const QString& member);
