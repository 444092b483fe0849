/*
 * Turns the lines of the settings file into checked options in two stages. ServingSettings::read
 * settles which database is read and carries the other values on as trimmed text, without judging
 * them; serverOptions and servingNiceness later turn that text into addresses, numbers and file
 * contents. Each of the three stops at the first value it cannot use, writes the reason through
 * error and returns nothing, so error must point to a string.
 */
#include "ServingSettings.h"

#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ServingPriority.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace
{

// The threads that answer at most: each holds a connection of the database, half of what the catalogue's
// login may hold on the server.
constexpr long MaxThreads = 16;

// A whole number from 0 to 100000 written in digits, or the default for an empty text; -1 otherwise.
long limitValue(const QString& text, long defaultValue)
{
    // Past this return the text has a first character, which the call of front() below needs.
    if (text.isEmpty())
        return defaultValue;
    bool number = false;
    const long value = text.toLong(&number);
    // toLong accepts a sign, which the test of the first character refuses: "+5" and "-5" give -1,
    // as do "12a" and "100001". -1 lies below each range the callers accept, so their range checks
    // refuse it too.
    return number && text.front().isDigit() && value <= 100000 ? value : -1;
}

// The file's whole content; error is written only where the file cannot be opened.
std::optional<QByteArray> fileBytes(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2.").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

std::optional<ServingSettings> ServingSettings::read(const QString& folder, QString* error)
{
    using namespace ServingSettingsFormat;
    const QString path = QDir(folder).filePath(QLatin1String(ProgramFolder::SettingsFileName));
    const ProfileFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("No settings file %1: the catalogue reads the shop named there.").arg(path);
        return std::nullopt;
    }
    const auto value = [&file](const char* key) {
        return file.read(QLatin1String(Section), QLatin1String(key)).trimmed();
    };
    // The values fill the members by position, so this list must keep the order in which the
    // struct declares them: two lines swapped would still compile. The leading {} leaves the
    // database at its defaults, embedded included, which the ACCESS case below relies on.
    ServingSettings settings{{},
                             value(ListenKey),
                             value(CertificateKey),
                             value(PrivateKeyKey),
                             value(ShopNameKey),
                             value(ConnectionsPerAddressKey),
                             value(RequestsPerSecondKey),
                             value(ThreadsKey),
                             value(NicenessKey),
                             value(AnswerMemoryKey),
                             value(MetricsListenKey)};
    // The counter's own section names the database where the catalogue's does not.
    QString dbType = value(DbTypeKey);
    // Only the type is ever taken from the counter's section; the server, login and password below
    // come from the catalogue's own.
    if (dbType.isEmpty())
        dbType = file.read(QStringLiteral("APATH"), QLatin1String(DbTypeKey)).trimmed();
    if (dbType.compare(QLatin1String("ACCESS"), Qt::CaseInsensitive) == 0) {
        settings.database.databaseFile =
            QDir(folder).filePath(QLatin1String(ProgramFolder::DatabaseFileName));
        // Looked for here, so that a missing database is reported with its path before anything is
        // opened.
        if (!QFile::exists(settings.database.databaseFile)) {
            *error = QStringLiteral("No shop's database %1.").arg(settings.database.databaseFile);
            return std::nullopt;
        }
        return settings;
    }
    // The second test tells where the type came from: SQLSRVR found only in the counter's section
    // fails it and goes on to the refusal further down, which names the command that prints the
    // catalogue's own login.
    if (dbType.compare(QLatin1String("SQLSRVR"), Qt::CaseInsensitive) == 0 && !value(DbTypeKey).isEmpty()) {
        settings.database.embedded = false;
        settings.database.serverName = value(ServerKey);
        settings.database.login = value(LoginKey);
        // Read without the trimming of the other values, since a blank at either end may belong to
        // the password.
        settings.database.password = file.read(QLatin1String(Section), QLatin1String(PasswordKey));
        const QString authority = value(ServerAuthorityKey);
        // With the folder /srv/shop, "ca.pem" becomes /srv/shop/ca.pem, while /etc/ca.pem stays as
        // it is. An empty value is kept out, as it would turn into the folder's own path.
        if (!authority.isEmpty())
            settings.database.serverAuthority = QDir(folder).absoluteFilePath(authority);
        if (settings.database.serverName.isEmpty()) {
            *error = QStringLiteral("%1 names no server (%2 in section %3).")
                         .arg(path, QLatin1String(ServerKey), QLatin1String(Section));
            return std::nullopt;
        }
        return settings;
    }
    if (dbType.compare(QLatin1String("SQLSRVR"), Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("The catalogue reads the shop's server through a login of its own: run "
                                "discovane-shop-server --catalogue-login on the server and put the lines it "
                                "prints into %1.")
                     .arg(path);
        return std::nullopt;
    }
    *error =
        QStringLiteral("%1 names no database the catalogue can read (DBASEPATH \"%2\").").arg(path, dbType);
    return std::nullopt;
}

std::optional<int> servingNiceness(const ServingSettings& settings, QString* error)
{
    using namespace ServingSettingsFormat;
    const long niceness = limitValue(settings.niceness, ServingPriority::Niceness);
    // Text that is no usable number has become -1 by now, so this one range check covers it: "9",
    // "20" and "abc" are all refused, 10 and 19 are taken.
    if (niceness < ServingPriority::Niceness || niceness > ServingPriority::LeastPriority) {
        *error = QStringLiteral("%1 takes a whole number from %2 to %3.")
                     .arg(QLatin1String(NicenessKey))
                     .arg(ServingPriority::Niceness)
                     .arg(ServingPriority::LeastPriority);
        return std::nullopt;
    }
    return int(niceness);
}

std::optional<ServerOptions> serverOptions(const ServingSettings& settings, const QString& listenArgument,
                                           QString* error)
{
    using namespace ServingSettingsFormat;
    ServerOptions options;
    const QString listen = listenArgument.isEmpty() ? settings.listen : listenArgument;
    // With neither the argument nor the setting given, the address ServerOptions starts with stays
    // in force.
    if (!listen.isEmpty()) {
        const std::optional<ListenAddress> address = ListenAddress::parse(listen);
        if (!address) {
            *error = QStringLiteral(
                         "Not an address and port to listen on: %1 (e.g. 127.0.0.1:8080 or [::1]:8080).")
                         .arg(listen);
            return std::nullopt;
        }
        options.listen = *address;
    }
    // The limits that ServerOptions starts with serve as the defaults for empty lines, so they
    // must still be untouched here; they are overwritten only near the end.
    const long perAddress = limitValue(settings.connectionsPerAddress, options.limits.connectionsPerAddress);
    const long perSecond = limitValue(settings.requestsPerSecond, long(options.limits.requestsPerSecond));
    if (perAddress < 0 || perSecond < 0) {
        *error = QStringLiteral("%1 and %2 take a whole number from 0 (no limit) to 100000.")
                     .arg(QLatin1String(ConnectionsPerAddressKey), QLatin1String(RequestsPerSecondKey));
        return std::nullopt;
    }
    const long threads = limitValue(settings.threads, 0);
    // 0 is the mark of an empty line and is passed on as such, so a 0 written out in the file has
    // to be told apart by the text and refused.
    if (threads < 0 || threads > MaxThreads || (threads == 0 && !settings.threads.isEmpty())) {
        *error = QStringLiteral("%1 takes a whole number from 1 to %2 (empty: as many as the processors).")
                     .arg(QLatin1String(ThreadsKey))
                     .arg(MaxThreads);
        return std::nullopt;
    }
    options.threads = int(threads);
    constexpr long Megabyte = 1024 * 1024;
    // The cache's constants are in bytes and the setting in megabytes: they are divided for the
    // comparison, and the accepted value is multiplied back, 64 giving 67108864 bytes.
    const long answerMemory = limitValue(settings.answerMemory, long(AnswerCache::DefaultBytes / Megabyte));
    if (answerMemory < 0 || answerMemory > long(AnswerCache::MostBytes / Megabyte)) {
        *error = QStringLiteral("%1 takes a whole number of megabytes from 0 (no answer kept) to %2.")
                     .arg(QLatin1String(AnswerMemoryKey))
                     .arg(AnswerCache::MostBytes / Megabyte);
        return std::nullopt;
    }
    options.answerMemory = std::size_t(answerMemory) * Megabyte;
    if (!settings.metricsListen.isEmpty()) {
        // A port alone is on the loopback address: the figures stay on this machine unless an address says
        // otherwise.
        const bool portAlone = !settings.metricsListen.contains(QLatin1Char(':'));
        const std::optional<ListenAddress> metrics = ListenAddress::parse(
            portAlone ? QStringLiteral("127.0.0.1:") + settings.metricsListen : settings.metricsListen);
        // Only the ports are compared, so the catalogue's port is refused even on another address.
        // options.listen must have its final value before this point.
        if (!metrics || metrics->port == 0 || metrics->port == options.listen.port) {
            *error = QStringLiteral("%1 takes a port of its own, alone (on 127.0.0.1) or after an address "
                                    "(e.g. 9180 or 127.0.0.1:9180): %2.")
                         .arg(QLatin1String(MetricsListenKey), settings.metricsListen);
            return std::nullopt;
        }
        options.metricsListen = *metrics;
    }
    options.limits.connectionsPerAddress = unsigned(perAddress);
    options.limits.requestsPerSecond = double(perSecond);
    // The burst allows at least two seconds' worth of requests: a rate of 50 raises it to 100
    // unless it is already higher. A rate of 0 leaves it as it was, and the highest, 100000, gives
    // 200000, which fits an int.
    options.limits.burst = std::max(options.limits.burst, int(2 * perSecond));
    // True where exactly one of the two is named; with both empty the options carry no
    // certificate, and with both given the files are read below.
    if (settings.certificateFile.isEmpty() != settings.privateKeyFile.isEmpty()) {
        *error = QStringLiteral("HTTPS needs both %1 and %2.")
                     .arg(QLatin1String(CertificateKey), QLatin1String(PrivateKeyKey));
        return std::nullopt;
    }
    if (!settings.certificateFile.isEmpty()) {
        const std::optional<QByteArray> certificate = fileBytes(settings.certificateFile, error);
        // fileBytes has already written the reason, so it is passed on unchanged.
        if (!certificate)
            return std::nullopt;
        const std::optional<QByteArray> key = fileBytes(settings.privateKeyFile, error);
        if (!key)
            return std::nullopt;
        options.certificate = *certificate;
        options.privateKey = *key;
    }
    return options;
}
