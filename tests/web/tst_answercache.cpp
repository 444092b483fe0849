// The answers the catalogue keeps in memory: given again for the same request and generation of the
// database only, within the bound of their memory, the least recently given dropped first; and the tags a
// browser names the answers it keeps by.
#include "AnswerCache.h"
#include "EntityTag.h"

#include <QCryptographicHash>
#include <QTest>

namespace
{

HttpResponse answerOf(const QByteArray& body)
{
    HttpResponse answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = body;
    answer.headers = {{"Cache-Control", "no-cache"}};
    return answer;
}

QByteArray bodyFound(AnswerCache& cache, const QByteArray& key, quint64 generation)
{
    const std::optional<HttpResponse> found = cache.find(key, generation);
    return found ? found->body : QByteArray("(none)");
}

} // namespace

class TestAnswerCache : public QObject
{
    Q_OBJECT

private slots:
    void givenForItsRequestAndGenerationOnly()
    {
        AnswerCache cache(1024 * 1024);
        cache.keep("/?title=a", 1, answerOf("A1"));
        cache.keep("/api/search?title=a", 1, answerOf("JSON A1"));
        QCOMPARE(bodyFound(cache, "/?title=a", 1), QByteArray("A1"));
        QCOMPARE(bodyFound(cache, "/api/search?title=a", 1), QByteArray("JSON A1"));
        QCOMPARE(bodyFound(cache, "/?title=b", 1), QByteArray("(none)"));
        // The database changed: none of the earlier answers is given, and a late answer read before the
        // change is not kept.
        QCOMPARE(bodyFound(cache, "/?title=a", 2), QByteArray("(none)"));
        cache.keep("/?title=a", 2, answerOf("A2"));
        cache.keep("/?title=b", 1, answerOf("B1"));
        QCOMPARE(bodyFound(cache, "/?title=a", 2), QByteArray("A2"));
        QCOMPARE(bodyFound(cache, "/?title=b", 2), QByteArray("(none)"));
        QCOMPARE(cache.count(), 1);
        // The same request read again replaces its answer.
        cache.keep("/?title=a", 2, answerOf("A2 again"));
        QCOMPARE(bodyFound(cache, "/?title=a", 2), QByteArray("A2 again"));
        QCOMPARE(cache.count(), 1);
    }

    void boundedInMemoryLeastRecentFirst()
    {
        const QByteArray body(10 * 1024, 'x');
        AnswerCache cache(100 * 1024);
        for (int i = 0; i < 9; ++i)
            cache.keep("/?title=" + QByteArray::number(i), 1, answerOf(body));
        QCOMPARE(cache.count(), 9);
        QVERIFY(bodyFound(cache, "/?title=0", 1) == body); // now the most recently given
        for (int i = 9; i < 40; ++i) {
            cache.keep("/?title=" + QByteArray::number(i), 1, answerOf(body));
            QVERIFY2(cache.bytes() <= 100 * 1024, qPrintable(QString::number(cache.bytes())));
            if (i < 14)
                QVERIFY(bodyFound(cache, "/?title=0", 1) == body);
        }
        QVERIFY(cache.count() >= 8 && cache.count() <= 9);
        QCOMPARE(bodyFound(cache, "/?title=1", 1), QByteArray("(none)"));
        QVERIFY(bodyFound(cache, "/?title=39", 1) == body);
        // An answer larger than the whole bound is not kept, and drops nothing.
        cache.keep("/?title=huge", 1, answerOf(QByteArray(200 * 1024, 'y')));
        QCOMPARE(bodyFound(cache, "/?title=huge", 1), QByteArray("(none)"));
        QVERIFY(bodyFound(cache, "/?title=39", 1) == body);
        // No memory: nothing kept.
        AnswerCache none(0);
        none.keep("/", 1, answerOf("A"));
        QCOMPARE(none.count(), 0);
    }

