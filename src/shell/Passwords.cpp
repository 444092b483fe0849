#include "Passwords.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

QString EncodePassword(const QString& password)
{
    const qsizetype raise = password.size();
    const QString trimmed = password.trimmed().toUpper();
    QString encoded;
    encoded.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        const int code = c.unicode() + int(raise);
        if (c.unicode() > 255 || code > 255)
            return QString();
        encoded.append(QChar(code));
    }
    return trimmed.isEmpty() ? QStringLiteral("") : encoded;
}

namespace PasswordHash
{

namespace
{

constexpr int KeyLength = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

// PBKDF2-HMAC-SHA256 of the encoded text in capitals, as UTF-8, through the crypto library the server's
// client library links (four times quicker than Qt's own for the same rounds, and the same key). An empty
// result where the library fails, which matches no stored key.
QByteArray derive(const QString& encoded, const QByteArray& salt, int iterations)
{
    const QByteArray password = encoded.toUpper().toUtf8();
    QByteArray key(KeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

// The rounds a stored hash of the program's scheme names; 0 for any other text.
int roundsOf(const QStringList& parts)
{
    if (parts.size() != 4 || parts[0] != Scheme)
        return 0;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    return ok && rounds > 0 ? rounds : 0;
}

} // namespace

QString hashEncoded(const QString& encoded, int rounds)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(encoded, salt, rounds).toBase64()));
}

bool matchesEncoded(const QString& stored, const QString& encoded)
{
    if (encoded.isNull())
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = roundsOf(parts);
    if (iterations == 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(encoded, salt, iterations);
    if (actual.isEmpty() || actual.size() != expected.size())
        return false;
    // Constant-time comparison.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

bool fewerRounds(const QString& stored)
{
    const int rounds = roundsOf(stored.split(QLatin1Char('$')));
    return rounds > 0 && rounds < ProgramRounds;
}

} // namespace PasswordHash
