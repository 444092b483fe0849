#include "Passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QTest>

// The stored password hashes: those stored by earlier versions of the program (made with Qt's own key
// derivation) verify unchanged, and new ones are derived the same way.
class TstPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // Hashes stored by an earlier version, each with its own salt, for the password it was made from.
    void storedHashesVerify_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("abc") << "abc"
                             << "pbkdf2-sha256$50000$uvsIUh8JIUh5aQwNjP5wcQ==$"
                                "LteHQ34AYvmVKCQ2kIxWVx9VLKIe5gWROuR5S5DQVu4=";
        QTest::newRow("SECRET1") << "SECRET1"
                                 << "pbkdf2-sha256$50000$9PhC8twGnSpyKCwTLCe0Lg==$"
                                    "93VTz/KOnDCV4Q6zv7I6+vwEb73E8nwoyCnudmRFXUM=";
        QTest::newRow("accented, outer blanks") << QString::fromUtf8("  Ähnlich  ")
                                                << "pbkdf2-sha256$50000$9JG3swFnf8GZeJGLzVVdXA==$"
                                                   "9UYAANWYl96PooMwTquj+qVaR+G/md4qdoSpygYPzeU=";
        QTest::newRow("one letter") << "x"
                                    << "pbkdf2-sha256$50000$DqPEPSiB/4XAbVfEJA8eFg==$"
                                       "XpUqcUvgo9Q5tpxgGOi12gljBxfL4oBEXWE3FPGgyZA=";
    }
    void storedHashesVerify()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QVERIFY(PasswordHash::matchesEncoded(stored, EncodePassword(password)));
        // Typed in small letters it is the same password; another is not.
        QVERIFY(PasswordHash::matchesEncoded(stored, EncodePassword(password.toLower())));
        QVERIFY(!PasswordHash::matchesEncoded(stored, EncodePassword(password + QLatin1Char('1'))));
        QVERIFY(!PasswordHash::matchesEncoded(stored, QString()));
    }

    // A hash of any number of rounds, salt and text made by Qt's derivation verifies, and one changed in
    // a single character of its key does not.
    void qtDerivedHashesVerify_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("salt");
        QTest::newRow("one round") << EncodePassword("abc") << 1 << QByteArray("0123456789abcdef");
        QTest::newRow("1000 rounds") << EncodePassword("Counter1") << 1000 << QByteArray(16, '\xff');
        QTest::newRow("short salt") << EncodePassword("BOSS42") << 7 << QByteArray("s");
        QTest::newRow("empty password") << EncodePassword("   ") << 3 << QByteArray("salt");
        QTest::newRow("encoded past 127")
            << EncodePassword(QString(100, QLatin1Char('z'))) << 2 << QByteArray("salt");
    }
    void qtDerivedHashesVerify()
    {
        QFETCH(QString, encoded);
        QFETCH(int, rounds);
        QFETCH(QByteArray, salt);
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, encoded.toUpper().toUtf8(), salt, rounds, 32);
        const QString stored =
            QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                .arg(rounds)
                .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
        QVERIFY(PasswordHash::matchesEncoded(stored, encoded));
        QByteArray other = key;
        other[0] = char(other[0] ^ 1);
        QVERIFY(!PasswordHash::matchesEncoded(
            QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                .arg(rounds)
                .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(other.toBase64())),
            encoded));
    }

    // A new hash is the scheme, 50,000 rounds, a salt of its own and the key Qt's derivation gives.
    void newHashesAreTheStoredForm()
    {
        const QString encoded = EncodePassword(QStringLiteral("Secret9"));
        const QString first = PasswordHash::hashEncoded(encoded);
        const QStringList parts = first.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts[1], QStringLiteral("50000"));
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
        QCOMPARE(salt.size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts[3].toLatin1()),
                 QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, encoded.toUpper().toUtf8(),
                                                    salt, 50000, 32));
        QVERIFY(PasswordHash::hashEncoded(encoded) != first);
    }

    // Stored texts that are not such a hash never match.
    void malformedHashesNeverMatch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("the encoded text itself") << EncodePassword("abc");
        QTest::newRow("another scheme") << "pbkdf2-sha1$1$c2FsdA==$AAAA";
        QTest::newRow("no rounds") << "pbkdf2-sha256$0$c2FsdA==$AAAA";
        QTest::newRow("rounds not a number") << "pbkdf2-sha256$x$c2FsdA==$AAAA";
        QTest::newRow("a part missing") << "pbkdf2-sha256$1$c2FsdA==";
    }
    void malformedHashesNeverMatch()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::matchesEncoded(stored, EncodePassword("abc")));
    }
};

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
