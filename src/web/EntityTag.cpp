#include "EntityTag.h"

#include <QCryptographicHash>
#include <QList>

namespace EntityTag
{

QByteArray of(const QByteArray& body)
{
    return '"' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256)
               .left(12)
               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           '"';
}

bool matches(const QByteArray& ifNoneMatch, const QByteArray& tag)
{
    if (tag.isEmpty())
        return false;
    for (QByteArray named : ifNoneMatch.split(',')) {
        named = named.trimmed();
        if (named == "*")
            return true;
        if (named.startsWith("W/"))
            named = named.mid(2);
        if (named == tag)
            return true;
    }
    return false;
}

} // namespace EntityTag
