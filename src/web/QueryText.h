#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The parts of an address as a browser sends them, read strictly: "%" followed by two hexadecimal digits,
// the bytes they give whole UTF-8, and no control character (a NUL included) anywhere. A part that breaks
// one of these is refused as a whole.
namespace QueryText
{

// A part of the path or a name or value of the query ("+" a blank in the query only).
std::optional<QString> decoded(const QByteArray& part, bool query);

// The query's names and values in the order sent ("a=1&b=2"; a name without "=" has an empty value); empty
// names and empty pieces between "&" are passed over. Nothing when a name or value cannot be decoded, or
// when there are more than maxParameters of them.
using Parameters = QList<QPair<QString, QString>>;
std::optional<Parameters> parameters(const QByteArray& query, int maxParameters);

// A value for an address's query: every byte but the unreserved ones percent-encoded.
QByteArray encoded(const QString& value);

} // namespace QueryText
