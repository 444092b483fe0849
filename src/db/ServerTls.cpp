#include "ServerTls.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlError>

#include <openssl/conf.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>

namespace
{

// How long a new session waits for the server before it gives up; and no request for the server's own
// (Kerberos) encryption before the TLS one, a round trip that no shop's server answers yes to.
constexpr const char* ConnectTimeout = "connect_timeout=10;gssencmode=disable";

// The TLS library's settings for every connection the program opens: its key share offered first for the
// elliptic curve a PostgreSQL server takes (ssl_ecdh_curve, prime256v1 unless set otherwise; the server
// takes that one alone). The library offers its share for X25519 first; the server then asks for the
// handshake again with the other curve, one round trip more on every session. Set once, before the first
// session, and only where the system's own settings of the library say nothing of TLS, which would
// otherwise be replaced.
const char* const KeyShareSettings = "kz_tls = kz_tls_init\n"
                                     "[kz_tls_init]\n"
                                     "ssl_conf = kz_ssl\n"
                                     "[kz_ssl]\n"
                                     "system_default = kz_ssl_default\n"
                                     "[kz_ssl_default]\n"
                                     "Groups = P-256:X25519:P-384:P-521:X448\n";

bool systemSetsTls()
{
    char* const file = CONF_get1_default_config_file();
    const std::unique_ptr<char, void (*)(void*)> freed(file, [](void* p) { OPENSSL_free(p); });
    const std::unique_ptr<CONF, void (*)(CONF*)> conf(NCONF_new(nullptr), NCONF_free);
    if (!file || !conf || NCONF_load(conf.get(), file, nullptr) <= 0)
        return false; // none to read: the library runs on its built-in defaults
    const char* init = NCONF_get_string(conf.get(), nullptr, "openssl_conf");
    const bool sets = init && NCONF_get_string(conf.get(), init, "ssl_conf");
    ERR_clear_error(); // the values not found
    return sets;
}

void offerServersKeyShareFirst()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The system's settings first, as the client library loads them (once for the process).
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_CONFIG, nullptr);
        if (systemSetsTls())
            return;
        const std::unique_ptr<BIO, int (*)(BIO*)> text(BIO_new_mem_buf(KeyShareSettings, -1), BIO_free);
        const std::unique_ptr<CONF, void (*)(CONF*)> conf(NCONF_new(nullptr), NCONF_free);
        if (text && conf && NCONF_load_bio(conf.get(), text.get(), nullptr) > 0)
            CONF_modules_load(conf.get(), "kz_tls", 0);
        ERR_clear_error(); // without them the sessions open as before, a round trip slower
    });
}

} // namespace

namespace ServerTls
{

QString quotedValue(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString serverName(const ConnectionSettings& settings)
{
    return QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
}

QString connectOptions(const ConnectionSettings& settings, const QString& extra)
{
    offerServersKeyShareFirst();
    QString options = QLatin1String(ConnectTimeout);
    if (!settings.serverAuthority.isEmpty())
        options +=
            QStringLiteral(";sslmode=verify-full;sslrootcert=") + quotedValue(settings.serverAuthority);
    if (!extra.isEmpty())
        options += QLatin1Char(';') + extra;
    return options;
}

void checkAuthority(const ConnectionSettings& settings)
{
    const QString& file = settings.serverAuthority;
    if (file.isEmpty())
        return;
    // The driver hands its options on with every ";" made a blank.
    if (file.contains(QLatin1Char(';')))
        throw DbError::authorityUnreadable(
            serverName(settings), file,
            QStringLiteral("its name holds a semicolon (;), which the server's driver cannot take; rename "
                           "it"),
            settings.naming);
    QFile authority(file);
    if (QFileInfo(file).isDir())
        throw DbError::authorityUnreadable(serverName(settings), file, QStringLiteral("it is a folder"),
                                           settings.naming);
    if (!authority.open(QIODevice::ReadOnly))
        throw DbError::authorityUnreadable(serverName(settings), file, authority.errorString(),
                                           settings.naming);
}

DbError openFailure(const QSqlError& error, const ConnectionSettings& settings)
{
    const QString words = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!settings.serverAuthority.isEmpty() && DbError::toldOfVerification(words))
        return DbError::serverUnverified(serverName(settings), settings.serverAuthority, words,
                                         settings.naming);
    return DbError::fromSqlError(error, Backend::Postgres, true);
}

void addToEnvironment(QProcessEnvironment& environment, const ConnectionSettings& settings)
{
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (settings.serverAuthority.isEmpty())
        return;
    environment.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
    environment.insert(QStringLiteral("PGSSLROOTCERT"), settings.serverAuthority);
}

} // namespace ServerTls
