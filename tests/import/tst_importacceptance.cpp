// A shop built from four files alone (discs, members, what each member owes, discs out), on both
// backends: its balance list, pending list and member ledger show every member's balance and every disc out
// exactly as the files hold them, to the paisa; the member's balance adds the rent of his discs out; and the
// Return window takes an imported loan back with its rent by the day.

#include "ConfirmUserStub.h"
#include "ImportShop.h"

#include "OutstandingBalance.h"
#include "RETURN1.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "balance/BalanceListReport.h"
#include "ledger/MemberLedgerReport.h"
#include "pending/PendingListReport.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

using namespace ImportShop;

namespace
{

// Balances per member as the file holds them: several rows for some members, fractions that add up to
// a round figure only when counted in paise.
const QList<QStringList> BalanceRows{{"0001", "250.35", "01/02/2024"}, {"0001", "#0.1", "03/02/2024"},
                                     {"0001", "0.2", "04/02/2024"},    {"0002", "1,200", "01/01/2024"},
                                     {"0004", "#99.99", "28/02/2024"}, {"0005", "0.01", "29/02/2024"}};
const QMap<QString, qint64> OwedPaise{{"0001", 25065}, {"0002", 120000}, {"0004", 9999}, {"0005", 1}};

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

Money amountOf(const QString& text)
{
    return Money::parse(text.trimmed()).value_or(Money::fromPaise(-1));
}

} // namespace

