#pragma once

#include "CatalogueServer.h"

#include <QString>

#include <optional>

// The catalogue's lines of the settings file in its folder: section CATALOGUE holds the shop's server and
// the catalogue's own login on it (the lines discovane-shop-server --catalogue-login prints), where it
// listens, the certificate authority that vouches for the server, the HTTPS certificate and key, the
// shop's name on the pages, the limits per address and the memory of the answers kept. A
// counter's folder on the embedded database needs none of them: the catalogue reads its KZ4.db.
namespace ServingSettingsFormat
{
inline constexpr const char* Section = "CATALOGUE";
inline constexpr const char* DbTypeKey = "DBASEPATH";
inline constexpr const char* ServerKey = "SERVERNAME";
inline constexpr const char* LoginKey = "LOGIN";
inline constexpr const char* PasswordKey = "PASSWORD";
inline constexpr const char* ServerAuthorityKey = "SERVERCA";
inline constexpr const char* ListenKey = "LISTEN";
inline constexpr const char* CertificateKey = "CERTIFICATE";
inline constexpr const char* PrivateKeyKey = "PRIVATEKEY";
inline constexpr const char* ShopNameKey = "SHOPNAME";
inline constexpr const char* ConnectionsPerAddressKey = "CONNECTIONSPERADDRESS";
inline constexpr const char* RequestsPerSecondKey = "REQUESTSPERSECOND";
inline constexpr const char* ThreadsKey = "THREADS";
inline constexpr const char* NicenessKey = "NICENESS";
inline constexpr const char* AnswerMemoryKey = "ANSWERMEMORY";
inline constexpr const char* MetricsListenKey = "METRICSLISTEN";
} // namespace ServingSettingsFormat

// The shop's database as the catalogue reaches it.
struct ShopDatabase {
    bool embedded = true;
    QString databaseFile; // the embedded database
    QString serverName;   // "host" or "host:port"
    QString login;
    QString password;
    // The shop's certificate authority file: the server is reached only over TLS verified with it
    // (ServerTls); a path that is not whole is taken from the settings file's folder.
    QString serverAuthority;
};

struct ServingSettings {
    ShopDatabase database;
    QString listen;
    QString certificateFile;
    QString privateKeyFile;
    QString shopName;
    QString connectionsPerAddress;
    QString requestsPerSecond;
    // The catalogue's share of the processors: the threads that answer, and the niceness they run at.
    QString threads;
    QString niceness;
    // The megabytes of the answers kept in memory until the database changes.
    QString answerMemory;
    // Where /metrics is answered on a port of its own: ADDRESS:PORT, or a port alone on the loopback
    // address (empty: on the catalogue's port, to this machine alone).
    QString metricsListen;

    // Read from the folder's settings file: section CATALOGUE, or for the database the counter's own
    // section where it names the embedded database. Nothing, with the reason, where there is no settings
    // file, or it names no database the catalogue may read (the counters' own login to a server is never
    // the catalogue's).
    static std::optional<ServingSettings> read(const QString& folder, QString* error);
};

// The server's options from the settings and the command line's --listen (which goes before the file's
// LISTEN); nothing, with the reason, where a value cannot be used (an address, a number, a certificate
// or key that cannot be read, one without the other, a port of the metrics that is the catalogue's).
std::optional<ServerOptions> serverOptions(const ServingSettings& settings, const QString& listenArgument,
                                           QString* error);
// The niceness the catalogue runs at: NICENESS, from ServingPriority::Niceness to LeastPriority, by default
// the first; nothing, with the reason, where it is another value.
std::optional<int> servingNiceness(const ServingSettings& settings, QString* error);
