#include "CatalogueReaders.h"
#include "CatalogueSchema.h"
#include "CatalogueShop.h"
#include "CatalogueStatements.h"
#include "DatabaseCatalogueReader.h"
#include "GlanceFigures.h"
#include "KeptReader.h"
#include "QueryPlan.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <map>

Q_DECLARE_METATYPE(CatalogueSearch)

// The catalogue's reads on both databases, on the small shop of CatalogueShop.h: the search by a part of a
// title (found through the index made for it), an actor, a language, a category; a title's figures and
// copies; new on the shelf; the most asked for, as the owner's charts count them; no member anywhere.
namespace
{

using namespace CatalogueShop;

// The shop on a database of its own, and the catalogue's reader on it.
struct Shop {
    std::unique_ptr<Connection> counter;
    std::unique_ptr<CatalogueReader> reader;

    Shop(Backend backend, const QString& folder, const QString& sqliteName)
        : counter(Connection::open(TestDatabase::freshSettings(backend, folder, sqliteName)))
    {
        build(*counter);
        reader = CatalogueReaders::open(*counter);
    }
};

// "name|category" of each title, in order.
QStringList named(const QList<CatalogueTitle>& titles)
{
    QStringList names;
    for (const CatalogueTitle& t : titles)
        names << t.name + QLatin1Char('|') + t.category;
    return names;
}

// Every figure of each title, in order.
QStringList described(const QList<CatalogueTitle>& titles)
{
    QStringList texts;
    for (const CatalogueTitle& t : titles)
        texts << QStringList{t.key,
                             t.name,
                             t.category,
                             t.categoryName,
                             t.type,
                             t.language,
                             t.actors,
                             QString::number(t.copiesIn),
                             QString::number(t.copiesKept),
                             QString::number(t.copiesOut),
                             QString::number(t.waiting),
                             t.newest.toString(Qt::ISODate)}
                     .join(QLatin1Char('|'));
    return texts;
}

// A database's reader that counts the lists of titles read through it.
struct ListsCounted final : CatalogueReader {
    CatalogueReader& reader;
    int lists = 0;

    explicit ListsCounted(CatalogueReader& database) : reader(database) {}
    QList<CatalogueTitle> search(const CatalogueSearch& search) override { return reader.search(search); }
    bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) override
    {
        return reader.title(key, title, copies);
    }
    QList<CatalogueTitle> newOnShelf(int days, int limit) override { return reader.newOnShelf(days, limit); }
    QList<CatalogueTitle> mostAskedFor(int days, int limit) override
    {
        return reader.mostAskedFor(days, limit);
    }
    QList<CatalogueChoice> languages() override { return reader.languages(); }
    QList<CatalogueChoice> categories() override { return reader.categories(); }
    bool listTitles(const TakeListed& take) override
    {
        ++lists;
        return reader.listTitles(take);
    }
    QByteArray listedTitlesMark() override { return reader.listedTitlesMark(); }
    QList<CatalogueTitle> titlesNamed(const QList<TitleName>& names) override
    {
        for (const TitleName& title : names)
            named << title.name + QLatin1Char('|') + title.category;
        return reader.titlesNamed(names);
    }
    QStringList named; // the titles read by their names, in turn
};

// A reader through a list of titles kept for the database's generation `generation`.
struct Listed {
    KeptChoices choices;
    TitleList titles;
    TitleFigures figures;
    KeptReader reader;

    Listed(CatalogueReader& database, quint64 generation, std::size_t bytes = 4 << 20)
        : titles(bytes), figures(bytes),
          reader(database, choices, titles, figures, ChangeWatch::Position{generation, true})
    {
    }
};

CatalogueSearch searchFor(const QString& title, const QString& actor = {}, const QString& language = {},
                          const QString& category = {})
{
    CatalogueSearch s;
    s.title = title;
    s.actor = actor;
    s.language = language;
    s.category = category;
    return s;
}

