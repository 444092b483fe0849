// One table of filter cases for the three collection reports: each case must give the same rows on every
// backend, with every criterion bound (apostrophes and quotes in a code are searched literally).

#include "CollectionFixture.h"

#include "daily/DailyCollectionReport.h"
#include "homedelivery/HomeDeliveryReport.h"
#include "mediawise/MediawiseProfitReport.h"

using namespace CollectionFixture;

namespace
{

// Builds a small ledger for each data row, runs one report's SQL statement straight on the
// database and compares the receipts and media codes it yields. A data row names the backend, the
// report, a category and up to two codes; their meaning depends on the report, the first code
// being an employee for home delivery and the start of the media range for mediawise. Nothing is
// printed, so a failure here points at the statement or its parameters and not at the page layout.
enum class Report { Daily, HomeDelivery, Mediawise };

// The same period as text and as dates. It ends on the 10th, so ledger rows of the 10th must be
// found and the row of the 11th must not.
const ReportDates March{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)};

} // namespace

// QtTest runs filters() once for each row that filters_data() adds, and the expected lists there
// are worked out by hand from the rows in fixture(). A change to one of those ledger rows
// therefore has to be carried into each list it touches.
class tst_collectionfilters : public QObject
{
    Q_OBJECT

    void fixture(ScreenFixture& f)
    {
        masters(f);
        // The code holds an apostrophe, so a statement that pasted it between quotes would break
        // or match nothing.
        insert(f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
               {"O'BRIEN", "D", "HI", "Quote"});
        struct Row {
            const char* rec;
            int day;
            const char* doc;
            const char* cust;
            const char* type;
            const char* code;
            const char* mode;
            const char* employee; // of its new issue row; none for an advance or a later balance collection
        };
        // Receipt 00001 covers two discs with different employees, which separates filtering by
        // row from filtering by receipt. Receipt 00005 falls on the 11th, so D0004 appears in no
        // expected list. Receipt 00006 is a later payment on document 1.
        const QList<Row> rows{{"00001", 1, "1", "0001", "D", "D0001", "D", "E1"},
                              {"00001", 1, "1", "0001", "V", "V0003", "D", "E2"},
                              {"00002", 2, "2", "0002", "D", "D0002", "D", "D"},
                              {"00003", 3, "XXXX", "0003", "X", "X", "A", nullptr},
                              {"00004", 10, "3", "0004", "D", "O'BRIEN", "D", "E1"},
                              {"00005", 11, "4", "0001", "D", "D0004", "D", "E1"},
                              {"00006", 10, "1", "0001", "D", "D0001", "B", nullptr}};
        for (const Row& r : rows) {
            if (r.employee)
                issue(f, r.doc, r.cust, r.type, r.code, r.employee, day(1));
            // Amounts are equal in every row, so only keys, dates and modes can decide what a
            // filter returns.
            ledger(f, {r.rec, day(r.day), r.doc, r.cust, r.type, r.code, r.mode, money("10"), money("4"),
                       money("0"), "ADMIN"});
        }
    }

