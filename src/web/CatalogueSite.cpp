/*
 * Turns one HTTP request into a whole response, as an HTML page, JSON or the style sheet. answer()
 * checks the method, the query's length and the path in turn, and calls read() only for a path
 * that needs the database. read() decodes the parameters, fetches through the reader it is handed
 * and passes the results to CataloguePages or CatalogueJson. Refusals share one builder,
 * refusal(), which picks the form and adds the headers its status calls for. The answering methods
 * are const and take their reader and the figures' age as arguments, so nothing is carried from
 * one request to the next.
 */
#include "CatalogueSite.h"

#include "CatalogueJson.h"
#include "CatalogueOutage.h"
#include "CataloguePages.h"
#include "CatalogueQuery.h"
#include "CatalogueStyle.h"
#include "QueryText.h"

namespace
{

const QByteArray HtmlType = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray JsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray CssType = QByteArrayLiteral("text/css; charset=utf-8");

// The API answers in JSON, its refusals too.
bool isApi(const QString& path)
{
    // The slash at the end counts: "/api/x" is refused in JSON, while "/api" alone gets the HTML
    // page.
    return path.startsWith(QLatin1String("/api/"));
}

// A path no address of the catalogue has, refused before it is looked up: a step up, a NUL or another
// control character (decoded), a backslash.
bool unsafePath(const QString& path)
{
    return path.split(QLatin1Char('/')).contains(QStringLiteral("..")) || path.contains(QLatin1Char('\\'));
}

// The heading of an HTML refusal; the API's carry only the text. A status without a case here is
// shown as "Catalogue failure", so a new refusal needs its own line.
QString headingOf(int status)
{
    switch (status) {
    case HttpStatus::BadRequest:
        return QStringLiteral("Bad request");
    case HttpStatus::NotFound:
        return QStringLiteral("Not found");
    case HttpStatus::MethodNotAllowed:
        return QStringLiteral("Method not allowed");
    case HttpStatus::UriTooLong:
        return QStringLiteral("Address too long");
    case HttpStatus::HeadersTooLarge:
        return QStringLiteral("Request too large");
    case HttpStatus::TooManyRequests:
        return QStringLiteral("Too many requests");
    case HttpStatus::Unavailable:
        return QStringLiteral("The catalogue is resting");
    default:
        return QStringLiteral("Catalogue failure");
    }
}

const QString UnreachableText = QStringLiteral("The catalogue is resting: it cannot reach the shop's "
                                               "database just now. Please try again in a few seconds.");

} // namespace

CatalogueSite::CatalogueSite(Settings settings) : m_settings(std::move(settings)) {}

