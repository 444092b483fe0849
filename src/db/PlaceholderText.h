#pragma once

#include <QByteArray>
#include <QString>

// A statement's "?" placeholders numbered as the server's protocol takes them ("$1", "$2", ...), in the
// order they stand; a "?" inside a quoted text or name, or in a comment, stays as it is.
struct NumberedStatement {
    QByteArray text; // UTF-8
    int placeholders = 0;
};
NumberedStatement numberPlaceholders(const QString& sql);
