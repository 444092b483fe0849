/*
 * Checks how a lookup request becomes SQL, and what the operator's choice in the modal list leaves
 * behind in the globals LookupCode, LookupName and LookupTable. Most tests build a small shop in a
 * fresh database, then call lookUp, which starts the blocking ShowLookupList and lets a timer work
 * the list from inside its event loop. Rows and texts have to be copied out while the list is up;
 * the globals are compared after the call returns. The environment object comes before the shop,
 * because the database is made in its folder and the messages shown are collected there.
 */
#include "LookupStub.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "lookup/LookupQuery.h"
#include "lookup/ShowLookupList.h"
#include "lookup/frmHLPItem.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

// QTest keeps the values of a data column as meta-types, so the request type must be declared as
// one before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(LookupRequest)

namespace
{

void insertMedia(Connection& c, const QString& code, const QString& name, const QString& category)
{
    c.execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE) VALUES (?, ?, ?)"),
              {code, name, category});
}

// Leaving out the cancel mark binds an invalid QVariant, which is stored as NULL. That is why the
// filters in these tests compare coalesce(fcancel,'') with an empty text and not the bare column.
void insertMember(Connection& c, const QString& code, const QString& name, const QVariant& cancel = {})
{
    c.execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FCANCEL) VALUES (?, ?, ?)"),
              {code, name, cancel});
}

// Fresh tables with discs, members and discs lent; disc DE00001 was lent twice.
void openShop(Backend backend, const TestEnv& env)
{
    // The connection must be owned first: the next line dereferences DbConnection, and the tables
    // are built through it.
    ownDbConnection(TestDatabase::fresh(backend, env.folder()));
    Connection& c = *DbConnection;
    buildSchema(c);
    insertMedia(c, QStringLiteral("DE00002"), QStringLiteral("ZORRO"), QStringLiteral("D"));
    insertMedia(c, QStringLiteral("DE00001"), QStringLiteral("ANAND"), QStringLiteral("D"));
    insertMedia(c, QStringLiteral("VH00001"), QStringLiteral("MUGHAL"), QStringLiteral("V"));
    insertMember(c, QStringLiteral("A00001"), QStringLiteral("O'BRIEN"));
    insertMember(c, QStringLiteral("A00002"), QStringLiteral("RAVI"));
    insertMember(c, QStringLiteral("A00003"), QStringLiteral("O'BRIEN"), QStringLiteral("C"));
    // Four loans but three different discs, so a join of loans and discs gives four rows and must
    // still list three. By member, A00001 and A00002 have two loans each.
    for (const auto& [member, disc] : {std::pair{"A00001", "DE00001"}, std::pair{"A00002", "DE00001"},
                                       std::pair{"A00002", "VH00001"}, std::pair{"A00001", "DE00002"}})
        c.execute(QStringLiteral("INSERT INTO CIRCULATE (FCUSTCODE, FMEDIACODE) VALUES (?, ?)"),
                  {QString(member), QString(disc)});
}

// Runs ShowLookupList with the operator's actions applied to the list once it is up. The actions get
// nullptr when no list came up.
void lookUp(const LookupRequest& request, const std::function<void(frmHLPItem*)>& operatorActions)
{
    // Tells whether the timer ran inside ShowLookupList. It keeps the actions to one call: either
    // from the timer, or with nullptr after the return.
    bool acted = false;
    QTimer timer;
    timer.setSingleShot(true);
    // Runs in the event loop of the modal list, while lookUp is still waiting in ShowLookupList;
    // the captured references are therefore alive.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        acted = true;
        auto* list = qobject_cast<frmHLPItem*>(QApplication::activeModalWidget());
        QVERIFY(!list || QTest::qWaitForWindowActive(list));
        operatorActions(list);
        // A check that fails inside the actions returns from the actions alone and leaves the list
        // open. Without the reject the modal loop would go on and ShowLookupList would not return.
        if (list && list->isVisible()) {
            QWARN("the list was left open by the test; closing it");
            list->reject();
        }
    });
    // The timer has to be started before the blocking call; with a delay of 0 it fires as soon as
    // an event loop turns.
    timer.start(0);
    ShowLookupList(request);
    // With no list no event loop has run and the timer is still pending. Stopping it keeps it from
    // firing later, after the locals it refers to are gone.
    timer.stop();
    if (!acted)
        operatorActions(nullptr);
}

