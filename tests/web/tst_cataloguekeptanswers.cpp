// The catalogue's server on the small shop of CatalogueShop.h, on both databases, reading through the
// catalogue's own reader: an answer kept in memory is given again without a statement while the database
// does not change, and replaced by the new one once the counter saves; a browser that keeps a page is
// answered 304 while it holds, and the page anew once it no longer does.
#include "CatalogueReaders.h"
#include "CatalogueServer.h"
#include "CatalogueShop.h"
#include "RawHttp.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

#include <map>
#include <memory>

using namespace CatalogueShop;

namespace
{

struct Shop {
    std::unique_ptr<Connection> counter;
    std::unique_ptr<CatalogueServer> server;

    Shop(Backend backend, const QString& folder, const char* name)
        : counter(Connection::open(TestDatabase::freshSettings(
              backend, folder,
              QStringLiteral("%1%2.db").arg(QLatin1String(name), TestDatabase::backendName(backend)))))
    {
        build(*counter);
        ServerOptions options;
        options.listen.port = 0;
        options.threads = 2;
        options.limits.requestsPerSecond = 0;
        const CatalogueSettings settings = CatalogueReaders::settingsFor(*counter);
        server = std::make_unique<CatalogueServer>(options, CatalogueSite({}),
                                                   [settings] { return openCatalogueReader(settings); });
    }

    RawHttp::Answer get(const QByteArray& target, const QByteArray& ifNoneMatch = {}) const
    {
        QByteArray request = RawHttp::get(target);
        if (!ifNoneMatch.isEmpty())
            request.insert(request.size() - 2, "If-None-Match: " + ifNoneMatch + "\r\n");
        return RawHttp::exchange(server->port(), request);
    }

    // Asks for the target until an answer comes from memory (the database's position known and settled
    // takes a moment after the start or a change), and gives that answer.
    RawHttp::Answer keptAnswer(const QByteArray& target) const
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            const quint64 before = server->served().fromMemory;
            const RawHttp::Answer answer = get(target);
            if (server->served().fromMemory > before)
                return answer;
            QTest::qWait(25);
        }
        return {};
    }
};

// STORM KING's copies in, kept and out in the JSON of a search.
QList<int> copiesOfStormKing(const QByteArray& json)
{
    for (const QJsonValue& value :
         QJsonDocument::fromJson(json).object().value(QStringLiteral("titles")).toArray()) {
        const QJsonObject title = value.toObject();
        if (title.value(QStringLiteral("name")).toString() == QLatin1String("STORM KING"))
            return {title.value(QStringLiteral("copiesIn")).toInt(),
                    title.value(QStringLiteral("copiesKept")).toInt(),
                    title.value(QStringLiteral("copiesOut")).toInt()};
    }
    return {};
}

// The state shown for D0007 on its title's page.
QByteArray stateOfD0007(const QByteArray& page)
{
    const qsizetype row = page.indexOf("D0007");
    const qsizetype end = page.indexOf("</tr>", row);
    return row < 0 || end < 0 ? QByteArray() : page.mid(row, end - row);
}

} // namespace

class TestCatalogueKeptAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(QDateTime(Today, QTime(10, 30))); }
    void cleanupTestCase() { m_env.reset(); }

    void anAnswerKeptIsReplacedAfterASave_data() { TestDatabase::addBackendRows(); }
    void anAnswerKeptIsReplacedAfterASave()
    {
        QFETCH(Backend, backend);
        Shop shop(backend, m_env->folder(), "replaced");
        QVERIFY(shop.server->start(nullptr));
        const QByteArray page = "/title?key=D0007";
        // A search found in the list of titles, its figures kept for the generation too.
        const QByteArray search = "/api/search?title=storm";
        QCOMPARE(copiesOfStormKing(shop.keptAnswer(search).body), (QList<int>{0, 0, 1}));

        const RawHttp::Answer before = shop.keptAnswer(page);
        QCOMPARE(before.status, 200);
        QVERIFY2(stateOfD0007(before.body).contains(">Out<"), before.body.constData());
        const QByteArray tag = before.header("ETag");
        QVERIFY(tag.startsWith('"') && tag.endsWith('"') && tag.size() > 2);
        // The browser that keeps it is told so, with the tag and without a body; HEAD is the page's.
        const RawHttp::Answer unchanged = shop.get(page, tag);
        QCOMPARE(unchanged.status, 304);
        QCOMPARE(unchanged.header("ETag"), tag);
        QCOMPARE(unchanged.header("Cache-Control"), QByteArray("no-cache"));
        QVERIFY(unchanged.body.isEmpty());
        QCOMPARE(shop.get(page, "\"another\", W/" + tag).status, 304);
        QCOMPARE(shop.get(page, "\"another\"").status, 200);
        const RawHttp::Answer head = RawHttp::exchange(shop.server->port(), RawHttp::get(page, "HEAD"));
        QCOMPARE(head.header("Content-Length").toInt(), before.body.size());
        QCOMPARE(head.header("ETag"), tag);

        // The disc taken back at the counter: the ready reservation keeps it aside.
        shop.counter->execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ?"),
                              {"D0007"});
        QTRY_VERIFY_WITH_TIMEOUT(stateOfD0007(shop.get(page).body).contains(">Kept for a member<"), 10000);
        const RawHttp::Answer after = shop.keptAnswer(page);
        QVERIFY2(stateOfD0007(after.body).contains(">Kept for a member<"), after.body.constData());
        QVERIFY(after.header("ETag") != tag);
        // The browser's copy no longer holds: the page anew.
        const RawHttp::Answer renewed = shop.get(page, tag);
        QCOMPARE(renewed.status, 200);
        QCOMPARE(renewed.body, after.body);
        QCOMPARE(copiesOfStormKing(shop.get(search).body), (QList<int>{0, 1, 0}));
        QCOMPARE(copiesOfStormKing(shop.keptAnswer(search).body), (QList<int>{0, 1, 0}));
    }

    // A save that changes one title leaves the answers of the others kept on the server, which tells the
    // titles a change touched: asked again, they come from memory, as the database gives them now. The
    // embedded database does not tell them: every answer is read again. An answer is kept on where it was
    // read while no other transaction ended on the server; the suite's other tests end theirs on the same
    // server, so the save is tried in a few rounds, D0007 of STORM KING taken back and lent again.
    void anAnswerOfATitleTheSaveLeftIsKept_data() { TestDatabase::addBackendRows(); }
    void anAnswerOfATitleTheSaveLeftIsKept()
    {
        QFETCH(Backend, backend);
        Shop shop(backend, m_env->folder(), "left");
        QVERIFY(shop.server->start(nullptr));
        // What the database gives now, read by a server that keeps nothing.
        ServerOptions options;
        options.listen.port = 0;
        options.threads = 1;
        options.limits.requestsPerSecond = 0;
        options.answerMemory = 0;
        const CatalogueSettings settings = CatalogueReaders::settingsFor(*shop.counter);
        CatalogueServer reading(options, CatalogueSite({}),
                                [settings] { return openCatalogueReader(settings); });
        QVERIFY(reading.start(nullptr));

        const QList<QByteArray> untouched{"/api/search?title=river", "/?title=love", "/title?key=D0001",
                                          "/api/search?title=100%25"};
        const QByteArray storm = "/api/search?title=storm";
        const bool keptOn = backend == Backend::Postgres;
        bool allKept = false;
        for (int round = 0; round < (keptOn ? 6 : 1) && !allKept; ++round) {
            QMap<QByteArray, QByteArray> before;
            for (const QByteArray& target : untouched) {
                const RawHttp::Answer kept = shop.keptAnswer(target);
                QCOMPARE(kept.status, 200);
                before[target] = kept.body;
            }
            // Taken back, the ready reservation keeps it aside; lent again, it is out.
            const bool takenBack = round % 2 == 0;
            const QList<int> stormBefore = takenBack ? QList<int>{0, 0, 1} : QList<int>{0, 1, 0};
            const QList<int> stormAfter = takenBack ? QList<int>{0, 1, 0} : QList<int>{0, 0, 1};
            QCOMPARE(copiesOfStormKing(shop.keptAnswer(storm).body), stormBefore);
            shop.counter->execute(
                QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?"),
                {takenBack ? QVariant(QMetaType::fromType<QString>()) : QVariant("M902"), "D0007"});
            QTRY_COMPARE_WITH_TIMEOUT(copiesOfStormKing(shop.get(storm).body), stormAfter, 10000);
            QCOMPARE(copiesOfStormKing(shop.keptAnswer(storm).body), stormAfter);

            allKept = true;
            for (const QByteArray& target : untouched) {
                const quint64 fromMemory = shop.server->served().fromMemory;
                const RawHttp::Answer again = shop.get(target);
                QCOMPARE(again.status, 200);
                allKept = allKept && shop.server->served().fromMemory > fromMemory;
                QCOMPARE(again.body, before[target]);
                QCOMPARE(again.body, RawHttp::exchange(reading.port(), RawHttp::get(target)).body);
            }
        }
        QCOMPARE(allKept, keptOn);
    }

    // The JSON is kept apart from the page of the same search, and each search apart from the others.
    void eachRequestKeepsItsOwnAnswer_data() { TestDatabase::addBackendRows(); }
    void eachRequestKeepsItsOwnAnswer()
    {
        QFETCH(Backend, backend);
        Shop shop(backend, m_env->folder(), "own");
        QVERIFY(shop.server->start(nullptr));
        const std::map<QByteArray, QByteArray> expected{{"/?title=storm", "<!DOCTYPE html>"},
                                                        {"/api/search?title=storm", "{"},
                                                        {"/api/search?title=river", "{"}};
        std::map<QByteArray, QByteArray> bodies;
        for (const auto& [target, start] : expected) {
            const RawHttp::Answer kept = shop.keptAnswer(target);
            QCOMPARE(kept.status, 200);
            QVERIFY2(kept.body.startsWith(start), kept.body.left(100).constData());
            bodies[target] = kept.body;
        }
        QVERIFY(bodies["/api/search?title=storm"].contains("STORM KING"));
        QVERIFY(!bodies["/api/search?title=storm"].contains("LOVE RIVER"));
        QVERIFY(bodies["/api/search?title=river"].contains("LOVE RIVER"));
        for (const auto& [target, body] : bodies)
            QCOMPARE(shop.get(target).body, body);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueKeptAnswers)
#include "tst_cataloguekeptanswers.moc"
