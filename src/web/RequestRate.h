#pragma once

#include <QByteArray>

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// A limit on the requests of each address: a bucket of `burst` requests per address, filled again at
// `perSecond`; a request that finds its address's bucket empty is refused. The table forgets an address
// whose bucket is full again, and is emptied whole where more addresses than it holds are seen at once.
class RequestRate
{
public:
    using Clock = std::chrono::steady_clock;

    // perSecond 0: no limit.
    RequestRate(double perSecond, int burst, std::size_t maxAddresses = 100000);

    bool admit(const QByteArray& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };

    void forgetIdle(Clock::time_point now);

    const double m_perSecond;
    const double m_burst;
    const std::size_t m_maxAddresses;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};