    // The receipts and media codes a report's statement gives, in its order.
    static QStringList rowsOf(Connection& db, const QString& sql, const QVariantList& params,
                              const char* codeColumn)
    {
        QStringList found;
        RowStream rows = db.stream(sql, params);
        // The receipt column is optional: with it an entry reads "00001/D0001", without it just
        // "D0001".
        const int code = rows.fieldIndex(QString::fromLatin1(codeColumn));
        const int rec = rows.fieldIndex(QStringLiteral("FRECNO"));
        while (rows.next())
            found << (rec >= 0 ? rows.text(rec) + QLatin1Char('/') : QString()) + rows.text(code);
        return found;
    }

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("code1");
        QTest::addColumn<QString>("code2");
        QTest::addColumn<QStringList>("expected");
        for (Backend b : TestDatabase::availableBackends()) {
            // The backend name leads each row's name, so the same case can be told apart between
            // databases.
            const QString n = QString::fromLatin1(TestDatabase::backendName(b)) + QLatin1Char(' ');
            auto row = [&](const char* name, Report report, const char* category, const char* code1,
                           const char* code2, const QStringList& expected) {
                QTest::newRow(qPrintable(n + QLatin1String(name)))
                    << b << int(report) << QString::fromUtf8(category) << QString::fromUtf8(code1)
                    << QString::fromUtf8(code2) << expected;
            };
            row("daily, All", Report::Daily, "All", "", "",
                {"00001/D0001", "00001/V0003", "00002/D0002", "00003/X", "00004/O'BRIEN", "00006/D0001"});
            row("daily, one category", Report::Daily, "D", "", "",
                {"00001/D0001", "00002/D0002", "00004/O'BRIEN", "00006/D0001"});
            row("daily, advances", Report::Daily, "x", "", "", {"00003/X"});
            // Pasted into the SQL, this text would close the literal and add a condition that is
            // true for every row. Bound as a value it equals no category, hence the empty list.
            row("daily, a quote as category", Report::Daily, "x' OR '1'='1", "", "", {});
            // Receipt 00006 has no issue row of its own; it belongs to E1 through the issue of
            // D0001 on document 1.
            row("home delivery, E1, All", Report::HomeDelivery, "All", "E1", "",
                {"00001/D0001", "00004/O'BRIEN", "00006/D0001"});
            row("home delivery, E1, VCD", Report::HomeDelivery, "V", "E1", "", {});
            row("home delivery, E2", Report::HomeDelivery, "All", "E2", "", {"00001/V0003"});
            row("home delivery, the counter", Report::HomeDelivery, "All", "D", "", {"00002/D0002"});
            row("home delivery, a quote", Report::HomeDelivery, "All", "x' OR '1'='1", "", {});
            // D0001 has two ledger rows in the period, receipts 00001 and 00006, yet is expected
            // once. The advance's code X lies inside the range but is not expected.
            row("mediawise, whole range", Report::Mediawise, "All", "0000000", "ZZZZZZZ",
                {"D0001", "D0002", "O'BRIEN", "V0003"});
            row("mediawise, DVD", Report::Mediawise, "D", "0000000", "ZZZZZZZ",
                {"D0001", "D0002", "O'BRIEN"});
            // Both ends of the range count: D0001 falls below it and V0003 above.
            row("mediawise, part of the range", Report::Mediawise, "All", "D0002", "O'BRIEN",
                {"D0002", "O'BRIEN"});
            row("mediawise, O'BRIEN alone", Report::Mediawise, "All", "O'BRIEN", "O'BRIEN", {"O'BRIEN"});
            row("mediawise, a quote", Report::Mediawise, "All", "x' OR '1'='1", "x' OR '1'='1", {});
            row("mediawise, small letters", Report::Mediawise, "d", "d0001", "d0002", {"D0001", "D0002"});
        }
    }
    void filters()
    {
        QFETCH(Backend, backend);
        QFETCH(int, report);
        QFETCH(QString, category);
        QFETCH(QString, code1);
        QFETCH(QString, code2);
        QFETCH(QStringList, expected);
        ScreenFixture f(backend);
        fixture(f);
        QStringList found;
        switch (Report(report)) {
        case Report::Daily: {
            const DailyCollectionReport r(f.db(), {March, category});
            found = rowsOf(f.db(), r.statement(), r.params(), "FMEDIACODE");
            break;
        }
        case Report::HomeDelivery: {
            const HomeDeliveryReport r(f.db(), {March, category, code1, QString()});
            found = rowsOf(f.db(), r.statement(), r.params(), "FMEDIACODE");
            break;
        }
        case Report::Mediawise: {
            const MediawiseProfitReport r(f.db(), {March, category, code1, code2, true});
            found = rowsOf(f.db(), r.statement(), r.params(), "FMEDIACODE");
            // Sorted because the expected lists are in code order; the row order of this statement
            // is thus not tested, while the other two reports are compared in the order their
            // statements give.
            found.sort();
            break;
        }
        }
        QCOMPARE(found, expected);
    }
};

QTEST_MAIN(tst_collectionfilters)
#include "tst_collectionfilters.moc"