// Gives each row as code, bar, name, for example "DE00001|ANAND". The code comes from the item's
// user data, the name from its visible text.
QStringList listed(const frmHLPItem* list)
{
    QStringList rows;
    for (int i = 0; i < list->DataList1->count(); ++i)
        rows << list->DataList1->item(i)->data(Qt::UserRole).toString() + "|" +
                    list->DataList1->item(i)->text();
    return rows;
}

} // namespace

class tst_lookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statement_data()
    {
        QTest::addColumn<LookupRequest>("request");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");

        // Spaces count in the comparison: for plain columns the GROUP BY list has " , " between
        // the two, while the aliased case below has a bare comma.
        QTest::newRow("two plain columns") << LookupRequest::of("mascat", "fcatcode", "fcatdesc")
                                           << "SELECT FCATCODE,FCATDESC FROM mascat GROUP BY "
                                              "FCATCODE , FCATDESC ORDER BY FCATDESC"
                                           << QVariantList{};
        // Text parameters are put in capitals like the filter, so "o'brien" becomes "O'BRIEN",
        // while the number 3 passes unchanged. The table name "masCust" is left as given.
        QTest::newRow("filter in capitals, its text values too, the table keeps its case")
            << LookupRequest::of("masCust", "fcustcode", "fcustname",
                                 {"coalesce(fcancel,'') = '' and fcustname = ?", {QString("o'brien"), 3}})
            << "SELECT FCUSTCODE,FCUSTNAME FROM masCust WHERE COALESCE(FCANCEL,'') = '' AND FCUSTNAME = ? "
               "GROUP BY "
               "FCUSTCODE , FCUSTNAME ORDER BY FCUSTNAME"
            << QVariantList{QString("O'BRIEN"), 3};
        // The alias appears in the select list alone; GROUP BY and ORDER BY repeat the whole
        // expression. Capitals reach into the single-quoted ' [x]', but the double-quoted "Tag"
        // stays as written.
        QTest::newRow("aliased items, quoted identifier keeps its case")
            << LookupRequest{"circulate, mascust",
                             {"circulate.fcustcode", "code"},
                             {"mascust.fcustname || ' [x]' || \"Tag\"", "name"},
                             {}}
            << "SELECT CIRCULATE.FCUSTCODE AS CODE,MASCUST.FCUSTNAME || ' [X]' || \"Tag\" AS NAME FROM "
               "circulate, "
               "mascust GROUP BY CIRCULATE.FCUSTCODE,MASCUST.FCUSTNAME || ' [X]' || \"Tag\" ORDER BY "
               "MASCUST.FCUSTNAME || ' [X]' || \"Tag\""
            << QVariantList{};
    }
    // Works on the text alone: lookupStatement is called directly, with no shop opened.
    void statement()
    {
        QFETCH(LookupRequest, request);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        const LookupStatement statement = lookupStatement(request);
        QCOMPARE(statement.sql, sql);
        QCOMPARE(statement.params, params);
    }

    // Each pair once (a disc lent twice is listed once), by name; Down and Enter take the highlighted row.
    void pairsOnceByNameAndEnterChooses_data() { TestDatabase::addBackendRows(); }
    void pairsOnceByNameAndEnterChooses()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        // Filled by the actions while the list exists and compared after lookUp, when the list can
        // no longer be asked.
        QStringList rows;
        QString panel;
        lookUp(LookupRequest::of("circulate, masmedia", "masmedia.fmediacode", "masmedia.fmedianame",
                                 {"circulate.fmediacode = masmedia.fmediacode", {}}),
               [&](frmHLPItem* list) {
                   QVERIFY(list);
                   QCOMPARE(list->windowTitle(), QStringLiteral("Help"));
                   rows = listed(list);
                   // Merely showing the list must not choose: both globals are still empty until
                   // the operator moves.
                   QVERIFY(LookupName.isEmpty() && LookupCode.isEmpty());
                   // Two steps down lead from the first row to the third, ZORRO. The click then
                   // goes back to row 1, MUGHAL, so the result shows that the mouse moves the
                   // highlight too and that Enter takes the latest one.
                   QTest::keyClick(list->DataList1, Qt::Key_Down);
                   QTest::keyClick(list->DataList1, Qt::Key_Down);
                   QTest::mouseClick(list->DataList1->viewport(), Qt::LeftButton, {},
                                     list->DataList1->visualItemRect(list->DataList1->item(1)).center());
                   // The status bar shows the code of the highlighted row, which the list itself
                   // shows only as a name.
                   panel = list->StatusBar1->findChild<QLabel*>()->text();
                   QTest::keyClick(list->DataList1, Qt::Key_Return);
               });
        // The order is that of the names: ANAND, MUGHAL, ZORRO. By code, DE00002 would come before
        // VH00001.
        QCOMPARE(rows, (QStringList{"DE00001|ANAND", "VH00001|MUGHAL", "DE00002|ZORRO"}));
        QCOMPARE(panel, QStringLiteral("VH00001"));
        QCOMPARE(LookupCode, QStringLiteral("VH00001"));
        QCOMPARE(LookupName, QStringLiteral("MUGHAL"));
        // A completed choice empties the table name, unlike the close box, which leaves it.
        QVERIFY(LookupTable.isEmpty());
        QVERIFY(env.messages().isEmpty());
    }

    void doubleClickChooses()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        lookUp(LookupRequest::of("masmedia", "fmediacode", "fmedianame"), [&](frmHLPItem* list) {
            QVERIFY(list);
            // Index 2 is the last of the three names in order, ZORRO, so the first row taken by
            // default could not pass for the chosen one.
            const QRect row = list->DataList1->visualItemRect(list->DataList1->item(2));
            QTest::mouseClick(list->DataList1->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->DataList1->viewport(), Qt::LeftButton, {}, row.center());
        });
        QCOMPARE(LookupCode, QStringLiteral("DE00002"));
        QCOMPARE(LookupName, QStringLiteral("ZORRO"));
        QVERIFY(LookupTable.isEmpty());
    }

    void escapeEmptiesAll_data() { TestDatabase::addBackendRows(); }
    void escapeEmptiesAll()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        // The step down fills the globals before Escape is pressed. The empty values afterwards
        // thus prove that Escape clears them, not that they were never set.
        lookUp(LookupRequest::of("masmedia", "fmediacode", "fmedianame"), [&](frmHLPItem* list) {
            QVERIFY(list);
            QTest::keyClick(list->DataList1, Qt::Key_Down);
            QCOMPARE(LookupCode, QStringLiteral("VH00001")); // every key stroke copies the row moved to
            QCOMPARE(LookupName, QStringLiteral("MUGHAL"));
            QTest::keyClick(list->DataList1, Qt::Key_Escape);
        });
        QVERIFY(LookupCode.isEmpty());
        QVERIFY(LookupName.isEmpty());
        QVERIFY(LookupTable.isEmpty());
        QVERIFY(env.messages().isEmpty());
    }

    // The close box keeps the row last moved to, and the table.
    void closeBoxKeepsTheHighlightedRow()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        lookUp(LookupRequest::of("masmedia", "fmediacode", "fmedianame"), [&](frmHLPItem* list) {
            QVERIFY(list);
            QTest::keyClick(list->DataList1, Qt::Key_Down);
            // Closes the window without Enter or Escape, so neither the taking nor the clearing of
            // the choice runs.
            list->close();
        });
        QCOMPARE(LookupCode, QStringLiteral("VH00001"));
        QCOMPARE(LookupName, QStringLiteral("MUGHAL"));
        QCOMPARE(LookupTable, QStringLiteral("masmedia"));
    }

    // A filter value with an apostrophe is bound, not spliced; a join lists each code once.
    void filterAndJoin_data() { TestDatabase::addBackendRows(); }
    void filterAndJoin()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        QStringList rows;
        // Shared by the three lookups below. It copies the rows and leaves with Escape, so that
        // the next lookup can start; with no list it sets the rows to empty, so none remain from
        // the lookup before.
        const auto takeRows = [&](frmHLPItem* list) {
            rows = list ? listed(list) : QStringList();
            if (list)
                QTest::keyClick(list->DataList1, Qt::Key_Escape);
        };
        // Two members are called O'BRIEN, but A00003 carries the cancel mark "C", so A00001 alone
        // is left. The lower-case value finds the stored name because text parameters are put in
        // capitals.
        lookUp(LookupRequest::of("mascust", "fcustcode", "fcustname",
                                 {"fcustname = ? and coalesce(fcancel,'') = ''", {QString("o'brien")}}),
               takeRows);
        QCOMPARE(rows, QStringList{"A00001|O'BRIEN"});

        // The whole text is compared as one name, which no member has, so nothing is found.
        // Spliced into the statement, its OR part would be true for every row and a list would
        // come up.
        lookUp(LookupRequest::of("mascust", "fcustcode", "fcustname",
                                 {"fcustname = ?", {QString("x' OR '1'='1")}}),
               takeRows);
        // Exactly one message in the list also shows that the lookup before this one gave none.
        QCOMPARE(env.messageTexts(), QStringList{"No data found."});

        // "de00002" is bound as "DE00002", which drops one loan. Of the three left, A00002 has
        // two, DE00001 and VH00001, and they fold into a single row.
        lookUp(LookupRequest::of("circulate, mascust", "circulate.fcustcode", "mascust.fcustname",
                                 {"circulate.fcustcode = mascust.fcustcode and circulate.fmediacode <> ?",
                                  {QString("de00002")}}),
               takeRows);
        QCOMPARE(rows, (QStringList{"A00001|O'BRIEN", "A00002|RAVI"}));
    }

    void noDataFound_data() { TestDatabase::addBackendRows(); }
    void noDataFound()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        openShop(backend, env);
        // A value left from an earlier lookup must not survive one that finds nothing.
        LookupCode = "stale";
        bool listShown = false;
        // No disc has the type "X" that the value becomes, so the actions run with nullptr and the
        // flag stays false.
        lookUp(LookupRequest::of("masmedia", "fmediacode", "fmedianame", {"fmediatype = ?", {QString("x")}}),
               [&](frmHLPItem* list) { listShown = list != nullptr; });
        QVERIFY(!listShown);
        QCOMPARE(env.messageTexts(), QStringList{"No data found."});
        QCOMPARE(env.messages().first().caption, QStringLiteral("Message"));
        QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
        QVERIFY(LookupCode.isEmpty() && LookupName.isEmpty() && LookupTable.isEmpty());
    }

    // An empty table name is answered before any list comes up. This message has the program's
    // title and no icon, where the one for no data has the caption "Message" and an exclamation
    // mark.
    void tableNotFound()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        lookUp(LookupRequest::of("", "fmediacode", "fmedianame"), [](frmHLPItem*) {});
        QCOMPARE(env.messageTexts(), QStringList{"Table not found."});
        QCOMPARE(env.messages().first().caption, Messages::programTitle());
        QCOMPARE(env.messages().first().icon, Messages::Icon::None);
        QVERIFY(LookupCode.isEmpty() && LookupName.isEmpty() && LookupTable.isEmpty());
    }

    // A column that does not exist makes the statement fail in the database. The wording comes
    // from there, so the test asks only that there is one message and that it is not empty.
    void errorWhileBuilding()
    {
        TestEnv env;
        openShop(Backend::Sqlite, env);
        lookUp(LookupRequest::of("masmedia", "fnosuchcolumn", "fmedianame"), [](frmHLPItem*) {});
        QCOMPARE(env.messages().size(), 1);
        QCOMPARE(env.messages().first().caption, Messages::programTitle());
        QVERIFY(!env.lastMessage().isEmpty());
        QVERIFY(LookupCode.isEmpty() && LookupName.isEmpty() && LookupTable.isEmpty());
    }

    // The stub answers in the window's place.
    void stubAnswersInstead()
    {
        TestEnv env;
        LookupStub stub;
        // One prepared answer serves one call: the first lookup gets D and DVD, the second finds
        // nothing prepared and ends with empty globals, as if the operator had given up.
        stub.choose("D", "DVD");
        ShowLookupList(LookupRequest::of("mascat", "fcatcode", "fcatdesc"));
        QCOMPARE(LookupCode, QStringLiteral("D"));
        QCOMPARE(LookupName, QStringLiteral("DVD"));
        QVERIFY(LookupTable.isEmpty());
        ShowLookupList(LookupRequest::of("mascat", "fcatcode", "fcatdesc"));
        QVERIFY(LookupCode.isEmpty() && LookupName.isEmpty());
        // Both calls are counted, with or without an answer, and the requests are kept in the
        // order they came.
        QCOMPARE(stub.calls(), 2);
        QCOMPARE(stub.requests().first().table, QStringLiteral("mascat"));
    }
};

// The list is a widget, so the test needs the QApplication that QTEST_MAIN makes.
QTEST_MAIN(tst_lookup)
#include "tst_lookup.moc"
