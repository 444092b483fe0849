// The pending list on both backends.

#include "MemberFixture.h"
#include "QueryPlan.h"

#include "pending/PendingListReport.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace MemberFixture;

class tst_pendinglist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    void ledgerRow(const QString& recNo, int d, const QString& doc, const QString& cust, const QString& code,
                   const QString& mode, const char* amount, const char* paid, const char* discount)
    {
        insert(*f, "RECDETL",
               {"FRECNO", "FRECDATE", "FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FENTMODE",
                "FAMOUNT", "FPAYABLE", "FPAID", "FDISCOUNT", "FUSERNAME"},
               {recNo, day(d), doc, cust, code.left(1), code, mode, money(amount), money(amount), money(paid),
                money(discount), "ADMIN"});
    }

    void returned(const QString& docNo, int d, const char* fine)
    {
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ?, FFINE = ? WHERE FDOCNO = ?"),
                {day(d), money(fine), docNo});
    }

    // 0001: a charge of 50 settled in two collections (paid 20 + 20, 10 given off) and a disc still out.
    // 0002: a VCD returned with 20 still open. 0003: a return without ledger rows. 99 members 1000 to 1098
    // with one disc out each: the pages break at member changes, and the 100th heading shows "00".
    void rows()
    {
        issue(*f, "1", "0001", "D", "D0001", "D", day(1));
        returned("1", 3, "50");
        ledgerRow("00001", 3, "1", "0001", "D0001", "D", "50", "20", "0");
        ledgerRow("00002", 5, "1", "0001", "D0001", "B", "50", "20", "10");
        ledgerRow("00003", 5, "XXXX", "0001", "X", "A", "0", "100", "0");
        issue(*f, "2", "0001", "D", "D0002", "D", day(2));
        issue(*f, "3", "0002", "V", "V0003", "D", day(2));
        returned("3", 4, "30");
        ledgerRow("00004", 4, "3", "0002", "V0003", "D", "30", "10", "0");
        issue(*f, "4", "0003", "D", "D0004", "D", day(2));
        returned("4", 4, "15");
        for (int i = 0; i < 99; ++i) {
            const QString code = QString::number(1000 + i);
            insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {code, QStringLiteral("Member %1").arg(i)});
            issue(*f, QString::number(100 + i), code, "D", "D0004", "D", day(6));
        }
        issue(*f, "9", "0001", "D", "D0001", "D", day(11)); // after the range
    }

    QByteArray report(const QString& category, bool pendingOnly, const QString& from = QStringLiteral("0"))
    {
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        QFile::remove(path);
        PendingListReport(f->db(), {march(1, 10), from, QStringLiteral("ZZZZZZZZ"), category, pendingOnly})
            .write(path);
        return readAll(path);
    }

    // Items whose rows settle them only together, or only in part: 21 three rows that each leave the
    // charge open and together settle it; 22 an open charge settled by a later row; 23 a settled charge
    // with a later row that takes money back; 24 two charges on one loan, one still owed; 25 a loan
    // recorded twice, whose rows count twice; 26 a charge given off whole.
    void itemsSettledInParts()
    {
        const auto loan = [this](const char* doc, const char* cust, const char* code, const char* fine) {
            issue(*f, QString::fromLatin1(doc), QString::fromLatin1(cust), QString::fromLatin1(code).left(1),
                  QString::fromLatin1(code), QStringLiteral("D"), day(3));
            returned(QString::fromLatin1(doc), 4, fine);
        };
        const auto row = [this](const char* doc, const char* cust, const char* code, const char* mode,
                                const char* amount, const char* paid, const char* discount) {
            static int receipt = 100;
            ledgerRow(QString::number(++receipt), 4, QString::fromLatin1(doc), QString::fromLatin1(cust),
                      QString::fromLatin1(code), QString::fromLatin1(mode), amount, paid, discount);
        };
        loan("21", "0003", "D0001", "40");
        row("21", "0003", "D0001", "D", "40", "10", "0");
        row("21", "0003", "D0001", "B", "40", "10", "0");
        row("21", "0003", "D0001", "B", "40", "15", "5");
        loan("22", "0003", "D0002", "40");
        row("22", "0003", "D0002", "D", "40", "0", "0");
        row("22", "0003", "D0002", "B", "40", "40", "0");
        loan("23", "0003", "D0004", "25");
        row("23", "0003", "D0004", "D", "25", "25", "0");
        row("23", "0003", "D0004", "B", "25", "-5", "0");
        loan("24", "0003", "V0003", "30");
        row("24", "0003", "V0003", "D", "30", "30", "0");
        row("24", "0003", "V0003", "D", "35", "0", "0");
        loan("25", "0002", "D0001", "30");
        loan("25", "0002", "D0001", "30");
        row("25", "0002", "D0001", "D", "30", "10", "0");
        loan("26", "0002", "D0002", "30");
        row("26", "0002", "D0002", "D", "30", "0", "30");
    }

    // 27: a charge whose only ledger row holds no paid or discount figure at all (rows of older data):
    // nothing of it is paid.
    void itemWithoutFigures()
    {
        issue(*f, QStringLiteral("27"), QStringLiteral("0002"), QStringLiteral("D"), QStringLiteral("D0004"),
              QStringLiteral("D"), day(3));
        returned("27", 4, "35");
        ledgerRow("00199", 4, "27", "0002", "D0004", "D", "35", "0", "0");
        f->exec(QStringLiteral("UPDATE RECDETL SET FPAID = NULL, FDISCOUNT = NULL WHERE FDOCNO = '27'"));
    }

    static QStringList detailLines(const QByteArray& text)
    {
        const QRegularExpression detail(QStringLiteral("^\\d+ +[A-Z]\\d{4}  "));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n")))
            if (detail.match(line).hasMatch())
                lines << line;
        return lines;
    }

    static int details(const QByteArray& text)
    {
        return countLines(text, QStringLiteral("^\\d+ +[A-Z]\\d{4}  "));
    }

    static bool reads(const QJsonObject& node, const QString& table)
    {
        if (node.value(QStringLiteral("Relation Name")).toString() == table)
            return true;
        for (const QJsonValue child : node.value(QStringLiteral("Plans")).toArray())
            if (reads(child.toObject(), table))
                return true;
        return false;
    }

    // The plan nodes where the loans first meet the ledger rows, each with the node types above it.
    static void findLedgerJoins(const QJsonObject& node, QStringList above,
                                QList<QPair<QJsonObject, QStringList>>& found)
    {
        const QJsonArray children = node.value(QStringLiteral("Plans")).toArray();
        bool meetsBelow = false;
        for (const QJsonValue child : children)
            meetsBelow = meetsBelow || (reads(child.toObject(), QStringLiteral("recdetl")) &&
                                        reads(child.toObject(), QStringLiteral("circulate")));
        if (!meetsBelow && reads(node, QStringLiteral("recdetl")) &&
            reads(node, QStringLiteral("circulate"))) {
            found.append({node, above});
            return;
        }
        above << node.value(QStringLiteral("Node Type")).toString();
        for (const QJsonValue child : children)
            findLedgerJoins(child.toObject(), above, found);
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        rows();
        QByteArray produced;
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                produced = report(QStringLiteral("All"), false);
                return produced;
            },
            QStringLiteral("pendinglist.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(ReportText::blanks(50) + "Customerwise History"));
        QVERIFY(lines.contains(ReportText::blanks(46) + "from 01/03/2024 to 10/03/2024"));
        QCOMPARE(details(produced), 102);
        const QString settled = lines.filter(QRegularExpression(QStringLiteral("^1 +D0001 "))).value(0);
        QCOMPARE(settled.mid(72).simplified(), QStringLiteral("50 40 10 0"));
        const QString out = lines.filter(QRegularExpression(QStringLiteral("^2 +D0002 "))).value(0);
        QCOMPARE(out.mid(72).simplified(), QStringLiteral("0 0 0 0 ***"));
        QVERIFY(!lines.contains(QRegularExpression(QStringLiteral("^4 +D0004 ")))); // returned, no ledger row
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^00 1097 - Member 97$"))));
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^01 1098 - Member 98$"))));
        // Both page breaks fall at a member change: the previous member's total follows the page head.
        qsizetype pageBreak = -1;
        for (int page = 0; page < 2; ++page) {
            pageBreak = lines.indexOf(ReportText::rule(120) + QChar(12), pageBreak + 1);
            QVERIFY(pageBreak > 0);
            QCOMPARE(lines.at(pageBreak + 10), ReportText::rule(120, u'-'));
            QCOMPARE(lines.at(pageBreak + 11), ReportText::rule(120, u'-'));
            QVERIFY(lines.at(pageBreak + 12).startsWith(ReportText::blanks(61) + "Total     "));
            QCOMPARE(lines.at(pageBreak + 14), QString());
        }
        // 0001's total: 50 charged, 40 paid, 10 given off.
        QVERIFY(lines.contains(ReportText::blanks(61) + "Total     " + ReportText::blanks(8) + "50" +
                               ReportText::blanks(8) + "40" + ReportText::blanks(8) + "10" +
                               ReportText::blanks(9) + "0"));
    }

    void filters_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("lines");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            QTest::newRow(b + " all") << backend << "All" << false << "0" << 102;
            QTest::newRow(b + " pending only") << backend << "All" << true << "0" << 101;
            QTest::newRow(b + " V") << backend << "V" << false << "0" << 1;
            QTest::newRow(b + " D pending") << backend << "D" << true << "0" << 100;
            QTest::newRow(b + " from 0002") << backend << "All" << false << "0002" << 100;
            QTest::newRow(b + " hostile") << backend << "All" << false << "x' OR '1'='1" << 0;
            QTest::newRow(b + " hostile category") << backend << "x' OR '1'='1" << false << "0" << 0;
        }
    }
    void filters()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, category);
        QFETCH(bool, pending);
        QFETCH(QString, from);
        QFETCH(int, lines);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        rows();
        QCOMPARE(details(report(category, pending, from)), lines);
    }

    // Pending only lists exactly the lines of the whole list that are still owed (a balance above
    // nothing) and the discs still out, whatever the rows that settle each charge, also a charge whose
    // rows hold no paid figure.
    void pendingOnlyIsWhatTheWholeListShowsOwed_data() { TestDatabase::addBackendRows(); }
    void pendingOnlyIsWhatTheWholeListShowsOwed()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        rows();
        itemsSettledInParts();
        itemWithoutFigures();
        QStringList owed;
        for (const QString& line : detailLines(report(QStringLiteral("All"), false))) {
            if (line.endsWith(QStringLiteral("***")) ||
                line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last().toDouble() > 0)
                owed << line;
        }
        const QStringList pending = detailLines(report(QStringLiteral("All"), true));
        QCOMPARE(pending, owed);
        for (const char* doc : {"3 ", "23 ", "24 ", "25 ", "27 "})
            QVERIFY2(
                !pending
                     .filter(QRegularExpression(QStringLiteral("^") + QLatin1String(doc) + " +[DV]\\d{4} "))
                     .isEmpty(),
                doc);
        for (const char* doc : {"1 ", "21 ", "22 ", "26 "})
            QVERIFY2(
                pending.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(doc) + " +[DV]\\d{4} "))
                    .isEmpty(),
                doc);
    }

    // What is still owed is found from the ledger rows that leave a charge open, not by summing every
    // item of every loan.
    void pendingOnlyStartsFromTheOpenCharges()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        rows();
        const PendingListReport report(f->db(), {march(1, 10), QStringLiteral("0"),
                                                 QStringLiteral("ZZZZZZZZ"), QStringLiteral("All"), true});
        const QStringList steps = queryPlan(f->db(), report.statement(), report.params());
        // The charged items are the part after the discs still out.
        const QStringList returned = steps.mid(steps.lastIndexOf(QStringLiteral("UNION USING TEMP B-TREE")));
        QVERIFY2(returned.size() > 1, qPrintable(steps.join(QLatin1Char('\n'))));
        QVERIFY2(!returned
                      .filter(QRegularExpression(QStringLiteral(
                          "^(SCAN|SEARCH) RECDETL USING COVERING INDEX IX_RECDETL_OPENCHARGE")))
                      .isEmpty(),
                 qPrintable(steps.join(QLatin1Char('\n'))));
        QVERIFY2(returned.filter(QStringLiteral("SCAN CIRCULATE")).isEmpty() &&
                     returned.filter(QStringLiteral("CIRCULATE USING INDEX IX_CIRCULATE_FDOI")).isEmpty(),
                 qPrintable(steps.join(QLatin1Char('\n'))));
    }

    // On the embedded database a range that holds every member reads the returned loans by issue date, in
    // the order they lie on the disc, each with its ledger rows by its document; a narrower range reads
    // its members' loans by member. Neither leads with the ledger in member order.
    void readsLoansFirst_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("loansRead");
        QTest::newRow("every member") << "0"
                                      << "SEARCH CIRCULATE USING INDEX IX_CIRCULATE_FDOI (FDOI>? AND FDOI<?)";
        QTest::newRow("a range of members")
            << "0002"
            << "SEARCH CIRCULATE USING INDEX IX_CIRCULATE_FCUSTCODE (FCUSTCODE>? AND FCUSTCODE<?)";
    }
    void readsLoansFirst()
    {
        QFETCH(QString, from);
        QFETCH(QString, loansRead);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        rows();
        const PendingListReport report(
            f->db(), {march(1, 10), from, QStringLiteral("ZZZZZZZZ"), QStringLiteral("All"), false});
        const QStringList steps = queryPlan(f->db(), report.statement(), report.params());
        // The returned loans are the last part of the statement.
        const QStringList returned = steps.mid(steps.lastIndexOf(QStringLiteral("UNION ALL")));
        QVERIFY2(returned.size() > 2, qPrintable(steps.join(QLatin1Char('\n'))));
        QCOMPARE(returned.at(1), loansRead);
        QCOMPARE(returned.at(2), QStringLiteral("SEARCH RECDETL USING INDEX IX_RECDETL_FDOCNO (FDOCNO=?)"));
    }
    // On the server the join of the returned loans to their ledger rows is estimated near its size (every
    // loan here has one row), not at a row or two from its four equal columns taken as chance, and no
    // loop is nested over it: a disc, member and language lookup for each of millions of lines.
    void serverEstimatesTheLedgerJoinNearItsSize()
    {
        if (!TestDatabase::availableBackends().contains(Backend::Postgres))
            QSKIP("no PostgreSQL server for the tests");
        f = std::make_unique<ScreenFixture>(Backend::Postgres);
        masters(*f);
        const int loans = 600;
        f->exec(
            QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) SELECT 'M' || lpad(i::text, 3, '0'), "
                           "'Member ' || i FROM generate_series(1, 40) i"));
        f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE) SELECT "
                               "'Q' || lpad(i::text, "
                               "4, '0'), 'D', 'Disc ' || i, (SELECT MIN(FLANGCODE) FROM MASLANG) FROM "
                               "generate_series(1, 60) i"));
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                           "FFINE) SELECT (1000 + i / 2)::text, 'M' || lpad((1 + (i / 2) % 40)::text, 3, "
                           "'0'), 'D', 'Q' || lpad((1 + i % 60)::text, 4, '0'), '2024-03-02', "
                           "'2024-03-03', 10 FROM generate_series(0, %1) i")
                .arg(loans - 1));
        f->exec(QStringLiteral(
            "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
            "FENTMODE, FAMOUNT, FPAYABLE, FPAID, FDISCOUNT) SELECT FDOCNO, FDOR, FDOCNO, "
            "FCUSTCODE, FMEDIATYPE, FMEDIACODE, 'D', 10, 10, 5, 0 FROM CIRCULATE"));
        f->exec(QStringLiteral("ANALYZE"));
        const PendingListReport report(f->db(), {march(1, 10), QStringLiteral("0"),
                                                 QStringLiteral("ZZZZZZZZ"), QStringLiteral("All"), false});
        QList<QPair<QJsonObject, QStringList>> joins;
        findLedgerJoins(serverPlan(f->db(), report.statement(), report.params()), {}, joins);
        QVERIFY(!joins.isEmpty());
        const auto largest = std::max_element(joins.cbegin(), joins.cend(), [](const auto& a, const auto& b) {
            return a.first.value(QStringLiteral("Plan Rows")).toDouble() <
                   b.first.value(QStringLiteral("Plan Rows")).toDouble();
        });
        const double estimate = largest->first.value(QStringLiteral("Plan Rows")).toDouble();
        QVERIFY2(estimate >= loans / 2 && estimate <= loans * 2, qPrintable(QString::number(estimate)));
        QVERIFY2(!largest->second.contains(QStringLiteral("Nested Loop")) &&
                     largest->first.value(QStringLiteral("Node Type")).toString() !=
                         QLatin1String("Nested Loop"),
                 qPrintable(largest->second.join(QStringLiteral(" > "))));
    }
};

QTEST_MAIN(tst_pendinglist)
#include "tst_pendinglist.moc"
