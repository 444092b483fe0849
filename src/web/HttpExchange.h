#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <chrono>

// One request as the catalogue reads it and the answer it gives, apart from the HTTP library that carries
// them.
struct HttpRequest {
    QByteArray method;
    QByteArray path;        // as sent, percent-encoded, without the query
    QByteArray query;       // as sent, after the "?" (empty without one)
    QByteArray ifNoneMatch; // the tags of the answers the browser keeps (If-None-Match), as sent
    std::chrono::steady_clock::time_point received{}; // when it was read whole (none: its answer not timed)
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beside those every answer carries
};

namespace HttpStatus
{
constexpr int Ok = 200;
constexpr int NotModified = 304;
constexpr int BadRequest = 400;
constexpr int NotFound = 404;
constexpr int MethodNotAllowed = 405;
constexpr int UriTooLong = 414;
constexpr int TooManyRequests = 429;
constexpr int HeadersTooLarge = 431;
constexpr int InternalError = 500;
constexpr int Unavailable = 503;
} // namespace HttpStatus
