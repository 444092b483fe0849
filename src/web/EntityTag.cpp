#include "EntityTag.h"

#include <QCryptographicHash>
#include <QList>

#include <openssl/evp.h>

namespace EntityTag
{

QByteArray of(const QByteArray& body)
{
    // The first 12 bytes of the body's SHA-256, by the crypto library where it can (several times faster),
    // by Qt's own code otherwise.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const QByteArray hash =
        EVP_Digest(body.constData(), std::size_t(body.size()), digest, &length, EVP_sha256(), nullptr) == 1
            ? QByteArray(reinterpret_cast<const char*>(digest), int(length))
            : QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    return '"' + hash.left(12).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + '"';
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
