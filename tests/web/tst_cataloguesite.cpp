// The catalogue's addresses answered without a network: the routes and their refusals, the bounds of the
// query, the headers every answer carries, the shop's texts escaped wherever a page writes them, the pages'
// structure (labels, headings, language) and the JSON.
#include "CatalogueSite.h"
#include "FakeCatalogueReader.h"
#include "HtmlText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace
{

CatalogueTitle titleOf(const QString& key, const QString& name, int in, int out, int waiting, int kept = 0)
{
    CatalogueTitle t;
    t.key = key;
    t.name = name;
    t.category = QStringLiteral("D");
    t.categoryName = QStringLiteral("DVD");
    t.type = QStringLiteral("ACTION");
    t.language = QStringLiteral("HINDI");
    t.actors = QStringLiteral("AMITABH");
    t.copiesIn = in;
    t.copiesKept = kept;
    t.copiesOut = out;
    t.waiting = waiting;
    t.newest = QDate(2024, 3, 1);
    return t;
}

FakeCatalogueReader::Shop shop()
{
    FakeCatalogueReader::Shop s;
    s.titles = {titleOf(QStringLiteral("D|DEEWAR"), QStringLiteral("DEEWAR"), 1, 1, 3, 1),
                titleOf(QStringLiteral("D|<script>"), QStringLiteral("<script>alert('x')</script> & \"CO\""),
                        1, 0, 0),
                titleOf(QStringLiteral("D|RTL"), QStringLiteral("\u202eRTL TITLE"), 0, 1, 1)};
    using State = CatalogueCopy::State;
    s.copies[QStringLiteral("D|DEEWAR")] = {
        {QStringLiteral("DH00001"), QStringLiteral("A1"), State::In},
        {QStringLiteral("DH00002"), QStringLiteral("<b>A2</b>"), State::Kept},
        {QStringLiteral("DH00003"), QStringLiteral("A3"), State::Out}};
    s.languages = {{QStringLiteral("HI"), QStringLiteral("HINDI")},
                   {QStringLiteral("TA"), QStringLiteral("TAMIL")}};
    s.categories = {{QStringLiteral("D"), QStringLiteral("DVD")},
                    {QStringLiteral("V"), QStringLiteral("<i>VCD</i>")}};
    return s;
}

HttpResponse get(const CatalogueSite& site, CatalogueReader* reader, const QByteArray& target,
                 const QByteArray& method = "GET")
{
    const qsizetype question = target.indexOf('?');
    return site.answer({method,
                        question < 0 ? target : target.left(question),
                        question < 0 ? QByteArray() : target.mid(question + 1),
                        {}},
                       reader);
}

QByteArray header(const HttpResponse& response, const QByteArray& name)
{
    for (const auto& [key, value] : response.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonObject json(const HttpResponse& response)
{
    return QJsonDocument::fromJson(response.body).object();
}

} // namespace

class TestCatalogueSite : public QObject
{
    Q_OBJECT

private slots:
    void escapesEveryCharacterThatMeansSomething_data();
    void escapesEveryCharacterThatMeansSomething();
    void routesAndRefusals_data();
    void routesAndRefusals();
    void shopTextsAreShownAsText();
    void pagesAreLabelledAndHeadedInOrder_data();
    void pagesAreLabelledAndHeadedInOrder();
    void resultsGoOnPageByPage();
    void searchJsonHoldsTheTitles();
    void titleJsonHoldsItsCopies();
    void unreachableDatabaseAnswers503();
    void homePageShowsTheListsOfThirtyDays();
};

void TestCatalogueSite::escapesEveryCharacterThatMeansSomething_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("markup") << QStringLiteral("<script>x</script>")
                            << QStringLiteral("&lt;script&gt;x&lt;/script&gt;");
    QTest::newRow("quotes") << QStringLiteral("\"a\" 'b'") << QStringLiteral("&quot;a&quot; &#39;b&#39;");
    QTest::newRow("ampersand") << QStringLiteral("R&D &amp;") << QStringLiteral("R&amp;D &amp;amp;");
    QTest::newRow("right-to-left override kept")
        << QStringLiteral("\u202eABC") << QStringLiteral("\u202eABC");
    QTest::newRow("NUL and controls") << QStringLiteral("a") + QChar(0) + QStringLiteral("\x01\x7f")
                                      << QStringLiteral("a\ufffd\ufffd\ufffd");
    QTest::newRow("tab and line kept") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
}

void TestCatalogueSite::escapesEveryCharacterThatMeansSomething()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(HtmlText::escaped(text), written);
    QCOMPARE(HtmlText::isolated(text), QStringLiteral("<bdi>") + written + QStringLiteral("</bdi>"));
    QCOMPARE(HtmlText::isolatedPlain(text), QChar(0x2068) + written + QChar(0x2069));
}

