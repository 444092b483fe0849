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
    // shop's database cannot be reached): the pages that read then answer 503.
    HttpResponse answer(const HttpRequest& request, CatalogueReader* reader) const;
    // The answer the server gives itself before a request is read: too many requests from an address.
    HttpResponse tooManyRequests(const HttpRequest& request) const;

    // The headers every answer carries.
    static QList<QPair<QByteArray, QByteArray>> safetyHeaders();

private:
    HttpResponse read(const HttpRequest& request, const QString& path, CatalogueReader& reader) const;
    HttpResponse refusal(bool api, int status, const QString& text) const;
    HttpResponse page(QByteArray html) const;

    Settings m_settings;
};
