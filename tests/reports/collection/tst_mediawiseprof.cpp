// The amounts-per-media window and report on both backends.

#include "CollectionFixture.h"
#include "PreviewRecorder.h"
#include "QueryPlan.h"

#include "DateBox.h"
#include "ReportText.h"
#include "mediawise/MEDIAWISEPROF.h"
#include "mediawise/MediawiseProfitReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace CollectionFixture;

// Feeds ledger lines to MediawiseProfitReport and compares the printed bytes with goldens, looks
// at how the embedded database plans the statement, and drives MEDIAWISEPROF by keyboard.
// payment() writes one ledger line, manyMembers() calls it in bulk, and run() turns criteria into
// report bytes. Each test builds its own fixture in f; where payments are made, masters() goes
// first, because a payment counts only if its member and disc are in the master tables.
class tst_mediawiseprof : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Payable equals paid and the discount is null, so a line carries a single figure. The
    // document number is the same for all lines, and the type follows the code's first letter:
    // V0003 gives V, D0001 gives D.
    void payment(const QString& recNo, int d, const QString& cust, const QString& code, qint64 paid)
    {
        const QString type = code.left(1) == QLatin1String("V") ? QStringLiteral("V") : QStringLiteral("D");
        ledger(*f, {recNo, day(d), "1", cust, type, code, "D", QVariant::fromValue(Money::fromPaise(paid)),
                    QVariant::fromValue(Money::fromPaise(paid)), QVariant(), "ADMIN"});
    }

    // Thirty more members; each of the four discs paid by every one of them: 120 member lines.
    void manyMembers()
    {
        for (int m = 10; m < 40; ++m) {
            const QString code = QStringLiteral("%1").arg(m, 4, 10, QLatin1Char('0'));
            // The name starts with m % 7, so order by name differs from order by code: 0010 is
            // "Member 3.10", while 0014 is "Member 0.14".
            insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"},
                   {code, QStringLiteral("Member %1.%2").arg(m % 7).arg(m)});
            int i = 0;
            for (const char* disc : {"D0001", "D0002", "V0003", "D0004"}) {
                ++i;
                // Receipt numbers and amounts are both unique, since i stays below 5. Member 10
                // with the first disc gets receipt 00101 and 10.51; member 39 with the fourth gets
                // 00394 and 11.99. The numbers also stay clear of receipts 00001 to 00006.
                payment(QStringLiteral("%1").arg(m * 10 + i, 5, 10, QLatin1Char('0')), 1 + m % 5, code,
                        QString::fromLatin1(disc), 1000 + m * 5 + i);
            }
        }
    }

    QByteArray run(const QString& category, const QString& from, const QString& to, bool summary)
    {
        const MediawiseProfitReport report(
            f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
                      category,
                      from,
                      to,
                      summary});
        const QString path = f->env.file(QStringLiteral("mw.prn"));
        // All runs share one path, so the file of an earlier run is removed first and cannot pass
        // for this run's output. Empty bytes therefore mean that nothing was written.
        QFile::remove(path);
        return report.write(path) ? readAll(path) : QByteArray();
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    // On the embedded database a range of media codes reads the ledger by its receipt dates, one disc by
    // its code.
    void ledgerReadByDatesOrByDisc()
    {
        // No masters or ledger lines are inserted: only the plan is examined, not any result.
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        struct Case {
            const char* from;
            const char* to;
            const char* index;
        };
        // The expected text is matched as the start of a plan step. The first case fixes both date
        // bounds; the second stops after the column name and leaves the comparison open.
        for (const Case& c : {Case{"0000000", "ZZZZZZZ", "IX_RECDETL_FRECDATE (FRECDATE>? AND FRECDATE<?)"},
                              Case{"D0002", "D0002", "IX_RECDETL_FMEDIACODE (FMEDIACODE"}}) {
            const MediawiseProfitReport report(
                f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)},
                          "All",
                          c.from,
                          c.to,
                          true});
            const QStringList steps = queryPlan(f->db(), report.statement(), report.params());
            const QString read = QStringLiteral("SEARCH RECDETL USING INDEX ") + QLatin1String(c.index);
            // One matching step is enough, as the plan may hold others; on failure the whole plan
            // is printed.
            QVERIFY2(std::any_of(steps.cbegin(), steps.cend(),
                                 [&read](const QString& step) { return step.startsWith(read); }),
                     qPrintable(steps.join(QLatin1Char('\n'))));
        }
    }

    void goldenReports_data() { TestDatabase::addBackendRows(); }
    void goldenReports()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        // One disc paid by two members on three receipts; a payment of a member no longer in MASCUST and
        // one of a disc no longer in MASMEDIA do not count; nor does an advance.
        payment("00001", 2, "0001", "D0001", 1000);
        payment("00002", 3, "0001", "D0001", 250);
        // D0001 now has 10.00 and 2.50 from member 0001 and 15.75 from member 0002, 28.25 in all.
        // The two payments of 99.00 that follow would show up plainly if they were counted.
        payment("00003", 4, "0002", "D0001", 1575);
        payment("00004", 4, "0099", "D0001", 9900);
        payment("00005", 4, "0001", "D0099", 9900);
        ledger(*f,
               {"00006", day(4), "XXXX", "0001", "X", "X", "A", money("0"), money("300"), money("0"), "A"});
        QVERIFY(sameAsGoldenWhereverMoved(
            *f, [&] { return run("All", "0000000", "ZZZZZZZ", false); },
            QStringLiteral("mediawise_onedisc.golden")));
        // Has to come after the one-disc golden, which would otherwise take in the thirty extra
        // members.
        manyMembers();
        // Detail and summary are compared within one check, so both are printed again from the
        // same rows each time it is called.
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                return sameAsGolden(run("All", "0000000", "ZZZZZZZ", false),
                                    QStringLiteral("mediawise_detail.golden")) &&
                       sameAsGolden(run("All", "0000000", "ZZZZZZZ", true),
                                    QStringLiteral("mediawise_summary.golden"));
            },
            f->env.folder()));
        QCOMPARE(run("", "0000000", "ZZZZZZZ", false), QByteArray()); // no category chosen finds nothing
        QCOMPARE(run("All", "V", "A", false), QByteArray());          // From above To finds nothing
    }

    // The window: no category after activation; the required-box message names the empty code boxes;
    // the Summary box chooses the summary.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        payment("00001", 2, "0001", "D0001", 1000);
        QVERIFY(f->showMainWindow());
        auto* w = f->open<MEDIAWISEPROF>(QStringLiteral("N39"),
                                         [](QWidget* parent) { return new MEDIAWISEPROF(parent); });
        QVERIFY(w);
        PreviewRecorder previews;
        QCOMPARE(w->cmb(0)->currentIndex(), -1);
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \r"
                             "From Movie ID.\rTo Movie ID.\r"});
        // The recorded texts are compared as a whole list, so the first message must go before the
        // next one is checked.
        f->env.clearMessages();
        // Focus has to be on the first code box here, since the typing below goes to whichever box
        // holds it.
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        // A single 0 and Return fill both boxes: the first is padded to seven characters and the
        // second gets the top of the range.
        QCOMPARE(w->text(0)->text(), QStringLiteral("0000000"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZ"));
        // The code boxes are now filled but no category is chosen, so the request passes the
        // required-box check and then finds nothing, as run() does with an empty category.
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        w->cmb(0)->setCurrentIndex(0);
        w->chk(0)->setChecked(true);
        f->press(Qt::Key_W, Qt::ControlModifier);
        // One preview in total: the two earlier requests ended in messages only.
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(ReportText::centredTitle(80, "Mediawise Profit (Summary)")));
    }
};

QTEST_MAIN(tst_mediawiseprof)
#include "tst_mediawiseprof.moc"