void TestCatalogueSite::routesAndRefusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");

    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray json = "application/json; charset=utf-8";
    QTest::newRow("home") << QByteArray("GET") << QByteArray("/") << 200 << html;
    QTest::newRow("home by HEAD") << QByteArray("HEAD") << QByteArray("/") << 200 << html;
    QTest::newRow("search") << QByteArray("GET") << QByteArray("/?title=dee&language=HI") << 200 << html;
    QTest::newRow("title") << QByteArray("GET") << QByteArray("/title?key=D%7CDEEWAR") << 200 << html;
    QTest::newRow("unknown title") << QByteArray("GET") << QByteArray("/title?key=D%7CNONE") << 404 << html;
    QTest::newRow("title without key") << QByteArray("GET") << QByteArray("/title") << 404 << html;
    QTest::newRow("style sheet") << QByteArray("GET") << QByteArray("/catalogue.css") << 200
                                 << QByteArray("text/css; charset=utf-8");
    QTest::newRow("no such page") << QByteArray("GET") << QByteArray("/index.php") << 404 << html;
    QTest::newRow("POST") << QByteArray("POST") << QByteArray("/") << 405 << html;
    QTest::newRow("PUT to the API") << QByteArray("PUT") << QByteArray("/api/search") << 405 << json;
    QTest::newRow("OPTIONS") << QByteArray("OPTIONS") << QByteArray("/") << 405 << html;
    QTest::newRow("a step up") << QByteArray("GET") << QByteArray("/../etc/passwd") << 400 << html;
    QTest::newRow("a step up encoded")
        << QByteArray("GET") << QByteArray("/%2e%2e/etc/passwd") << 400 << html;
    QTest::newRow("a step up in the API")
        << QByteArray("GET") << QByteArray("/api/../api/search") << 400 << json;
    QTest::newRow("backslash") << QByteArray("GET") << QByteArray("/%5c..%5c") << 400 << html;
    QTest::newRow("NUL in the path") << QByteArray("GET") << QByteArray("/title%00.css") << 400 << html;
    QTest::newRow("NUL in the query") << QByteArray("GET") << QByteArray("/?title=a%00b") << 400 << html;
    QTest::newRow("broken escape") << QByteArray("GET") << QByteArray("/?title=%zz") << 400 << html;
    QTest::newRow("cut escape") << QByteArray("GET") << QByteArray("/?title=%4") << 400 << html;
    QTest::newRow("not UTF-8") << QByteArray("GET") << QByteArray("/?title=%ff%fe") << 400 << html;
    QTest::newRow("long query") << QByteArray("GET") << "/?title=" + QByteArray(3000, 'a') << 414 << html;
    QTest::newRow("title of 101 characters")
        << QByteArray("GET") << "/?title=" + QByteArray(101, 'a') << 400 << html;
    QTest::newRow("title of 100 characters")
        << QByteArray("GET") << "/?title=" + QByteArray(100, 'a') << 200 << html;
    QTest::newRow("too many parameters")
        << QByteArray("GET") << "/?a=1" + QByteArray("&a=1").repeated(16) << 400 << html;
    QTest::newRow("negative offset") << QByteArray("GET") << QByteArray("/?title=a&offset=-1") << 400 << html;
    QTest::newRow("offset not a number")
        << QByteArray("GET") << QByteArray("/?title=a&offset=1e3") << 400 << html;
    QTest::newRow("API search") << QByteArray("GET") << QByteArray("/api/search?actor=amit") << 200 << json;
    QTest::newRow("API search without terms")
        << QByteArray("GET") << QByteArray("/api/search") << 400 << json;
    QTest::newRow("API limit too large")
        << QByteArray("GET") << QByteArray("/api/search?title=a&limit=101") << 400 << json;
    QTest::newRow("API limit zero") << QByteArray("GET") << QByteArray("/api/search?title=a&limit=0") << 400
                                    << json;
    QTest::newRow("API title") << QByteArray("GET") << QByteArray("/api/title?key=D%7CDEEWAR") << 200 << json;
    QTest::newRow("API unknown title") << QByteArray("GET") << QByteArray("/api/title?key=x") << 404 << json;
    QTest::newRow("API new") << QByteArray("GET") << QByteArray("/api/new") << 200 << json;
    QTest::newRow("API most asked for")
        << QByteArray("GET") << QByteArray("/api/most-asked-for") << 200 << json;
    QTest::newRow("API choices") << QByteArray("GET") << QByteArray("/api/choices") << 200 << json;
    QTest::newRow("API unknown") << QByteArray("GET") << QByteArray("/api/members") << 404 << json;
}

