// The balance list window, its check-list and blacklist save, and its printouts on both backends.

#include "CollectionFixture.h"
#include "PreviewRecorder.h"
#include "QueryPlan.h"

#include "CollectionReportScreens.h"
#include "DateBox.h"
#include "balance/BALLIST.h"
#include "balance/BalanceListReport.h"
#include "balance/BalanceListing.h"
#include "balance/BlacklistSave.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

using namespace CollectionFixture;
using Type = BalanceCriteria::Type;

class tst_ballist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    int m_receipt = 0;

    // An issue row returned on the 11th with its "D" ledger row; optional balance payments follow.
    void item(const QString& doc, const QString& cust, const QString& code, const QVariant& employee,
              int issued, qint64 charge, qint64 paid, qint64 discount = 0, const QVariant& returned = day(11))
    {
        const QString type = code.startsWith(u'V') ? QStringLiteral("V") : QStringLiteral("D");
        insert(*f, "CIRCULATE",
               {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
               {doc, cust, type, code, employee, day(issued), returned});
        ledger(*f, {QStringLiteral("%1").arg(++m_receipt, 5, 10, QLatin1Char('0')), day(11), doc, cust, type,
                    code, "D", QVariant::fromValue(Money::fromPaise(charge)),
                    QVariant::fromValue(Money::fromPaise(paid)),
                    QVariant::fromValue(Money::fromPaise(discount)), "ADMIN"});
    }
    void payment(const QString& doc, const QString& cust, const QString& code, qint64 charge, qint64 paid,
                 qint64 discount)
    {
        ledger(*f, {QStringLiteral("%1").arg(++m_receipt, 5, 10, QLatin1Char('0')), day(12), doc, cust, "D",
                    code, "B", QVariant::fromValue(Money::fromPaise(charge)),
                    QVariant::fromValue(Money::fromPaise(paid)),
                    QVariant::fromValue(Money::fromPaise(discount)), "ADMIN"});
    }
    void mark(const QString& cust, const QVariant& mark)
    {
        f->exec(QStringLiteral("UPDATE MASCUST SET FDELETED = ? WHERE FCUSTCODE = ?"), {mark, cust});
    }
    QVariant markOf(const QString& cust)
    {
        return f->scalar(QStringLiteral("SELECT FDELETED FROM MASCUST WHERE FCUSTCODE = ?"), {cust});
    }

    // Members 0001 (two open items at the counter, one closed), 0002 (blacklisted; delivered by E1; a disc
    // still out), 0003 (no employee; an issue outside the dates), 0004 (mark ""; a VCD at the counter),
    // 10000 and 100000 (delivered by E2).
    void shop()
    {
        masters(*f);
        insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {"10000", "Ten Thousand"});
        insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"},
               {"100000", "Hundred Thousand and a very long name"});
        item("1", "0001", "D0001", "D", 2, 4000, 500);
        payment("1", "0001", "D0001", 4000, 500, 0);
        item("2", "0001", "D0002", "D", 3, 2550, 0, 500);
        item("3", "0001", "V0003", "D", 3, 110, 100, 10); // paid off to the paisa
        item("4", "0002", "D0001", "E1", 4, 0, 0, 0, QVariant());
        item("5", "0002", "D0004", "E1", 4, 3000, 0);
        item("6", "0003", "D0002", QVariant(), 5, 2000, 0);
        item("7", "0003", "D0001", QVariant(), 12, 9900, 0); // issued after the To date
        item("8", "0004", "V0003", "D", 6, 1500, 0);
        item("9", "100000", "D0001", "E2", 6, 1200, 0);
        item("10", "10000", "D0004", "E9", 7, 700, 100); // an employee MASEMP lacks
        mark("0002", "B");
        mark("0004", "");
    }

    BalanceCriteria criteria(const QString& category = "All", const QString& from = "0",
                             const QString& to = "ZZZZZZZZ", bool homeDelivery = false, Type type = Type::All)
    {
        return {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
                category,
                from,
                to,
                homeDelivery,
                type};
    }

    QByteArray report(const BalanceCriteria& c, bool summary, const QString& categoryText = "All")
    {
        const BalanceListReport r(f->db(), c, categoryText);
        const QString path = f->env.file(QStringLiteral("bal.prn"));
        QFile::remove(path);
        return (summary ? r.writeSummary(path) : r.writeDetail(path)) ? readAll(path) : QByteArray();
    }

    // The scans of materialised sets (CTE Scan) found on the inner side of a nested loop, in a plan node
    // and below it.
    static void findRescans(const QJsonObject& node, bool inner, QStringList& found)
    {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        if (inner && type == QLatin1String("CTE Scan"))
            found << type + QLatin1Char(' ') + node.value(QStringLiteral("CTE Name")).toString();
        const QJsonArray children = node.value(QStringLiteral("Plans")).toArray();
        for (qsizetype i = 0; i < children.size(); ++i)
            findRescans(children.at(i).toObject(), inner || (type == QLatin1String("Nested Loop") && i == 1),
                        found);
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        m_receipt = 0;
    }

    void listing_data() { TestDatabase::addBackendRows(); }
    void listing()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        shop();
        struct Case {
            const char* name;
            BalanceCriteria criteria;
            QStringList codes;
        };
        const QList<Case> cases{
            {"all", criteria(), {"0001", "0002", "0003", "0004", "10000", "100000"}},
            {"dvd", criteria("D"), {"0001", "0002", "0003", "10000", "100000"}},
            {"vcd", criteria("v"), {"0004"}},
            {"home delivery", criteria("All", "0", "ZZZZZZZZ", true), {"0002", "0003", "10000", "100000"}},
            {"blacklisted", criteria("All", "0", "ZZZZZZZZ", false, Type::Blacklisted), {"0002"}},
            {"regular",
             criteria("All", "0", "ZZZZZZZZ", false, Type::Regular),
             {"0001", "0003", "0004", "10000", "100000"}},
            {"codes", criteria("All", "0002", "0003"), {"0002", "0003"}},
            {"inverted codes", criteria("All", "0003", "0002"), {}},
        };
        for (const Case& c : cases) {
            QStringList codes;
            const QList<ListedMember> members = BalanceListing::members(f->db(), c.criteria);
            for (const ListedMember& m : members) {
                codes << m.code;
                QCOMPARE(m.blacklisted, m.code == QLatin1String("0002"));
                QCOMPARE(BalanceListing::rowText(m).size(), 77);
            }
            QVERIFY2(codes == c.codes, c.name);
            if (!members.isEmpty() && members.first().code == QLatin1String("0001"))
                QCOMPARE(
                    BalanceListing::rowText(members.first()),
                    QStringLiteral(
                        "0001   Asha Rao                            65.5        10         5      50.5"));
        }
    }

    void openItems_data() { TestDatabase::addBackendRows(); }
    // Which items count as open, on each backend: a charge stored a hair off its paisa groups with its
    // exact repeat in the "B" row; payments in several receipts close an item to the paisa; an item whose
    // every row paid at least the charge is open only through an amount below nothing; a disc lent twice
    // on one document counts its ledger rows once per loan; rows that write the disc's code in another
    // case are rows of the same item.
    void openItems()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {"0005", "Mixed Case"});
        struct Row {
            const char* code;
            const char* mode;
            QVariant charge;
            QVariant paid;
            QVariant discount;
        };
        struct Case {
            const char* member;
            QList<Row> rows;
            int loans;
            const char* listed; // the check-list's row, empty when the member is not listed
        };
        const QList<Case> cases{
            {"0001", {{"D0001", "D", 30.299999999999997, 0.0, 0.0}, {"D0001", "B", 30.3, 30.3, 0.0}}, 1, ""},
            {"0002",
             {{"D0002", "D", 10.1, 3.37, 0.0},
              {"D0002", "B", 10.1, 3.37, 0.0},
              {"D0002", "B", 10.1, 3.36, 0.0}},
             1,
             ""},
            {"0003",
             {{"D0004", "D", -10.0, -5.0, 0.0}, {"D0004", "B", -10.0, -8.0, 0.0}},
             1,
             "0003   [Kumar] 9                            -10       -13         0         3"},
            {"0004",
             {{"V0003", "D", 4.0, 1.0, 0.5}},
             2,
             "0004   zeta-1                                 4         2         1         1"},
            {"0005",
             {{"D0002", "D", 20.0, 5.0, 0.0}, {"d0002", "B", 20.0, 10.0, 0.0}},
             1,
             "0005   Mixed Case                            20        15         0         5"},
        };
        int receipt = 0;
        for (const Case& c : cases) {
            const QString code = QString::fromLatin1(c.rows.first().code);
            const QString type = code.left(1);
            for (int loan = 0; loan < c.loans; ++loan)
                insert(*f, "CIRCULATE",
                       {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
                       {"1", c.member, type, code, "D", day(2), day(3)});
            for (const Row& r : c.rows)
                ledger(*f, {QString::number(++receipt), day(4), "1", c.member, type, r.code, r.mode, r.charge,
                            r.paid, r.discount, "ADMIN"});
        }
        QStringList expected;
        for (const Case& c : cases) {
            if (*c.listed)
                expected << QString::fromLatin1(c.listed);
        }
        QStringList listed;
        for (const ListedMember& m : BalanceListing::members(f->db(), criteria()))
            listed << BalanceListing::rowText(m);
        QCOMPARE(listed, expected);
    }

    // On the embedded database both statements read the ledger only through indexes led by the member
    // code, starting from the partial index of open charges: no pass over the whole ledger.
    void ledgerReadByMember()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        const BalanceCriteria c = criteria();
        for (const QString& sql : {BalanceItems::memberStatement(f->db().dialect(), c),
                                   BalanceItems::detailStatement(f->db().dialect(), c)}) {
            const QStringList steps = queryPlan(f->db(), sql, BalanceItems::params(c));
            const QString all = steps.join(QLatin1Char('\n'));
            QVERIFY2(
                all.contains(QStringLiteral("USING COVERING INDEX IX_RECDETL_OPENCHARGE (FCUSTCODE>? AND "
                                            "FCUSTCODE<?)")),
                qPrintable(all));
            const QRegularExpression memberLed(
                QStringLiteral(R"(^SEARCH (RECDETL|L) USING (COVERING )?INDEX IX_RECDETL_\w+ \(FCUSTCODE)"));
            const QRegularExpression ledgerRead(QStringLiteral(R"(^(SEARCH|SCAN) (RECDETL|L) )"));
            for (const QString& step : std::as_const(steps)) {
                if (ledgerRead.match(step).hasMatch())
                    QVERIFY2(memberLed.match(step).hasMatch(), qPrintable(all));
            }
        }
    }

    // On the server no set is read again for each row of another: a nested loop's inner side never scans
    // a materialised intermediate set (the open items once were, for every open disc, so that the time
    // grew with the square of the members who owe). Every item here is open, so the sets hold rows.
    void noSetRescannedOnTheServer()
    {
        if (!TestDatabase::availableBackends().contains(Backend::Postgres))
            QSKIP("no PostgreSQL server for the tests");
        f = std::make_unique<ScreenFixture>(Backend::Postgres);
        shop();
        f->exec(QStringLiteral("ANALYZE"));
        const BalanceCriteria c = criteria();
        for (const QString& sql : {BalanceItems::memberStatement(f->db().dialect(), c),
                                   BalanceItems::detailStatement(f->db().dialect(), c)}) {
            QStringList rescans;
            findRescans(serverPlan(f->db(), sql, BalanceItems::params(c)), false, rescans);
            QVERIFY2(rescans.isEmpty(), qPrintable(rescans.join(QStringLiteral(", "))));
        }
    }

    void save_data() { TestDatabase::addBackendRows(); }
    // Ticks become marks ("B" or "", never null); the six-character code is the row's own; a mark changed
    // elsewhere since the Listing is kept and named; a failure in the second statement changes nothing.
    void save()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        shop();
        mark("0003", QVariant());
        const QList<BlacklistRow> rows{{"0001", false, true},
                                       {"0002", true, false},
                                       {"0003", false, false},
                                       {"0004", false, false},
                                       {"100000", false, true}};

        int updates = 0;
        f->db().setFailureInjector([&updates](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("UPDATE MASCUST")) && ++updates == 2)
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        QVERIFY_THROWS_EXCEPTION(DbError, BlacklistSave::save(f->db(), rows));
        f->db().setFailureInjector({});
        QCOMPARE(markOf("0001").toString(), QString());
        QCOMPARE(markOf("0002").toString(), QStringLiteral("B"));
        QVERIFY(markOf("0003").isNull());
        QVERIFY(markOf("100000").isNull());

        auto other = Connection::open(f->db().settings());
        other->execute(QStringLiteral("UPDATE MASCUST SET FDELETED = 'B' WHERE FCUSTCODE = '0004'"));
        QCOMPARE(BlacklistSave::save(f->db(), rows), QStringList{"0004"});
        QCOMPARE(markOf("0001").toString(), QStringLiteral("B"));
        QCOMPARE(markOf("0002").toString(), QString());
        QVERIFY(!markOf("0002").isNull());
        QVERIFY(!markOf("0003").isNull());
        QCOMPARE(markOf("0003").toString(), QString());
        QCOMPARE(markOf("0004").toString(), QStringLiteral("B"));
        QCOMPARE(markOf("100000").toString(), QStringLiteral("B"));
        QVERIFY(markOf("10000").isNull());
    }

    void goldenReports_data() { TestDatabase::addBackendRows(); }
    // Detail: members numbered by their first item, total blocks, the employee of a deleted employee blank;
    // home delivery 130 wide; the summary with "B*" and the Type; a long category with home delivery; a
    // detail whose page turns where a member change makes 56 counted lines.
    void goldenReports()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        shop();
        // The same on the shop moved to the server and back.
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                return sameAsGolden(report(criteria(), false), QStringLiteral("ballist_detail.golden")) &&
                       sameAsGolden(report(criteria("All", "0", "ZZZZZZZZ", true), false),
                                    QStringLiteral("ballist_homedelivery.golden")) &&
                       sameAsGolden(report(criteria("All", "0", "ZZZZZZZZ", false, Type::Blacklisted), true) +
                                        report(criteria("All", "0", "ZZZZZZZZ", false, Type::All), true) +
                                        report(criteria("D", "0", "ZZZZZZZZ", true, Type::Regular), true,
                                               QStringLiteral("Digital Versatile Discs of every kind ")),
                                    QStringLiteral("ballist_summary.golden"));
            },
            f->env.folder()));
        QCOMPARE(report(criteria("All", "0005", "0009"), false), QByteArray());
        QCOMPARE(report(criteria("All", "0005", "0009"), true), QByteArray());

        // 0001 gets 44 more items: 49 counted lines when 0002 starts, whose change and item make 56 on page
        // 1; 0003 then begins page 2 with 0002's total block.
        for (int i = 0; i < 44; ++i)
            item(QStringLiteral("%1").arg(100 + i), "0001", "D0004", "D", 8, 100 + i, 0);
        QByteArray pages;
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                pages = report(criteria("All", "0001", "0003"), false);
                return sameAsGolden(pages, QStringLiteral("ballist_pages.golden"));
            },
            f->env.folder()));
        const QList<QByteArray> lines = pages.split('\n');
        const qsizetype pageEnd = lines.indexOf(QByteArray(120, '=') + "\f\r");
        QVERIFY(pageEnd > 0);
        QVERIFY(lines.at(pageEnd - 1).startsWith("5      D0004"));
        QVERIFY(lines.at(pageEnd + 12).trimmed().startsWith("Total"));
    }

    // The window: Save off at first, on after a Listing with rows and after another window was active;
    // the Listing's rows, ticks and codes; a failed save keeps marks and ticks; a Listing that finds nothing
    // keeps the rows; Save with an empty list runs no statement; changed marks are named.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        shop();
        QVERIFY(f->showMainWindow());
        registerCollectionReportScreens();
        auto* w = f->open<BALLIST>(QStringLiteral("N3B"));
        QVERIFY(w);
        QVERIFY(!ToolbarButtonEnabled(CommandWords::Save));
        QCOMPARE(w->cmb(0)->currentText().left(3), QStringLiteral("All"));
        QCOMPARE(w->cmb(1)->currentText(), QStringLiteral("All"));
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("10/03/2024"));
        w->text(0)->setText(QStringLiteral("0"));
        w->text(1)->setText(QStringLiteral("ZZZZZZZZ"));
        QTest::mouseClick(w->cmd(0), Qt::LeftButton);
        QCOMPARE(w->list(0)->count(), 6);
        QCOMPARE(w->lblhdr()->text(), BalanceListing::Heading);
        QCOMPARE(w->list(0)->item(1)->checkState(), Qt::Checked);
        QCOMPARE(w->list(0)->item(5)->text().left(7), QStringLiteral("10000  "));
        QVERIFY(ToolbarButtonEnabled(CommandWords::Save));
        QTest::mouseClick(w->cmd(0), Qt::LeftButton); // again: the same rows, no message
        QCOMPARE(w->list(0)->count(), 6);
        QCOMPARE(w->list(0)->item(1)->checkState(), Qt::Checked);
        QVERIFY(f->env.messages().isEmpty());

        // Another window in front and back: Save stays on.
        auto* other = f->open<QWidget>(QStringLiteral("N3F"));
        QVERIFY(other);
        QVERIFY(!ToolbarButtonEnabled(CommandWords::Save));
        f->open<BALLIST>(QStringLiteral("N3B"));
        QVERIFY(ToolbarButtonEnabled(CommandWords::Save));

        // A Listing that finds nothing keeps the rows and their ticks.
        w->list(0)->item(0)->setCheckState(Qt::Checked);
        w->text(0)->setText(QStringLiteral("0005"));
        w->text(1)->setText(QStringLiteral("0009"));
        QTest::mouseClick(w->cmd(0), Qt::LeftButton);
        QCOMPARE(f->env.messageTexts(), QStringList{BALLIST::NoRowsMessage});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Information);
        f->env.clearMessages();
        QCOMPARE(w->list(0)->count(), 6);
        QCOMPARE(w->list(0)->item(0)->checkState(), Qt::Checked);

        // A failed save: marks and ticks as they were, the error shown by the dispatcher.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("UPDATE MASCUST SET FDELETED")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.messageTexts().first().contains(QStringLiteral("disk full")));
        f->env.clearMessages();
        QCOMPARE(w->list(0)->count(), 6);
        QCOMPARE(w->list(0)->item(0)->checkState(), Qt::Checked);
        QCOMPARE(markOf("0001").toString(), QString());

        // The real save: one changed elsewhere is named, the list is emptied.
        mark("0003", "B");
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{BALLIST::ChangedElsewhereMessage + QStringLiteral("0003")});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(markOf("0001").toString(), QStringLiteral("B"));
        QCOMPARE(markOf("0003").toString(), QStringLiteral("B"));
        QCOMPARE(w->list(0)->count(), 0);
        QVERIFY(ToolbarButtonEnabled(CommandWords::Save));
        f->env.clearMessages();

        // An empty list saves nothing.
        int statements = 0;
        f->db().setFailureInjector([&statements](const QString&) -> std::optional<DbError> {
            ++statements;
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        f->db().setFailureInjector({});
        QCOMPARE(statements, 0);
        QVERIFY(f->env.messages().isEmpty());
    }
};

QTEST_MAIN(tst_ballist)
#include "tst_ballist.moc"
