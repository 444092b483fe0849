#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>

class DbError;

// The shop's database out of the catalogue's reach: whether a failure to read it is one the catalogue waits
// out, and the log's lines of an outage. An outage's first failure names the database and the cause, once
// (a failure of the same words again says nothing new); the database answering again ends it, said once.
class CatalogueOutage
{
public:
    // How long after the database could not be reached the pages that read answer at once that the
    // catalogue is resting, before one request tries it again (the answers' Retry-After).
    static constexpr std::chrono::seconds RetryAfter{5};

    // Whether a failure to read the database passes: a server not there yet or gone (not listening,
    // starting or stopping, out of the network's reach), which the catalogue waits out resting. Not a
    // refusal that stays until a setting changes: the login or its password refused, the server's rules
    // refusing the login or the address, a server the shop's authority does not vouch for, no database of
    // that name or a database without the catalogue's views or the right to read them, the embedded
    // database's file missing or holding no shop.
    static bool passes(const DbError& failure, bool embedded);
    // A failure's words for the log: the driver's where the program's own say only that the server cannot
    // be reached, never the windows' error number.
    static QString cause(const std::exception& failure);

    // `database`: the shop's database as the log names it (a server's "host:port", a file); `write` takes
    // each line (the error output where none is given).
    explicit CatalogueOutage(QString database, std::function<void(const QString&)> write = {});

    // The database could not be read, for the words given (empty: a read not tried, the catalogue still
    // resting).
    void failed(const QString& cause);
    // The database answered.
    void answered();

private:
    void write(const QString& line) const;

    QString m_database;
    std::function<void(const QString&)> m_write;
    std::atomic<bool> m_out{false};
    std::mutex m_mutex;
    QString m_told; // the words of the outage's failure last told
};