void TestCatalogueSite::routesAndRefusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    const CatalogueSite site({});
    FakeCatalogueReader reader(shop());
    const HttpResponse response = get(site, &reader, target, method);
    QCOMPARE(response.status, status);
    QCOMPARE(response.contentType, type);
    QVERIFY(!response.body.isEmpty());
    // Every answer: no script, no frame, no sniffing, no referrer; never a cookie.
    QVERIFY(header(response, "Content-Security-Policy").contains("default-src 'none'"));
    QVERIFY(!header(response, "Content-Security-Policy").contains("script-src"));
    QCOMPARE(header(response, "X-Content-Type-Options"), QByteArray("nosniff"));
    QCOMPARE(header(response, "Referrer-Policy"), QByteArray("no-referrer"));
    QVERIFY(header(response, "Set-Cookie").isEmpty());
    if (status == 405)
        QCOMPARE(header(response, "Allow"), QByteArray("GET, HEAD"));
    if (type.startsWith("application/json"))
        QVERIFY(QJsonDocument::fromJson(response.body).isObject());
    if (type.startsWith("text/html"))
        QVERIFY(response.body.startsWith("<!DOCTYPE html>"));
}

void TestCatalogueSite::shopTextsAreShownAsText()
{
    const CatalogueSite site({QStringLiteral("<b>GALAXY</b> & SONS")});
    FakeCatalogueReader reader(shop());
    // Typed into the search box: written back into its value, escaped.
    const QByteArray typed =
        "/?title=" + QUrl::toPercentEncoding(QStringLiteral("\"><script>alert(1)</script>"));
    for (const QByteArray& target : {QByteArray("/"), QByteArray("/?title=a"), typed,
                                     QByteArray("/title?key=D%7CDEEWAR"), QByteArray("/nowhere")}) {
        const QString page = QString::fromUtf8(get(site, &reader, target).body);
        // The only elements are the page's own: no <script>, <b> or <i> of the shop's texts.
        QVERIFY2(!page.contains(QStringLiteral("<script")), target);
        QVERIFY2(!page.contains(QStringLiteral("<b>")), target);
        QVERIFY2(!page.contains(QStringLiteral("<i>")), target);
        QVERIFY2(
            page.contains(QStringLiteral("<bdi>&lt;b&gt;GALAXY&lt;/b&gt; &amp; SONS \u2013 catalogue</bdi>")),
            target);
        // A refusal reads nothing of the shop: its lists offer "All" alone.
        QVERIFY2(page.contains(QStringLiteral("<option value=\"V\">&lt;i&gt;VCD&lt;/i&gt;</option>")) ||
                     target == "/nowhere",
                 target);
    }
    const QString found = QString::fromUtf8(get(site, &reader, "/?category=D").body);
    QVERIFY(found.contains(QStringLiteral("<bdi>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                                          "&quot;CO&quot;</bdi>")));
    // A right-to-left override stays inside its own isolate.
    QVERIFY(found.contains(QStringLiteral("<bdi>\u202eRTL TITLE</bdi>")));
    // The title's key travels percent-encoded in its link.
    QVERIFY(found.contains(QStringLiteral("href=\"/title?key=D%7C%3Cscript%3E\"")));
    const QString echoed = QString::fromUtf8(get(site, &reader, typed).body);
    QVERIFY(echoed.contains(QStringLiteral("value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"")));
    const QString copies = QString::fromUtf8(get(site, &reader, "/title?key=D%7CDEEWAR").body);
    QVERIFY(copies.contains(QStringLiteral("<td><bdi>&lt;b&gt;A2&lt;/b&gt;</bdi></td>")));
    // A copy set aside for a member's reservation is kept, not in; the title counts it so.
    QVERIFY(copies.contains(
        QStringLiteral("<td><bdi>DH00001</bdi></td><td><bdi>A1</bdi></td><td class=\"in\">In</td>")));
    QVERIFY(copies.contains(QStringLiteral("<td class=\"kept\">Kept for a member</td>")));
    QVERIFY(copies.contains(QStringLiteral("<td class=\"out\">Out</td>")));
    QVERIFY(
        copies.contains(QStringLiteral("<div><dt>Copies in</dt><dd>1</dd></div><div><dt>Kept for members</dt>"
                                       "<dd>1</dd></div><div><dt>Copies out</dt><dd>1</dd></div>")));
    // The page's title escapes the shop's text too.
    QVERIFY(copies.contains(QStringLiteral("<title>\u2068DEEWAR\u2069 \u2013 \u2068&lt;b&gt;GALAXY")));
}

void TestCatalogueSite::pagesAreLabelledAndHeadedInOrder_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("home") << QByteArray("/");
    QTest::newRow("empty search") << QByteArray("/?title=&actor=&language=&category=");
    QTest::newRow("results") << QByteArray("/?title=e");
    QTest::newRow("no results") << QByteArray("/?title=nothing");
    QTest::newRow("title") << QByteArray("/title?key=D%7CDEEWAR");
    QTest::newRow("not found") << QByteArray("/nowhere");
}

void TestCatalogueSite::pagesAreLabelledAndHeadedInOrder()
{
    QFETCH(QByteArray, target);
    const CatalogueSite site({});
    FakeCatalogueReader reader(shop());
    const QString page = QString::fromUtf8(get(site, &reader, target).body);
    QVERIFY(page.contains(QStringLiteral("<html lang=\"en\">")));
    QVERIFY(page.contains(
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">")));
    // Headings start at 1 and never skip a level going down.
    int previous = 0;
    QRegularExpressionMatchIterator headings =
        QRegularExpression(QStringLiteral("<h([1-6])[ >]")).globalMatch(page);
    QVERIFY(headings.hasNext());
    while (headings.hasNext()) {
        const int level = headings.next().captured(1).toInt();
        QVERIFY2(level <= previous + 1, qPrintable(QStringLiteral("h%1 after h%2").arg(level).arg(previous)));
        previous = level;
    }
    QCOMPARE(page.count(QStringLiteral("<h1")), 1);
    // Every box has a label naming it.
    QRegularExpressionMatchIterator boxes =
        QRegularExpression(QStringLiteral("<(?:input|select)[^>]* id=\"([^\"]+)\"")).globalMatch(page);
    int count = 0;
    while (boxes.hasNext()) {
        const QString id = boxes.next().captured(1);
        QVERIFY2(page.contains(QStringLiteral("<label for=\"%1\">").arg(id)), qPrintable(id));
        ++count;
    }
    QCOMPARE(count, 4);
    // No inline style or script for the policy to refuse.
    QVERIFY(!page.contains(QStringLiteral(" style=")));
    QVERIFY(!page.contains(QStringLiteral("<style")));
    QVERIFY(!QRegularExpression(QStringLiteral(" on[a-z]+=")).match(page).hasMatch());
}

void TestCatalogueSite::resultsGoOnPageByPage()
{
    FakeCatalogueReader::Shop many;
    for (int i = 0; i < 120; ++i)
        many.titles.append(titleOf(QStringLiteral("K%1").arg(i),
                                   QStringLiteral("TITLE %1").arg(i, 3, 10, QChar('0')), 1, 0, 0));
    const CatalogueSite site({});
    FakeCatalogueReader reader(many);
    const QString first = QString::fromUtf8(get(site, &reader, "/?title=title+&language=HI").body);
    QCOMPARE(reader.searches.last().limit, 51); // one more than a page, to know whether more follow
    QCOMPARE(reader.searches.last().title, QStringLiteral("title"));
    QCOMPARE(first.count(QStringLiteral("<li>")), 50);
    QVERIFY(first.contains(QStringLiteral("Titles 1 to 50, more follow.")));
    QVERIFY(first.contains(
        QStringLiteral("<a href=\"/?title=title&amp;language=HI&amp;offset=50\">More titles</a>")));
    QVERIFY(!first.contains(QStringLiteral("Earlier titles")));
    const QString last = QString::fromUtf8(get(site, &reader, "/?title=title&language=HI&offset=100").body);
    QCOMPARE(reader.searches.last().offset, 100);
    QCOMPARE(last.count(QStringLiteral("<li>")), 20);
    QVERIFY(last.contains(QStringLiteral("Titles 101 to 120.")));
    QVERIFY(last.contains(
        QStringLiteral("<a href=\"/?title=title&amp;language=HI&amp;offset=50\">Earlier titles</a>")));
    QVERIFY(!last.contains(QStringLiteral("More titles")));
    // A search whose titles fit on one page counts them.
    QVERIFY(get(site, &reader, "/?title=title+11").body.contains("<p role=\"status\">10 titles found.</p>"));
    QVERIFY(get(site, &reader, "/?title=title+007").body.contains("<p role=\"status\">1 title found.</p>"));
}

void TestCatalogueSite::searchJsonHoldsTheTitles()
{
    const CatalogueSite site({});
    FakeCatalogueReader reader(shop());
    const HttpResponse response = get(site, &reader, "/api/search?title=E&limit=1");
    QCOMPARE(header(response, "Access-Control-Allow-Origin"), QByteArray("*"));
    const QJsonObject body = json(response);
    QCOMPARE(body.value(QStringLiteral("more")).toBool(), true);
    QCOMPARE(body.value(QStringLiteral("limit")).toInt(), 1);
    const QJsonArray titles = body.value(QStringLiteral("titles")).toArray();
    QCOMPARE(titles.size(), 1);
    const QJsonObject deewar = titles.first().toObject();
    QCOMPARE(deewar.keys(),
             (QStringList{"actors", "category", "categoryName", "copiesIn", "copiesKept", "copiesOut", "key",
                          "language", "name", "newest", "type", "waiting"}));
    QCOMPARE(deewar.value(QStringLiteral("name")).toString(), QStringLiteral("DEEWAR"));
    QCOMPARE(deewar.value(QStringLiteral("copiesIn")).toInt(), 1);
    QCOMPARE(deewar.value(QStringLiteral("copiesKept")).toInt(), 1);
    QCOMPARE(deewar.value(QStringLiteral("copiesOut")).toInt(), 1);
    QCOMPARE(deewar.value(QStringLiteral("waiting")).toInt(), 3);
    QCOMPARE(deewar.value(QStringLiteral("newest")).toString(), QStringLiteral("2024-03-01"));
    // Markup travels as the text it is.
    const QJsonObject markup = json(get(site, &reader, "/api/search?title=script"))
                                   .value(QStringLiteral("titles"))
                                   .toArray()
                                   .first()
                                   .toObject();
    QCOMPARE(markup.value(QStringLiteral("name")).toString(),
             QStringLiteral("<script>alert('x')</script> & \"CO\""));
}

void TestCatalogueSite::titleJsonHoldsItsCopies()
{
    const CatalogueSite site({});
    FakeCatalogueReader reader(shop());
    const QJsonObject body = json(get(site, &reader, "/api/title?key=D%7CDEEWAR"));
    QCOMPARE(body.value(QStringLiteral("title")).toObject().value(QStringLiteral("key")).toString(),
             QStringLiteral("D|DEEWAR"));
    const QJsonArray copies = body.value(QStringLiteral("copies")).toArray();
    QCOMPARE(copies.size(), 3);
    QCOMPARE(copies.at(0).toObject().value(QStringLiteral("in")), QJsonValue(true));
    QCOMPARE(copies.at(1).toObject(), (QJsonObject{{QStringLiteral("code"), QStringLiteral("DH00002")},
                                                   {QStringLiteral("location"), QStringLiteral("<b>A2</b>")},
                                                   {QStringLiteral("in"), false},
                                                   {QStringLiteral("kept"), true}}));
    QCOMPARE(copies.at(2).toObject(), (QJsonObject{{QStringLiteral("code"), QStringLiteral("DH00003")},
                                                   {QStringLiteral("location"), QStringLiteral("A3")},
                                                   {QStringLiteral("in"), false},
                                                   {QStringLiteral("kept"), false}}));
    const QJsonObject choices = json(get(site, &reader, "/api/choices"));
    QCOMPARE(choices.value(QStringLiteral("languages")).toArray().size(), 2);
    QCOMPARE(
        choices.value(QStringLiteral("categories")).toArray().at(1).toObject().value(QStringLiteral("code")),
        QJsonValue(QStringLiteral("V")));
}

void TestCatalogueSite::unreachableDatabaseAnswers503()
{
    const CatalogueSite site({});
    FakeCatalogueReader::Shop down = shop();
    down.unreachable = true;
    FakeCatalogueReader reader(down);
    for (CatalogueReader* r :
         {static_cast<CatalogueReader*>(&reader), static_cast<CatalogueReader*>(nullptr)}) {
        const HttpResponse page = get(site, r, "/?title=a");
        QCOMPARE(page.status, 503);
        QCOMPARE(header(page, "Retry-After"), QByteArray("5")); // when the catalogue tries again
        QVERIFY(page.body.contains("<h1>The catalogue is resting</h1>"));
        QVERIFY(page.body.contains(
            "The catalogue is resting: it cannot reach the shop&#39;s database just now."));
        const HttpResponse api = get(site, r, "/api/title?key=x");
        QCOMPARE(api.status, 503);
        QVERIFY(json(api).contains(QStringLiteral("error")));
        // The style sheet needs no database.
        QCOMPARE(get(site, r, "/catalogue.css").status, 200);
    }
}

void TestCatalogueSite::homePageShowsTheListsOfThirtyDays()
{
    const CatalogueSite site({});
    FakeCatalogueReader reader(shop());
    const QString home = QString::fromUtf8(get(site, &reader, "/").body);
    QCOMPARE(reader.askedDays, 30);
    QVERIFY(reader.searches.isEmpty());
    const qsizetype fresh = home.indexOf(QStringLiteral("<h2>New on the shelf</h2>"));
    const qsizetype asked = home.indexOf(QStringLiteral("<h2>Most asked for</h2>"));
    QVERIFY(fresh > 0 && asked > fresh);
    QVERIFY(home.indexOf(QStringLiteral("DEEWAR")) > fresh && home.indexOf(QStringLiteral("DEEWAR")) < asked);
    QVERIFY(home.contains(QStringLiteral("<dt>On the shelf since</dt><dd>01/03/2024</dd>")));
    QVERIFY(home.contains(QStringLiteral("<dt>Members waiting</dt><dd>3</dd>")));
    QVERIFY(!home.contains(QStringLiteral("Type a part of a title")));
    const QString empty = QString::fromUtf8(get(site, &reader, "/?title=+&actor=").body);
    QVERIFY(reader.searches.isEmpty());
    QVERIFY(empty.contains(QStringLiteral("Type a part of a title")));
}

QTEST_GUILESS_MAIN(TestCatalogueSite)
#include "tst_cataloguesite.moc"
