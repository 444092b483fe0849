#pragma once

#include "CatalogueReader.h"
#include "HttpExchange.h"

#include <QString>

// The catalogue's addresses and what each answers, apart from the HTTP library: the pages at "/" and
// "/title", the style sheet, and the same as JSON under "/api/". GET and HEAD only; every answer carries the
// headers that keep a browser from running, framing or sniffing anything the catalogue did not mean.
class CatalogueSite
{
public:
    struct Settings {
        QString shopName;
        int listDays = 30;   // "new on the shelf" and "most asked for" look back this many days
        int listLength = 10; // titles in each of those lists
    };

    explicit CatalogueSite(Settings settings);

    // The answer to a request; `reader` is the thread's reader, or null where none could be opened (the
    // shop's database cannot be reached): the pages that read then answer 503, the catalogue is resting.
    // `age`: how old the figures may be where the catalogue reads a standby that is not in step with the
    // shop's server (ReplicaAge), said on the page and in the JSON. Where the reader fails, `failure` (when
    // given) takes the words of its failure (CatalogueOutage::cause).
    HttpResponse answer(const HttpRequest& request, CatalogueReader* reader,
                        std::optional<std::chrono::seconds> age = std::nullopt,
                        QString* failure = nullptr) const;
    // The answers the server gives itself before a request is read: too many requests from an address; an
    // address that cannot be read (one holding a raw NUL byte, which the library does not pass on whole);
    // an address, or headers, beyond the server's bounds; an address the server does not show a client.
    HttpResponse tooManyRequests(const HttpRequest& request) const;
    HttpResponse unreadable(const HttpRequest& request) const;
    HttpResponse addressTooLong(const HttpRequest& request) const;
    HttpResponse headersTooLarge(const HttpRequest& request) const;
    HttpResponse notFound(const HttpRequest& request) const;
    // The pages that read, while the shop's database cannot be reached: 503 with the time to come back,
    // when the catalogue tries the database again (CatalogueOutage::RetryAfter).
    HttpResponse resting(const HttpRequest& request) const;
    // Whether the answer is a page that could not read the database (resting).
    static bool rested(const HttpResponse& answer);

    // The headers every answer carries.
    static QList<QPair<QByteArray, QByteArray>> safetyHeaders();

private:
    HttpResponse read(const HttpRequest& request, const QString& path, CatalogueReader& reader,
                      std::optional<std::chrono::seconds> age) const;
    HttpResponse refusal(bool api, int status, const QString& text) const;
    HttpResponse page(QByteArray html) const;

    Settings m_settings;
};