// The policy starts from nothing and allows only styles, images and form targets of the
// catalogue's own origin. A script, an inline style or a font added to a page would therefore be
// blocked by the browser until the policy names it. X-Frame-Options says the same as
// frame-ancestors to browsers that don't know the latter.
QList<QPair<QByteArray, QByteArray>> CatalogueSite::safetyHeaders()
{
    return {{"Content-Security-Policy",
             "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; base-uri 'none'; "
             "frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"X-Frame-Options", "DENY"}};
}

HttpResponse CatalogueSite::page(QByteArray html) const
{
    HttpResponse response;
    response.contentType = HtmlType;
    response.body = std::move(html);
    response.headers = safetyHeaders();
    // "no-cache" lets the browser keep the page but makes it ask again before each use, which is
    // what gives an ETag its chance to be answered by 304.
    response.headers.emplaceBack("Cache-Control", "no-cache");
    return response;
}

HttpResponse CatalogueSite::refusal(bool api, int status, const QString& text) const
{
    HttpResponse response;
    if (api) {
        response.contentType = JsonType;
        response.body = CatalogueJson::error(text);
        response.headers = safetyHeaders();
        response.headers.emplaceBack("Cache-Control", "no-cache");
        response.headers.emplaceBack("Access-Control-Allow-Origin", "*");
    } else {
        CataloguePages::Frame frame;
        frame.shopName = m_settings.shopName;
        response = page(CataloguePages::message(frame, headingOf(status), text));
    }
    // Set after the branches, because page() hands back a fresh response that replaces the whole
    // object.
    response.status = status;
    if (status == HttpStatus::MethodNotAllowed)
        response.headers.emplaceBack("Allow", "GET, HEAD");
    if (status == HttpStatus::TooManyRequests)
        response.headers.emplaceBack("Retry-After", "1");
    // The header counts in seconds and the bare count is sent, so CatalogueOutage::RetryAfter has
    // to be held in seconds.
    if (status == HttpStatus::Unavailable)
        response.headers.emplaceBack("Retry-After",
                                     QByteArray::number(qint64(CatalogueOutage::RetryAfter.count())));
    return response;
}

// Like the refusals below, this judges the API by the path as it was sent, since it can be called
// before any decoding. Latin-1 gives each byte a character, so even a path that cannot be decoded
// can be tested.
HttpResponse CatalogueSite::tooManyRequests(const HttpRequest& request) const
{
    return refusal(
        isApi(QString::fromLatin1(request.path)), HttpStatus::TooManyRequests,
        QStringLiteral("Too many requests from your address. Please wait a moment and try again."));
}

HttpResponse CatalogueSite::unreadable(const HttpRequest& request) const
{
    return refusal(isApi(QString::fromLatin1(request.path)), HttpStatus::BadRequest,
                   QStringLiteral("The address cannot be read."));
}

HttpResponse CatalogueSite::addressTooLong(const HttpRequest& request) const
{
    return refusal(isApi(QString::fromLatin1(request.path)), HttpStatus::UriTooLong,
                   QStringLiteral("The address is too long."));
}

HttpResponse CatalogueSite::headersTooLarge(const HttpRequest& request) const
{
    return refusal(isApi(QString::fromLatin1(request.path)), HttpStatus::HeadersTooLarge,
                   QStringLiteral("The request's headers are too large."));
}

HttpResponse CatalogueSite::notFound(const HttpRequest& request) const
{
    return refusal(isApi(QString::fromLatin1(request.path)), HttpStatus::NotFound,
                   QStringLiteral("The catalogue has no such page."));
}

HttpResponse CatalogueSite::resting(const HttpRequest& request) const
{
    return refusal(isApi(QString::fromLatin1(request.path)), HttpStatus::Unavailable, UnreachableText);
}

// Tells by the status alone, which works because resting() is the one place here that answers
// Unavailable. Another refusal given that status would be taken for an outage.
bool CatalogueSite::rested(const HttpResponse& answer)
{
    return answer.status == HttpStatus::Unavailable;
}

// The order of the checks matters: what can be settled without the database is answered first, so
// a wrong method, an unknown path or the style sheet gets its usual answer even with a null
// reader. `failure` is written only when a read throws; with a null reader it stays as the caller
// left it.
HttpResponse CatalogueSite::answer(const HttpRequest& request, CatalogueReader* reader,
                                   std::optional<std::chrono::seconds> age, QString* failure) const
{
    const bool rawApi = isApi(QString::fromLatin1(request.path));
    if (request.method != "GET" && request.method != "HEAD")
        return refusal(rawApi, HttpStatus::MethodNotAllowed,
                       QStringLiteral("The catalogue only shows pages."));
    // Measured before decoding, so an escaped letter counts with all its bytes: "%C3%A9" is one
    // letter but six bytes.
    if (request.query.size() > CatalogueQuery::MaxQueryBytes)
        return addressTooLong(request);
    // Decoded before the path is checked and looked up, so that an escaped spelling such as
    // "%2e%2e" is judged as the ".." it stands for.
    const std::optional<QString> path = QueryText::decoded(request.path, false);
    if (!path || !path->startsWith(QLatin1Char('/')) || unsafePath(*path))
        return unreadable(request);
    if (*path == QLatin1String("/catalogue.css")) {
        HttpResponse response;
        response.contentType = CssType;
        response.body = CatalogueStyle::sheet();
        response.headers = safetyHeaders();
        // For an hour the browser uses its copy without asking, so a changed sheet may take that
        // long to reach a returning visitor.
        response.headers.emplaceBack("Cache-Control", "max-age=3600");
        return response;
    }
    // Matched whole, so "/title/" is not found. Each path but "/" and "/api/search" needs its own
    // branch in read(): one listed here without it would fall through and be answered as a search.
    static const QStringList ReadingPaths = {
        QStringLiteral("/"),           QStringLiteral("/title"),   QStringLiteral("/api/search"),
        QStringLiteral("/api/title"),  QStringLiteral("/api/new"), QStringLiteral("/api/most-asked-for"),
        QStringLiteral("/api/choices")};
    if (!ReadingPaths.contains(*path))
        return refusal(isApi(*path), HttpStatus::NotFound, QStringLiteral("The catalogue has no such page."));
    if (!reader)
        return resting(request);
    // The response is built whole before it is returned, so a read that fails halfway leaves no
    // partial page: the visitor gets the resting page and the caller the cause.
    try {
        return read(request, *path, *reader, age);
    } catch (const std::exception& e) {
        if (failure)
            *failure = CatalogueOutage::cause(e);
        return resting(request);
    }
}

// Expects a path that answer() has decoded and found in its list. Errors of the reader are not
// caught here but pass up to answer().
HttpResponse CatalogueSite::read(const HttpRequest& request, const QString& path, CatalogueReader& reader,
                                 std::optional<std::chrono::seconds> age) const
{
    const QString staleBy = age ? CataloguePages::ageInWords(*age) : QString();
    const bool api = isApi(path);
    const std::optional<QueryText::Parameters> parameters =
        QueryText::parameters(request.query, CatalogueQuery::MaxParameters);
    if (!parameters)
        return refusal(api, HttpStatus::BadRequest, QStringLiteral("The address's query cannot be read."));
    // Shared by the JSON branches below, which only fill in the body. The "*" lets scripts on
    // other sites read the answers; the HTML pages don't carry it.
    HttpResponse json;
    json.contentType = JsonType;
    json.headers = safetyHeaders();
    json.headers.emplaceBack("Cache-Control", "no-cache");
    json.headers.emplaceBack("Access-Control-Allow-Origin", "*");

    if (path == QLatin1String("/title") || path == QLatin1String("/api/title")) {
        const QString key = CatalogueQuery::value(*parameters, QStringLiteral("key")).value_or(QString());
        CatalogueTitle title;
        QList<CatalogueCopy> copies;
        // Tested from left to right, so an empty or overlong key never reaches the database. A
        // missing key counts as empty and is answered 404, like a title that doesn't exist.
        if (key.isEmpty() || key.size() > CatalogueQuery::MaxKeyLength || !reader.title(key, title, copies))
            return refusal(api, HttpStatus::NotFound, QStringLiteral("The catalogue has no such title."));
        if (api) {
            json.body = CatalogueJson::title(title, copies, age);
            return json;
        }
        // The languages and categories are read only once the title is found and a page is wanted,
        // which spares the API and the refusals those reads.
        CataloguePages::Frame frame{
            m_settings.shopName, {}, reader.languages(), reader.categories(), staleBy};
        return page(CataloguePages::title(frame, title, copies));
    }
    if (path == QLatin1String("/api/new")) {
        json.body = CatalogueJson::list(reader.newOnShelf(m_settings.listDays, m_settings.listLength),
                                        m_settings.listDays, age);
        return json;
    }
    if (path == QLatin1String("/api/most-asked-for")) {
        json.body = CatalogueJson::list(reader.mostAskedFor(m_settings.listDays, m_settings.listLength),
                                        m_settings.listDays, age);
        return json;
    }
    if (path == QLatin1String("/api/choices")) {
        json.body = CatalogueJson::choices(reader.languages(), reader.categories());
        return json;
    }

    // "/" and "/api/search"
    const CatalogueQuery::Search asked = CatalogueQuery::search(*parameters, api);
    if (!asked.refusal.isEmpty())
        return refusal(api, HttpStatus::BadRequest, asked.refusal);
    QList<CatalogueTitle> titles;
    bool more = false;
    if (asked.asked) {
        // One title more than the page holds is asked for, to learn whether another page follows
        // without counting them all. With a limit of 20, 21 are asked for: if 21 come, `more` is
        // true and the last is dropped; if 20 or fewer come, this is the last page.
        CatalogueSearch oneMore = asked.search;
        oneMore.limit = asked.search.limit + 1;
        titles = reader.search(oneMore);
        more = titles.size() > asked.search.limit;
        if (more)
            titles.resize(asked.search.limit);
    }
    if (api) {
        // Without anything to search for, the API refuses where the HTML side goes on to the home
        // page.
        if (!asked.asked)
            return refusal(api, HttpStatus::BadRequest,
                           QStringLiteral("A search needs a title, an actor, a language or a category."));
        json.body = CatalogueJson::titles(titles, asked.search.offset, asked.search.limit, more, age);
        return json;
    }
    CataloguePages::Frame frame{m_settings.shopName, asked.search, reader.languages(), reader.categories(),
                                staleBy};
    if (asked.asked)
        return page(CataloguePages::results(frame, titles, more));
    // Nothing was asked if this line is reached, so parameters in the address mean a search sent
    // without anything to look for; the home page is told so. A plain "/" has none and gives
    // false.
    const bool emptySearch = !parameters->isEmpty();
    return page(CataloguePages::home(frame, reader.newOnShelf(m_settings.listDays, m_settings.listLength),
                                     reader.mostAskedFor(m_settings.listDays, m_settings.listLength),
                                     m_settings.listDays, emptySearch));
}
