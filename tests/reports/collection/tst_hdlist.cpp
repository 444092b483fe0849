// The home-delivery collections window and report on both backends.

#include "CollectionFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "ReportText.h"
#include "homedelivery/HDLIST.h"
#include "homedelivery/HomeDeliveryReport.h"

#include <QRegularExpression>

#include <QComboBox>

using namespace CollectionFixture;

// Checks the same delivery report from two sides: written directly by HomeDeliveryReport and
// compared with a stored golden, then asked for through the boxes and keys of HDLIST. start()
// builds the fixture, inserts the masters and opens the window, and has to succeed before
// goldenRows() adds issues and ledger lines through f. Both tests run on those rows, so a receipt
// added or changed there also alters the golden and the expected count of 44 lines.
class tst_hdlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Does not own the window: the pointer turns null by itself once the window is deleted.
    QPointer<HDLIST> w;

    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<HDLIST>(QStringLiteral("N36"), [](QWidget* parent) { return new HDLIST(parent); });
        return w != nullptr;
    }

    // A disc delivered by an employee, returned on a receipt (a "D" line).
    void deliveredAndPaid(const QString& recNo, int day, const QString& doc, const QString& cust,
                          const QString& code, const QString& employee, qint64 payable, qint64 paid,
                          qint64 discount)
    {
        const QString type = code.left(1) == QLatin1String("V") ? QStringLiteral("V") : QStringLiteral("D");
        // The parameter day hides the fixture's function of that name, hence the qualified calls.
        // The issue is dated day 1, before the receipts, which fall on day 2 or later.
        issue(*f, doc, cust, type, code, employee, CollectionFixture::day(1));
        ledger(*f,
               {recNo, CollectionFixture::day(day), doc, cust, type, code, "D",
                QVariant::fromValue(Money::fromPaise(payable)), QVariant::fromValue(Money::fromPaise(paid)),
                QVariant::fromValue(Money::fromPaise(discount)), "ADMIN"});
    }

    // Receipts 1 to 6 with two of E1's discs each, the seventh with thirty (it breaks the page), the
    // eighth split between E1 and E2, a later balance collection on a disc of the first receipt, and an
    // advance, which no issue row matches.
    void goldenRows()
    {
        for (int i = 1; i <= 30; ++i)
            insert(*f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
                   {QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')), "D", "HI",
                    QStringLiteral("Home title #%1, extended cut").arg(i)});
        const QStringList members{"0001", "0002", "0003", "0004"};
        for (int r = 1; r <= 6; ++r) {
            const QString rec = QStringLiteral("%1").arg(300 + r, 5, 10, QLatin1Char('0'));
            deliveredAndPaid(rec, 2, QStringLiteral("%1").arg(r), members.at(r % 4), "D0001", "E1", 5000,
                             4000, 500);
            deliveredAndPaid(rec, 2, QStringLiteral("%1").arg(r), members.at(r % 4), "V0003", "E1", 2550,
                             2550, 0);
        }
        // Payable grows by one paisa a disc while 10.00 is paid each time, so the thirty lines
        // differ: H0001 leaves 0.01 unpaid, H0030 leaves 0.30.
        for (int i = 1; i <= 30; ++i)
            deliveredAndPaid("00307", 3, "7", "0002", QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')),
                             "E1", 1000 + i, 1000, 0);
        deliveredAndPaid("00308", 4, "8", "0003", "D0002", "E1", 7000, 7000, 0);
        deliveredAndPaid("00308", 4, "9", "0003", "D0004", "E2", 9900, 9900, 0);
        ledger(*f, {"00309", day(5), "1", "0002", "D", "D0001", "B", money("5"), money("5"), money("0"),
                    "ADMIN"});
        ledger(*f, {"00310", day(5), "XXXX", "0001", "X", "X", "A", money("0"), money("300"), money("0"),
                    "ADMIN"});
    }

    HomeDeliveryReport::Criteria criteria(const QString& category, const QString& employee) const
    {
        return {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
                category,
                employee,
                QStringLiteral("Ravi 2-wheeler")};
    }

private Q_SLOTS:
    // Qt Test calls this after each data row, so one backend's fixture is gone before the next is
    // built.
    void cleanup() { f.reset(); }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        goldenRows();
        const QString path = f->env.file(QStringLiteral("hd.prn"));
        QByteArray produced;
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                // A failed write gives empty bytes instead of whatever the file held. The result
                // is also kept outside the lambda, because the checks below read the lines of its
                // last run.
                produced = HomeDeliveryReport(f->db(), criteria("All", "E1")).write(path) ? readAll(path)
                                                                                          : QByteArray();
                return produced;
            },
            QStringLiteral("hdlist.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        const qsizetype seventh = lines.indexOf(QRegularExpression(QStringLiteral("^   7 Rec\\. No\\.: .*")));
        // indexOf gives -1 when no line matches, and the next check would then index wrongly. The
        // pattern has to match a whole line, hence its trailing wildcard.
        QVERIFY(seventh > 0);
        QCOMPARE(lines.at(seventh + 1).size(), lines.at(seventh).size() - 2);
        // 44 is 12 lines from the first six receipts, 30 from the seventh, E1's one from the
        // eighth and the balance collection. E2's line and the advance stay out.
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral(".*Total \\(44\\).*"))));
    }

    // The window: the employee list refilled with nothing chosen at every activation; with nothing
    // chosen no row matches; the chosen employee's name heads the report.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        goldenRows();
        QCOMPARE(w->cmb(1)->count(), 3);
        QCOMPARE(w->cmb(1)->currentIndex(), -1);
        QCOMPARE(w->cmb(1)->itemText(0).left(4), QStringLiteral("anil")); // names sort as ASCII after folding
        // Created before the first Ctrl+W, so the count of 1 further down also shows that the
        // request with nobody chosen opened no preview.
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->cmb(1)->setFocus();
        f->press(Qt::Key_Up); // nothing chosen: no focus move
        QCOMPARE(QApplication::focusWidget(), w->cmb(1));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        w->cmb(1)->setCurrentIndex(2);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(ReportText::centredTitle(120, "Delivered By: Ravi 2-wheeler")));
        // Called directly to stand for a new activation while an employee is still chosen; the
        // index has to fall from 2 back to -1.
        w->activated();
        QCOMPARE(w->cmb(1)->currentIndex(), -1);
    }
};

QTEST_MAIN(tst_hdlist)
#include "tst_hdlist.moc"
