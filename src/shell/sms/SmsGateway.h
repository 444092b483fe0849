#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QObject;

// The HTTP side of the SMS client: where the gateway is and one synchronous POST to it.
namespace SmsGateway
{

// The base address ("http://host[:port]" or https) from the key SMSGATEWAY of section APATH in the
// settings file; an empty address when it is missing or not an http(s) address.
QUrl baseAddress();

// The error numbers of a request that got no answer, as the classic HTTP request object reported them.
namespace ErrorNumber
{
constexpr long TimedOut = -2147012894;        // "The operation timed out"
constexpr long InvalidUrl = -2147012890;      // "The URL is invalid"
constexpr long NameNotResolved = -2147012889; // "The server name or address could not be resolved"
constexpr long CannotConnect = -2147012867;   // "A connection with the server could not be established"
} // namespace ErrorNumber

struct Reply {
    bool answered = false; // the gateway answered (whatever its HTTP status)
    int httpStatus = 0;    // when answered: the HTTP status, and its reason as the gateway wrote it
    QString httpReason;
    QString text;         // the answer's text
    long errorNumber = 0; // when not answered
    QString errorText;    // when not answered; never holds the address (it carries the account)
};

// Posts the body to the address and waits for the answer, keeping window events going, for at most
// timeout().
Reply post(const QUrl& url, const QByteArray& body);

// The same request without waiting: returns at once; `handle` gets the reply (or the time-out after
// timeout()) from the event loop, unless the context object has been destroyed by then.
void postLater(const QUrl& url, const QByteArray& body, QObject* context,
               std::function<void(const Reply&)> handle);

std::chrono::milliseconds timeout();
void setTimeout(std::chrono::milliseconds timeout); // tests shorten it

} // namespace SmsGateway
