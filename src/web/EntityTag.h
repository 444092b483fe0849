#pragma once

#include <QByteArray>

// The tags by which a browser asks whether the answer it keeps still holds (ETag, If-None-Match).
namespace EntityTag
{

// The tag of an answer's body: a hash of its bytes, quoted.
QByteArray of(const QByteArray& body);
// Whether the value of an If-None-Match header names the tag, or any ("*"); a weak tag ("W/...") names
// the same answer as the strong one.
bool matches(const QByteArray& ifNoneMatch, const QByteArray& tag);

} // namespace EntityTag
