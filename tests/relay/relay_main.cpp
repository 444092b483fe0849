// The delaying relay as a program of its own, for the end-to-end runs and the benchmarks that start the
// counter program in a process of its own: relays a loopback port of its own to the server, each direction
// delayed, until it is ended (SIGTERM or SIGINT). Prints the port it listens on, then on its end the
// round trips it counted. With --log, each event of the conversation goes to the file as it happens
// (DelayRelay::logTo), for a test that follows the conversation action by action.
//
// Usage: delay_relay --to HOST:PORT [--delay MS] [--log FILE]
#include "DelayRelay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace
{

volatile std::sig_atomic_t ended = 0;

void end(int)
{
    ended = 1;
}

int usage(std::FILE* to, int status)
{
    std::fprintf(to, "Usage: delay_relay --to HOST:PORT [--delay MS] [--log FILE]\n"
                     "Relays a loopback port of its own (printed first) to HOST:PORT, each direction\n"
                     "delayed by MS milliseconds (default 0), until it is ended; then prints the round\n"
                     "trips its connections made. With --log, each connection opened and closed, each\n"
                     "round trip begun and the bytes of each side are written to FILE as they pass.\n");
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::string target;
    std::string logPath;
    int delay = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return usage(stdout, 0);
        if (std::strcmp(argv[i], "--to") == 0 && i + 1 < argc)
            target = argv[++i];
        else if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc)
            delay = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            logPath = argv[++i];
        else
            return usage(stderr, 2);
    }
    const std::size_t colon = target.rfind(':');
    if (colon == std::string::npos || colon == 0 || delay < 0)
        return usage(stderr, 2);
    std::FILE* log = nullptr;
    if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "w"))) {
        std::fprintf(stderr, "delay_relay: cannot write %s\n", logPath.c_str());
        return 1;
    }
    int status = 0;
    try {
        DelayRelay relay(target.substr(0, colon), std::atoi(target.c_str() + colon + 1), delay);
        relay.logTo(log);
        std::signal(SIGTERM, end);
        std::signal(SIGINT, end);
        std::printf("%d\n", relay.port());
        std::fflush(stdout);
        while (!ended)
            ::pause();
        std::printf("round trips: %lld\n", static_cast<long long>(relay.roundTrips()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "delay_relay: %s\n", e.what());
        status = 1;
    }
    if (log)
        std::fclose(log);
    return status;
}