const QString LoveDvd = QStringLiteral("LOVE RIVER|D");
const QString LoveVcd = QStringLiteral("LOVE RIVER|V");
const QString Storm = QStringLiteral("STORM KING|D");
const QString MarkupDvd = Markup + QStringLiteral("|D");
const QString PercentDvd = Percent + QStringLiteral("|D");
const QString AccentedDvd = Accented + QStringLiteral("|D");
const QString Up = QStringLiteral("UP|V");

// Twenty thousand discs more, "GENERATED TITLE 1" to "GENERATED TITLE 20000": enough for the server's
// planner to weigh reading the table whole.
void addGeneratedDiscs(Connection& db)
{
    db.execute(
        QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 20000) "
                       "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FSUSPEND) "
                       "SELECT 'G' || I, 'GENERATED TITLE ' || I, 'D', 'ENG', 'F' FROM N"));
    if (db.backend() == Backend::Postgres)
        db.execute(QStringLiteral("ANALYZE MASMEDIA"));
}

// Whether the server's plan (or any node under it) reads the index.
bool readsIndex(const QJsonObject& node, const QString& index)
{
    if (node.value(QStringLiteral("Index Name")).toString().compare(index, Qt::CaseInsensitive) == 0)
        return true;
    const QJsonArray plans = node.value(QStringLiteral("Plans")).toArray();
    return std::any_of(plans.begin(), plans.end(),
                       [&](const QJsonValue& child) { return readsIndex(child.toObject(), index); });
}

} // namespace