class tst_importacceptance : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    QDate today; // the server's: the Return window's receipt carries it

    QString day(int daysBefore) const { return today.addDays(-daysBefore).toString("dd/MM/yyyy"); }

    // The shop: its code tables only, then the four files.
    void build(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        today =
            SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow())).date();
        f->env.setNow(QDateTime(today, QTime(10, 30)));
        masters(*f);
        const ImportTable discs = table({"Movie Id.", "Media Type", "Movie Name", "Language"},
                                        {{"DK00001", "DVD", "Sholay", "Hindi"},
                                         {"DK00002", "DVD", "Alien", "English"},
                                         {"DK00003", "D", "Roja", "HI"},
                                         {"VK00001", "VCD", "Anand", "EN"},
                                         {"VK00002", "V", "Guide", "EN"}});
        const ImportTable members =
            table({"Customer Id.", "Customer Name", "Membership for"}, {{"0001", "Asha", "D,V"},
                                                                        {"0002", "Ravi", "D"},
                                                                        {"0003", "Bala", "V"},
                                                                        {"0004", "Chitra", "D"},
                                                                        {"0005", "Dev", "D"},
                                                                        {"0006", "Esha", "D"}});
        QList<QStringList> balanceRows = BalanceRows;
        const ImportTable balances = table({"Customer Id.", "Amount", "Date"}, balanceRows);
        const ImportTable loans = table({"Customer Id.", "Movie Id.", "Issued Date", "Rent / Day"},
                                        {{"0001", "DK00001", day(3), ""},     // the shop's rate: 15 a day
                                         {"0001", "VK00001", day(3), "#2.5"}, // the file's own
                                         {"0003", "VK00002", day(0), ""},     // today: one day at 5
                                         {"0006", "DK00002", day(10), "12.5"}});
        for (const auto& [kind, file] :
             {std::pair{ImportKind::Discs, discs}, std::pair{ImportKind::Members, members},
              std::pair{ImportKind::Balances, balances}, std::pair{ImportKind::Loans, loans}}) {
            const ImportOutcome outcome = store(*f, kind, file);
            QVERIFY2(outcome.stored, qPrintable(ImportKinds::caption(kind)));
            QCOMPARE(outcome.check.refusedRowCount, 0);
        }
    }

    ReportDates everyDay() const
    {
        const QDate from(2023, 1, 1);
        return {from.toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"), from, today};
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        confirm.reset();
    }

    void reportsShowTheFiles_data() { TestDatabase::addBackendRows(); }
    void reportsShowTheFiles()
    {
        QFETCH(Backend, backend);
        build(backend);
        if (QTest::currentTestFailed())
            return;

        // The balance list's summary: one line per member who owes, his balance to the paisa.
        const QString summary = f->env.file("summary.prn");
        QVERIFY(BalanceListReport(
                    f->db(), {everyDay(), "All", "0", "ZZZZZZZZ", false, BalanceCriteria::Type::All}, "All")
                    .writeSummary(summary));
        QMap<QString, qint64> listed;
        static const QRegularExpression memberLine(QStringLiteral("^(\\d{4}) "));
        for (const QString& line : lines(summary)) {
            if (memberLine.match(line).hasMatch())
                listed.insert(line.left(5).trimmed(), amountOf(line.mid(69, 8)).paise());
        }
        QCOMPARE(listed, OwedPaise);

        // The pending list: each member's total balance, and every disc out ("***") under its member.
        const QString pending = f->env.file("pending.prn");
        QVERIFY(PendingListReport(f->db(), {everyDay(), "0", "ZZZZZZZZ", "All", false}).write(pending));
        QMap<QString, qint64> totals;
        QMap<QString, QStringList> out;
        QString member;
        static const QRegularExpression heading(QStringLiteral("^ ?\\d+ (\\S+) - "));
        for (const QString& line : lines(pending)) {
            const QRegularExpressionMatch m = heading.match(line);
            if (m.hasMatch())
                member = m.captured(1);
            else if (line.endsWith(QLatin1String("  ***")))
                out[member] << line.mid(7, 7).trimmed();
            else if (line.mid(61, 5) == QLatin1String("Total"))
                totals.insert(member, amountOf(line.mid(103, 8)).paise());
        }
        QMap<QString, qint64> owedOrOut = OwedPaise;
        owedOrOut.insert("0003", 0); // discs out, nothing owed
        owedOrOut.insert("0006", 0);
        QCOMPARE(totals, owedOrOut);
        QCOMPARE(out, (QMap<QString, QStringList>{
                          {"0001", {"DK00001", "VK00001"}}, {"0003", {"VK00002"}}, {"0006", {"DK00002"}}}));

        // The member ledger starts at the opening balances: each member who owes has his section, whose
        // opening balance is what he owes, as a sum due (less than nothing).
        const QString ledger = f->env.file("ledger.prn");
        QVERIFY(MemberLedgerReport(f->db(), {everyDay(), "0", "ZZZZZZZZ"}).write(ledger));
        QMap<QString, qint64> opening;
        static const QRegularExpression customer(QStringLiteral("Customer : (\\S+) - "));
        for (const QString& line : lines(ledger)) {
            const QRegularExpressionMatch m = customer.match(line);
            if (m.hasMatch())
                member = m.captured(1);
            else if (line.startsWith(QLatin1String("Opening Bal.: ")))
                opening.insert(member, -amountOf(line.mid(14)).paise());
        }
        QCOMPARE(opening, OwedPaise);

        // The member's balance: what he owes and the rent his discs out have run up to today.
        QCOMPARE(OutstandingBalance(f->db(), "0001"), Money::fromPaise(25065 + 3 * 1500 + 3 * 250));
        QCOMPARE(OutstandingBalance(f->db(), "0002"), Money::fromPaise(120000));
        QCOMPARE(OutstandingBalance(f->db(), "0003"), Money::fromPaise(500));
        QCOMPARE(OutstandingBalance(f->db(), "0006"), Money::fromPaise(10 * 1250));
    }

    // The Return window takes Asha's imported DVD back: three days at the shop's 15 a day; its other disc
    // stays out with her.
    void returnTakesAnImportedLoanBack_data() { TestDatabase::addBackendRows(); }
    void returnTakesAnImportedLoanBack()
    {
        QFETCH(Backend, backend);
        build(backend);
        if (QTest::currentTestFailed())
            return;
        confirm = std::make_unique<ConfirmUserStub>();
        QVERIFY(f->showMainWindow());
        registerReturnScreens();
        RETURN1* w = f->open<RETURN1>(QStringLiteral("N22"));
        QVERIFY(w);
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        f->type("0001");
        f->press(Qt::Key_Return);
        // The old balance is what she owed and the rent run up; her two discs are listed.
        QCOMPARE(w->text(10)->text(), Money::fromPaise(25065 + 4500 + 750).plainText());
        SpreadGrid* grid = w->grid();
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 1), QString("DK00001"));
        QCOMPARE(grid->text(RETURN1::MediaCodeColumn, 2), QString("VK00001"));
        QCOMPARE(grid->text(RETURN1::AmountColumn, 1), QString("45"));
        f->press(Qt::Key_Space); // "Rec?" of the first line
        confirm->confirmAs("ADMIN");
        f->env.clearMessages();
        f->press(Qt::Key_F6);
        QVERIFY2(!f->scalar("SELECT FDOR FROM CIRCULATE WHERE FMEDIACODE = 'DK00001'").isNull(),
                 qPrintable(f->env.messageTexts().join(" / ")));
        QCOMPARE(Money::fromVariant(f->scalar("SELECT FFINE FROM CIRCULATE WHERE FMEDIACODE = 'DK00001'")),
                 Money::fromPaise(4500));
        QCOMPARE(f->scalar("SELECT FDAYS FROM CIRCULATE WHERE FMEDIACODE = 'DK00001'").toInt(), 3);
        QVERIFY(f->scalar("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK00001'").isNull());
        QCOMPARE(f->scalar("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'VK00001'").toString(),
                 QString("0001"));
        QCOMPARE(Money::fromVariant(f->scalar("SELECT FAMOUNT FROM RECDETL WHERE FMEDIACODE = 'DK00001'")),
                 Money::fromPaise(4500));
        // Nothing paid at the counter: she owes what she did, the DVD's rent now a charge, the VCD's running.
        QCOMPARE(OutstandingBalance(f->db(), "0001"), Money::fromPaise(25065 + 4500 + 750));
    }
};

QTEST_MAIN(tst_importacceptance)
#include "tst_importacceptance.moc"