    // At a newer generation the answers read at their position that show none of the titles the change
    // touched are given on; the others go, and all of them where the change is not known.
    void keptOnPastAChangeThatLeftItsTitles()
    {
        const quint64 love = *TitleChanges::titleHash(QStringLiteral("LOVE RIVER"), QStringLiteral("D"));
        const quint64 storm = *TitleChanges::titleHash(QStringLiteral("Storm King"), QStringLiteral("D"));
        QCOMPARE(storm, *TitleChanges::titleHash(QStringLiteral("STORM KING"), QStringLiteral("d")));
        QVERIFY(!TitleChanges::titleHash(QStringLiteral("ÉTÉ"), QStringLiteral("D")));
        AnswerCache cache(1024 * 1024, [&](quint64 from, quint64 to) -> TitleChanges::Changed {
            if (from == 1 && to == 2)
                return QSet<quint64>{storm};
            return std::nullopt;
        });
        cache.keep("love", 1, answerOf("L"), {{love}, true});
        cache.keep("storm", 1, answerOf("S"), {{storm, love}, true});
        cache.keep("love, read after its position", 1, answerOf("L late"), {{love}, false});
        cache.keep("none found", 1, answerOf("N"), {{}, true});
        QCOMPARE(bodyFound(cache, "love", 2), QByteArray("L"));
        QCOMPARE(bodyFound(cache, "storm", 2), QByteArray("(none)"));
        QCOMPARE(bodyFound(cache, "love, read after its position", 2), QByteArray("(none)"));
        QCOMPARE(bodyFound(cache, "none found", 2), QByteArray("N"));
        QCOMPARE(bodyFound(cache, "love", 1), QByteArray("(none)"));
        QCOMPARE(cache.count(), 2);
        QCOMPARE(bodyFound(cache, "love", 3), QByteArray("(none)"));
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.bytes(), std::size_t(0));
    }

    // Each answer counts the blocks it holds: a body grown to a large capacity is kept in a block of its
    // size.
    void countsTheBlocksItHolds()
    {
        AnswerCache cache(1024 * 1024);
        QByteArray grown;
        grown.reserve(256 * 1024);
        grown.append(QByteArray(1000, 'x'));
        cache.keep("/?title=a", 1, answerOf(grown));
        QVERIFY2(cache.bytes() >= 1000 && cache.bytes() < 2 * 1024,
                 qPrintable(QString::number(cache.bytes())));
        QCOMPARE(bodyFound(cache, "/?title=a", 1), grown);
    }

    void tagsMatch_data()
    {
        QTest::addColumn<QByteArray>("ifNoneMatch");
        QTest::addColumn<bool>("matches");
        const QByteArray tag = EntityTag::of("the page");
        QTest::newRow("the tag") << tag << true;
        QTest::newRow("among others") << "\"x\", " + tag + " ,\"y\"" << true;
        QTest::newRow("weak") << "W/" + tag << true;
        QTest::newRow("any") << QByteArray("*") << true;
        QTest::newRow("another") << QByteArray("\"x\"") << false;
        QTest::newRow("unquoted") << tag.mid(1, tag.size() - 2) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("another page's") << EntityTag::of("another page") << false;
    }

    void tagsMatch()
    {
        QFETCH(QByteArray, ifNoneMatch);
        QFETCH(bool, matches);
        QCOMPARE(EntityTag::matches(ifNoneMatch, EntityTag::of("the page")), matches);
    }

    // A page's tag is the same from one version of the catalogue to the next, so that the browsers' kept
    // pages still match: the first 12 bytes of its SHA-256, in URL-safe Base64, quoted.
    void tagIsTheBodysHash()
    {
        QCOMPARE(EntityTag::of("the page"), QByteArray("\"qv3T8gcmusCZPZSZ\""));
        QCOMPARE(EntityTag::of(QByteArray(30000, 'x')),
                 '"' +
                     QCryptographicHash::hash(QByteArray(30000, 'x'), QCryptographicHash::Sha256)
                         .left(12)
                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
                     '"');
    }
};

QTEST_GUILESS_MAIN(TestAnswerCache)
#include "tst_answercache.moc"