class tst_cataloguereader : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    std::map<Backend, std::unique_ptr<Shop>> m_shops;
    int m_own = 0;

    // The shop the reads that change nothing share, one a backend.
    Shop& shared(Backend backend)
    {
        std::unique_ptr<Shop>& shop = m_shops[backend];
        if (!shop)
            shop = std::make_unique<Shop>(backend, m_env->folder(),
                                          QStringLiteral("%1.db").arg(TestDatabase::backendName(backend)));
        return *shop;
    }
    // A shop of the test's own, to change.
    std::unique_ptr<Shop> own(Backend backend)
    {
        return std::make_unique<Shop>(backend, m_env->folder(), QStringLiteral("own%1.db").arg(++m_own));
    }

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(QDateTime(Today, QTime(10, 30))); }
    void cleanupTestCase()
    {
        m_shops.clear();
        m_env.reset();
    }

    void search_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<CatalogueSearch>("search");
        QTest::addColumn<QStringList>("titles");
        const QList<std::tuple<const char*, CatalogueSearch, QStringList>> cases{
            // Every listed title, by name (as the embedded database orders texts) and category; the
            // suspended disc is no copy of STORM KING, which its other disc still lists.
            {"everything", searchFor({}), {PercentDvd, MarkupDvd, LoveDvd, LoveVcd, Storm, Up, AccentedDvd}},
            {"part in small letters", searchFor(QStringLiteral("river")), {LoveDvd, LoveVcd}},
            {"part across a blank", searchFor(QStringLiteral("VE RI")), {LoveDvd, LoveVcd}},
            {"part and category", searchFor(QStringLiteral("river"), {}, {}, QStringLiteral("d")), {LoveDvd}},
            {"part of another alphabet's capitals", searchFor(QStringLiteral("été à")), {AccentedDvd}},
            {"markup", searchFor(QStringLiteral("<script>")), {MarkupDvd}},
            {"double quotes", searchFor(QStringLiteral("\"Quotes\"")), {MarkupDvd}},
            {"quote of a search", searchFor(QStringLiteral("x' OR '1'='1")), {}},
            {"a percent sign, literally", searchFor(QStringLiteral("%")), {PercentDvd}},
            {"an underscore, literally", searchFor(QStringLiteral("_")), {PercentDvd}},
            {"part with a percent sign", searchFor(QStringLiteral("0% l")), {PercentDvd}},
            {"two letters", searchFor(QStringLiteral("up")), {Up}},
            {"blanks around", searchFor(QStringLiteral("  king ")), {Storm}},
            {"actor", searchFor({}, QStringLiteral("actress b")), {Storm}},
            {"actor holding markup", searchFor({}, QStringLiteral("<b>")), {MarkupDvd}},
            {"language in small letters", searchFor({}, {}, QStringLiteral("hin")), {Storm}},
            {"language", searchFor({}, {}, QStringLiteral("MAL")), {MarkupDvd, AccentedDvd}},
            {"category", searchFor({}, {}, {}, QStringLiteral("V")), {LoveVcd, Up}},
            {"part and another language", searchFor(QStringLiteral("storm"), {}, QStringLiteral("ENG")), {}},
            {"no such title", searchFor(QStringLiteral("nowhere")), {}},
        };
        for (Backend b : TestDatabase::availableBackends()) {
            for (const auto& [name, search, titles] : cases)
                QTest::addRow("%s: %s", TestDatabase::backendName(b), name) << b << search << titles;
        }
    }
    void search()
    {
        QFETCH(Backend, backend);
        QFETCH(CatalogueSearch, search);
        QFETCH(QStringList, titles);
        Shop& shop = shared(backend);
        QCOMPARE(named(shop.reader->search(search)), titles);
    }

    void searchFromTheListOfTitles_data() { search_data(); }
    // A search by a part of the title alone is found in the list of titles, the others in the database;
    // either way the titles are those the database finds, in its order, with their figures.
    void searchFromTheListOfTitles()
    {
        QFETCH(Backend, backend);
        QFETCH(CatalogueSearch, search);
        QFETCH(QStringList, titles);
        Shop& shop = shared(backend);
        Listed listed(*shop.reader, 1);
        const QList<CatalogueTitle> found = listed.reader.search(search);
        QCOMPARE(named(found), titles);
        QCOMPARE(described(found), described(shop.reader->search(search)));
        QCOMPARE(listed.titles.bytes() > 0, TitleList::serves(search));
    }

    void pagesOfTheListOfTitles_data() { TestDatabase::addBackendRows(); }
    // Among twenty thousand titles, pages far into a search's results and a search of one letter give
    // from the list what they give from the database; a list longer than its bound is not kept, and the
    // database answers.
    void pagesOfTheListOfTitles()
    {
        QFETCH(Backend, backend);
        const std::unique_ptr<Shop> changed = own(backend);
        Shop& shop = *changed;
        addGeneratedDiscs(*shop.counter);
        Listed listed(*shop.reader, 1);
        Listed tooSmall(*shop.reader, 1, 64 * 1024);
        for (const auto& [part, offset] :
             {std::pair{"generated title 1", 0}, std::pair{"Title 1", 1050}, std::pair{"E", 19950},
              std::pair{"e", 40000}, std::pair{" 9", 7}}) {
            CatalogueSearch search = searchFor(QLatin1String(part));
            search.offset = offset;
            search.limit = 51;
            const QStringList expected = described(shop.reader->search(search));
            QCOMPARE(described(listed.reader.search(search)), expected);
            QCOMPARE(described(tooSmall.reader.search(search)), expected);
        }
        QVERIFY(listed.titles.bytes() > 20000 * 20);
        QCOMPARE(tooSmall.titles.bytes(), std::size_t(0));
    }

    void listOfTitlesFollowsTheDatabase_data() { TestDatabase::addBackendRows(); }
    // The list is the database's of its generation: a disc added at the counter is found once the
    // database's generation has moved on, not before. On the server, whose titles are marked, a loan (a
    // change of no title) keeps the list for the next generation without reading it again; a renamed disc
    // reads it again.
    void listOfTitlesFollowsTheDatabase()
    {
        QFETCH(Backend, backend);
        const std::unique_ptr<Shop> changed = own(backend);
        Shop& shop = *changed;
        ListsCounted database(*shop.reader);
        KeptChoices choices;
        TitleList titles(1 << 20);
        TitleFigures figures(1 << 20);
        const auto found = [&](quint64 generation, const QString& part) {
            KeptReader reader(database, choices, titles, figures, ChangeWatch::Position{generation, true});
            return named(reader.search(searchFor(part)));
        };
        const QString wedding = QStringLiteral("soon wed");
        QCOMPARE(found(1, wedding), QStringList());
        disc(*shop.counter, {"D0012", QStringLiteral("MONSOON WEDDING"), "D", "HIN", "DR", "ACTOR F", "W12",
                             3, nullptr, "F"});
        QCOMPARE(found(1, wedding), QStringList());
        QCOMPARE(found(2, wedding), QStringList{QStringLiteral("MONSOON WEDDING|D")});
        QCOMPARE(database.lists, 2);
        shop.counter->execute(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = '0001' WHERE FMEDIACODE = 'D0012'"));
        const QList<CatalogueTitle> out =
            KeptReader(database, choices, titles, figures, ChangeWatch::Position{3, true})
                .search(searchFor(wedding));
        QCOMPARE((QList<int>{out.value(0).copiesIn, out.value(0).copiesOut}), (QList<int>{0, 1}));
        const bool marked = backend == Backend::Postgres;
        QCOMPARE(database.lists, marked ? 2 : 3);
        shop.counter->execute(
            QStringLiteral("UPDATE MASMEDIA SET FMEDIANAME = 'MONSOON WEDDINGS' WHERE FMEDIACODE = 'D0012'"));
        QCOMPARE(found(4, wedding), QStringList{QStringLiteral("MONSOON WEDDINGS|D")});
        QCOMPARE(database.lists, marked ? 3 : 4);
    }

    void figuresKeptForTheGeneration_data() { TestDatabase::addBackendRows(); }
    // A page found in the list reads by their names only the titles no page of the generation has read:
    // the figures of the others are kept, and the page is the database's all the same. Figures read before
    // the generation settled, or beyond the bound, are not kept; a new generation reads them again.
    void figuresKeptForTheGeneration()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        ListsCounted database(*shop.reader);
        KeptChoices choices;
        TitleList titles(1 << 20);
        TitleFigures figures(1 << 20);
        TitleFigures none(16);
        QStringList unlike; // the parts whose pages were not the database's
        const auto search = [&](const QString& part, ChangeWatch::Position position, TitleFigures& kept) {
            database.named.clear();
            const QList<CatalogueTitle> found =
                KeptReader(database, choices, titles, kept, position).search(searchFor(part));
            if (described(found) != described(shop.reader->search(searchFor(part))))
                unlike << part;
            QStringList named; // as the list names them: a spelling of the name in any capitals
            for (const QString& title : std::as_const(database.named))
                named << title.toUpper();
            return named;
        };
        const QString river = QStringLiteral("river");
        const QString l = QStringLiteral("l"); // LOVE RIVER twice among others
        QCOMPARE(search(river, {1, true}, none), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(search(river, {1, false}, figures), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(search(river, {1, false}, figures), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(figures.bytes(), std::size_t(0));
        QCOMPARE(search(river, {1, true}, figures), (QStringList{LoveDvd, LoveVcd}));
        QVERIFY(figures.bytes() > 0);
        QCOMPARE(search(river, {1, true}, figures), QStringList());
        const QStringList more = search(l, {1, true}, figures);
        QVERIFY(!more.isEmpty());
        QVERIFY(!more.contains(LoveDvd) && !more.contains(LoveVcd));
        QCOMPARE(search(l, {1, true}, figures), QStringList());
        QCOMPARE(search(river, {2, true}, figures), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(search(river, {2, true}, none), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(search(river, {2, true}, none), (QStringList{LoveDvd, LoveVcd}));
        QCOMPARE(none.bytes(), std::size_t(0));
        QCOMPARE(unlike, QStringList());
    }

    void pages_data() { TestDatabase::addBackendRows(); }
    // A page of the result, and asks outside the bounds: none asked, an offset before the first.
    void pages()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        CatalogueSearch s;
        s.offset = 2;
        s.limit = 2;
        QCOMPARE(named(shop.reader->search(s)), (QStringList{LoveDvd, LoveVcd}));
        s.offset = 6;
        QCOMPARE(named(shop.reader->search(s)), QStringList{AccentedDvd});
        s.offset = -5;
        QCOMPARE(named(shop.reader->search(s)), (QStringList{PercentDvd, MarkupDvd}));
        s.limit = 0;
        QVERIFY(shop.reader->search(s).isEmpty());
        s.limit = -1;
        QVERIFY(shop.reader->search(s).isEmpty());
    }

    void figures_data() { TestDatabase::addBackendRows(); }
    // A title is the discs of one name and category, as the columns compare: two copies in (a holder of
    // blanks or empty is none), one kept aside for a ready reservation, one out; the members still waiting
    // count, not the one whose reservation is ready (his copy is kept, counted as kept) nor the ended ones;
    // the newest purchase; the descriptions; its key, the lowest disc code. A copy out is out, whatever
    // reservation it was once kept for.
    void figures()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        const QList<CatalogueTitle> found = shop.reader->search(searchFor(QStringLiteral("love river")));
        QCOMPARE(found.size(), 2);
        const CatalogueTitle& dvd = found[0];
        QCOMPARE(dvd.key, QStringLiteral("D0001"));
        QCOMPARE(dvd.name, QStringLiteral("LOVE RIVER"));
        QCOMPARE(dvd.category, QStringLiteral("D"));
        QCOMPARE(dvd.categoryName, QStringLiteral("DVD"));
        QCOMPARE(dvd.type, QStringLiteral("Drama"));
        QCOMPARE(dvd.language, QStringLiteral("English"));
        QCOMPARE(dvd.actors, QStringLiteral("ACTOR A"));
        QCOMPARE(dvd.copiesIn, 2);
        QCOMPARE(dvd.copiesKept, 1);
        QCOMPARE(dvd.copiesOut, 1);
        QCOMPARE(dvd.waiting, 1);
        QCOMPARE(dvd.newest, Today.addDays(-5));
        const CatalogueTitle& vcd = found[1];
        QCOMPARE(vcd.key, QStringLiteral("V0004"));
        QCOMPARE(vcd.categoryName, QStringLiteral("VCD"));
        QCOMPARE((QList<int>{vcd.copiesIn, vcd.copiesKept, vcd.copiesOut, vcd.waiting}),
                 (QList<int>{1, 0, 0, 1}));
        const CatalogueTitle storm = shop.reader->search(searchFor(QStringLiteral("storm"))).value(0);
        QCOMPARE((QList<int>{storm.copiesIn, storm.copiesKept, storm.copiesOut, storm.waiting}),
                 (QList<int>{0, 0, 1, 0}));
        QCOMPARE(storm.key, QStringLiteral("D0007"));
        QCOMPARE(storm.newest, Today.addDays(-200));
    }

    void title_data() { TestDatabase::addBackendRows(); }
    // Any disc code of a title finds it, in any case, with its copies by code; a suspended disc's code or a
    // code no disc has finds nothing and leaves what it was given alone.
    void title()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        CatalogueTitle t;
        QList<CatalogueCopy> copies;
        QVERIFY(shop.reader->title(QStringLiteral("d0003"), t, copies));
        QCOMPARE(t.name + QLatin1Char('|') + t.category, LoveDvd);
        QCOMPARE(t.key, QStringLiteral("D0001"));
        QCOMPARE(t.waiting, 1);
        QStringList listed;
        for (const CatalogueCopy& c : copies)
            listed << c.code + QLatin1Char(' ') + c.location + QLatin1Char(' ') +
                          QStringList{"in", "kept", "out"}.at(int(c.state));
        QCOMPARE(listed, (QStringList{"D0001 R1 in", "D0002 R2 out", "D0003 R3 kept", "D0005 R5 in"}));

        QVERIFY(shop.reader->title(QStringLiteral("D0007"), t, copies));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies[0].state, CatalogueCopy::State::Out);

        t.name = QStringLiteral("kept");
        for (const QString& key : {QStringLiteral("D0006"), QStringLiteral("NOPE"), QString()})
            QVERIFY2(!shop.reader->title(key, t, copies), qPrintable(key));
        QCOMPARE(t.name, QStringLiteral("kept"));
    }

    void newOnShelf_data() { TestDatabase::addBackendRows(); }
    // Titles with a copy bought in the last 30 days (today and the 29 days before it), newest first; not a
    // suspended disc's, not one dated after today.
    void newOnShelf()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        QCOMPARE(named(shop.reader->newOnShelf(30, 10)), (QStringList{MarkupDvd, LoveDvd, AccentedDvd}));
        QCOMPARE(named(shop.reader->newOnShelf(30, 2)), (QStringList{MarkupDvd, LoveDvd}));
        QCOMPARE(named(shop.reader->newOnShelf(31, 10)), (QStringList{MarkupDvd, LoveDvd, AccentedDvd, Up}));
        QVERIFY(shop.reader->newOnShelf(0, 10).isEmpty());
    }

    void mostAskedFor_data() { TestDatabase::addBackendRows(); }
    // The titles issued most in the last 30 days, as the owner's charts count them: the chart's top titles
    // of the same days, in its order.
    void mostAskedFor()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        const QList<CatalogueTitle> most = shop.reader->mostAskedFor(30, 10);
        QCOMPARE(named(most), (QStringList{Storm, LoveDvd, MarkupDvd, AccentedDvd}));
        QStringList charted;
        const GlancePeriod days30 = GlancePeriod::of(GlancePeriod::Choice::Last30Days, Today);
        for (const GlanceFigures::TitleIssues& t : GlanceFigures::readTopTitles(*shop.counter, days30))
            charted << t.name + QLatin1Char('|') + t.category;
        QCOMPARE(named(most), charted);
        QCOMPARE(named(shop.reader->mostAskedFor(30, 1)), QStringList{Storm});
        // The day before the 30 days counts in 31.
        QCOMPARE(named(shop.reader->mostAskedFor(31, 1)), QStringList{AccentedDvd});
    }

    void choices_data() { TestDatabase::addBackendRows(); }
    void choices()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        QStringList languages;
        for (const CatalogueChoice& c : shop.reader->languages())
            languages << c.code + QLatin1Char('=') + c.name;
        QCOMPARE(languages, (QStringList{"ENG=English", "HIN=Hindi", "MAL=Malayalam"}));
        QStringList categories;
        for (const CatalogueChoice& c : shop.reader->categories())
            categories << c.code + QLatin1Char('=') + c.name;
        QCOMPARE(categories, (QStringList{"D=DVD", "V=VCD"}));
    }

    void noMember_data() { TestDatabase::addBackendRows(); }
    // Nothing any read gives holds a member's code or name, though discs are out to them and they wait.
    void noMember()
    {
        QFETCH(Backend, backend);
        Shop& shop = shared(backend);
        QStringList texts;
        QList<CatalogueTitle> titles = shop.reader->search({});
        titles << shop.reader->newOnShelf(365, 100) << shop.reader->mostAskedFor(365, 100);
        for (const CatalogueTitle& t : std::as_const(titles)) {
            texts << t.key << t.name << t.category << t.categoryName << t.type << t.language << t.actors;
            CatalogueTitle again;
            QList<CatalogueCopy> copies;
            QVERIFY(shop.reader->title(t.key, again, copies));
            for (const CatalogueCopy& c : std::as_const(copies))
                texts << c.code << c.location;
        }
        QVERIFY(texts.size() > 50);
        for (const QString& text : std::as_const(texts)) {
            for (const QString& member : MemberCodes + MemberNames)
                QVERIFY2(!text.contains(member, Qt::CaseInsensitive), qPrintable(text));
        }
    }

    void followsTheCounter_data() { TestDatabase::addBackendRows(); }
    // What the counter saves shows at the next read: a disc returned is back, a disc renamed is found by its
    // new name and no longer by its old, a new disc is found, a deleted one is gone; a change of a disc's
    // holder only leaves the index of the names alone. The index is made anew, in step, by a later build.
    void followsTheCounter()
    {
        QFETCH(Backend, backend);
        const std::unique_ptr<Shop> changed = own(backend);
        Shop& shop = *changed;
        Connection& db = *shop.counter;
        const auto found = [&](const QString& part) { return named(shop.reader->search(searchFor(part))); };
        db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ?"), {"D0007"});
        // Back in the shop, it is the one a ready reservation holds: kept, not in.
        const CatalogueTitle storm = shop.reader->search(searchFor(QStringLiteral("storm"))).value(0);
        QCOMPARE((QList<int>{storm.copiesIn, storm.copiesKept, storm.copiesOut}), (QList<int>{0, 1, 0}));
        db.execute(QStringLiteral("UPDATE MASMEDIA SET FMEDIANAME = ? WHERE FMEDIACODE IN (?, ?)"),
                   {"THUNDER KING", "D0006", "D0007"});
        disc(db, {"D0012", QStringLiteral("MONSOON WEDDING"), "D", "HIN", "DR", "ACTOR F", "W12", 3, nullptr,
                  "F"});
        db.execute(QStringLiteral("DELETE FROM MASMEDIA WHERE FMEDIACODE = ?"), {"D0011"});
        QCOMPARE(found(QStringLiteral("storm")), QStringList());
        QCOMPARE(found(QStringLiteral("thunder")), QStringList{QStringLiteral("THUNDER KING|D")});
        QCOMPARE(found(QStringLiteral("soon wed")), QStringList{QStringLiteral("MONSOON WEDDING|D")});
        QCOMPARE(found(QStringLiteral("up")), QStringList());
        const auto inStep = [&] {
            if (backend == Backend::Sqlite)
                db.execute(
                    QStringLiteral("INSERT INTO IX_MASMEDIA_FMEDIANAME_PARTS (IX_MASMEDIA_FMEDIANAME_PARTS) "
                                   "VALUES ('integrity-check')"));
        };
        inStep();
        buildSchema(db);
        inStep();
        QCOMPARE(found(QStringLiteral("thunder")), QStringList{QStringLiteral("THUNDER KING|D")});
        QCOMPARE(found(QStringLiteral("river")), (QStringList{LoveDvd, LoveVcd}));
    }

    void positionMovesWithChangesAlone_data() { TestDatabase::addBackendRows(); }
    // The database's position moves when a change is committed, and on the server not with the work it
    // writes of its own: a vacuum that freezes the rows leaves it where it was (tried a few times, since
    // a commit of another session of the server moves it).
    void positionMovesWithChangesAlone()
    {
        QFETCH(Backend, backend);
        const std::unique_ptr<Shop> changed = own(backend);
        Shop& shop = *changed;
        const QByteArray before = shop.reader->changePosition();
        QVERIFY(!before.isEmpty());
        shop.counter->execute(
            QStringLiteral("UPDATE MASMEDIA SET FLOCATION = 'X1' WHERE FMEDIACODE = 'D0001'"));
        QVERIFY(shop.reader->changePosition() != before);
        if (backend != Backend::Postgres)
            return;
        bool stayed = false;
        for (int attempt = 0; attempt < 10 && !stayed; ++attempt) {
            const QByteArray position = shop.reader->changePosition();
            shop.counter->execute(QStringLiteral("VACUUM (FREEZE) MASMEDIA"));
            stayed = shop.reader->changePosition() == position;
        }
        QVERIFY(stayed);
    }

    void readsOnly()
    {
        // The embedded database is opened for reading only: the reader's connection cannot write, nor make
        // a database where there is none.
        Connection& counter = *shared(Backend::Sqlite).counter;
        DatabaseCatalogueReader reader(Connection::open(CatalogueReaders::settingsFor(counter).connection));
        try {
            reader.connection().execute(QStringLiteral("DELETE FROM MASMEDIA"));
            QFAIL("the catalogue's connection wrote");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::ReadOnly);
        }
        QCOMPARE(counter.scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")).toInt(), 11);
        // A folder without a shop: refused, and no empty database left there for a counter to take for a
        // new shop.
        const QString none = m_env->file(QStringLiteral("none/KZ4.db"));
        QVERIFY_THROWS_EXCEPTION(DbError, openCatalogueReader(CatalogueSettings::embedded(none)));
        QVERIFY(!QFile::exists(none));
        const QString empty = m_env->file(QStringLiteral("KZ4-none.db"));
        QVERIFY_THROWS_EXCEPTION(DbError, openCatalogueReader(CatalogueSettings::embedded(empty)));
        QVERIFY(!QFile::exists(empty));
    }

    void searchReadsTheIndex_data() { TestDatabase::addBackendRows(); }
    // The search by a part of a title reads the index of the parts of the disc names, among twenty
    // thousand discs (where the server's planner weighs reading the table whole), not every disc.
    void searchReadsTheIndex()
    {
        QFETCH(Backend, backend);
        const std::unique_ptr<Shop> changed = own(backend);
        Shop& shop = *changed;
        Connection& db = *shop.counter;
        addGeneratedDiscs(db);
        const QString index = CatalogueSchema::DiscNameParts().name;
        const CatalogueStatements::Statement s =
            CatalogueStatements::search(db.dialect(), searchFor(QStringLiteral("LE 4321")));
        QCOMPARE(named(shop.reader->search(searchFor(QStringLiteral("LE 4321")))),
                 QStringList{QStringLiteral("GENERATED TITLE 4321|D")});
        if (backend == Backend::Sqlite) {
            const QStringList plan = queryPlan(db, s.sql, s.values);
            QVERIFY2(plan.filter(QStringLiteral("SCAN %1 VIRTUAL TABLE").arg(index)).size() == 1,
                     qPrintable(plan.join(QLatin1Char('\n'))));
            QVERIFY2(plan.filter(QRegularExpression(QStringLiteral("^SCAN (MASMEDIA|D)\\b"))).isEmpty(),
                     qPrintable(plan.join(QLatin1Char('\n'))));
        } else {
            const QJsonObject plan = serverPlan(db, s.sql, s.values);
            QVERIFY2(readsIndex(plan, index), qPrintable(QJsonDocument(plan).toJson()));
        }
    }

    // On the server the catalogue's session plans each statement once, for any part looked for, rather
    // than at every search: a part with three letters or digits in a row is found through the index of
    // the parts, a shorter one in the table (the index would read the whole of itself for it, slower).
    void serverPlansEachSearchOnce()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        const std::unique_ptr<Shop> shop = own(Backend::Postgres);
        addGeneratedDiscs(*shop->counter);
        const auto& reader = dynamic_cast<const DatabaseCatalogueReader&>(*shop->reader);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(named(shop->reader->search(searchFor(QStringLiteral("LE 4321")))),
                     QStringList{QStringLiteral("GENERATED TITLE 4321|D")});
            QCOMPARE(named(shop->reader->search(searchFor(QStringLiteral("ITLE 1999")))),
                     (QStringList{
                         QStringLiteral("GENERATED TITLE 1999|D"), QStringLiteral("GENERATED TITLE 19990|D"),
                         QStringLiteral("GENERATED TITLE 19991|D"), QStringLiteral("GENERATED TITLE 19992|D"),
                         QStringLiteral("GENERATED TITLE 19993|D"), QStringLiteral("GENERATED TITLE 19994|D"),
                         QStringLiteral("GENERATED TITLE 19995|D"), QStringLiteral("GENERATED TITLE 19996|D"),
                         QStringLiteral("GENERATED TITLE 19997|D"), QStringLiteral("GENERATED TITLE 19998|D"),
                         QStringLiteral("GENERATED TITLE 19999|D")}));
            QCOMPARE(named(shop->reader->search(searchFor(QStringLiteral("up")))), QStringList{Up});
        }
        Connection& session = reader.connection();
        Recordset kept = session.query(QStringLiteral(
            "SELECT COALESCE(SUM(custom_plans), 0) AS C, COALESCE(SUM(generic_plans), 0) AS G FROM "
            "pg_prepared_statements"));
        QCOMPARE(kept.integer(QStringLiteral("C")), 0);
        QVERIFY(kept.integer(QStringLiteral("G")) > 0);
        const QString index = CatalogueSchema::DiscNameParts().name;
        for (const auto& [part, throughIndex] :
             {std::pair{"LE 4321", true}, std::pair{"9 1", false}, std::pair{"up", false}}) {
            const CatalogueStatements::Statement s =
                CatalogueStatements::search(session.dialect(), searchFor(QLatin1String(part)));
            const QJsonObject plan = keptPlan(session, s.sql, s.values);
            QVERIFY2(readsIndex(plan, index) == throughIndex, qPrintable(QJsonDocument(plan).toJson()));
        }
    }
};

QTEST_MAIN(tst_cataloguereader)
#include "tst_cataloguereader.moc"
