#include "Passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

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

constexpr int Iterations = 50000;
constexpr int KeyLength = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& encoded, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, encoded.toUpper().toUtf8(), salt,
                                              iterations, KeyLength);
}

} // namespace

QString hashEncoded(const QString& encoded)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(encoded, salt, Iterations).toBase64()));
}

bool matchesEncoded(const QString& stored, const QString& encoded)
{
    if (encoded.isNull())
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(encoded, salt, iterations);
    if (actual.size() != expected.size())
        return false;
    // Constant-time comparison.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace PasswordHash
