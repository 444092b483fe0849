// The advance list window and report on both backends.

#include "CollectionFixture.h"
#include "PreviewRecorder.h"

#include "CollectionReportScreens.h"
#include "DateBox.h"
#include "advance/AdvanceListReport.h"
#include "advance/CUSTADVLIST.h"

#include <QLineEdit>

using namespace CollectionFixture;

class tst_custadvlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    int m_receipt = 0;

    void entry(const QString& cust, const char* mode, int d, qint64 paise)
    {
        const QVariant amount = QVariant::fromValue(Money::fromPaise(paise));
        const bool advance = QLatin1String(mode) == QLatin1String("A");
        ledger(*f, {QStringLiteral("%1").arg(++m_receipt, 5, 10, QLatin1Char('0')), day(d),
                    advance ? "XXXX" : "7", cust, advance ? "X" : "D", advance ? "X" : "D0001",
                    QString::fromLatin1(mode), amount, amount, QVariant(), "ADMIN"});
    }

    QByteArray run(const QString& from, const QString& to)
    {
        const AdvanceListReport report(
            f->db(), {{"01/03/2024", "10/03/2024", QDate(2024, 3, 1), QDate(2024, 3, 10)}, from, to});
        const QString path = f->env.file(QStringLiteral("adv.prn"));
        QFile::remove(path);
        return report.write(path) ? readAll(path) : QByteArray();
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        m_receipt = 0;
    }

    // Three advances of one member with one of another: member part on the first line only, the total ending
    // the third; returns, balance payments, other dates and codes not listed. Then long members: a page
    // break inside member 0002 and one between 0003 and 0004.
    void goldenReports_data() { TestDatabase::addBackendRows(); }
    void goldenReports()
    {
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        entry("0001", "A", 2, 50000);
        entry("0001", "A", 4, 1250);
        entry("0001", "D", 4, 9900);
        entry("0001", "B", 5, 9900);
        entry("0001", "A", 5, 123456789);
        entry("0002", "A", 3, 30000);
        entry("0002", "A", 11, 9900); // after the To date
        entry("0099", "A", 3, 9900);  // member no longer in MASCUST
        QVERIFY(sameAsGoldenWhereverMoved(
            *f, [&] { return run("0001", "0002"); }, QStringLiteral("custadvlist.golden")));
        QCOMPARE(run("0003", "0004"), QByteArray());

        for (int i = 0; i < 49; ++i)
            entry("0002", "A", 1 + i % 9, 1000 + i);
        for (int i = 0; i < 45; ++i)
            entry("0003", "A", 1 + i % 9, 2000 + i);
        entry("0004", "A", 6, 7700);
        QVERIFY(sameAsGoldenWhereverMoved(
            *f, [&] { return run("0", "ZZZZZZZZ"); }, QStringLiteral("custadvlist_pages.golden")));
    }

    // The window: the codes are required; "0" opens the range to the end; nothing found gives "No records
    // found" with the exclamation icon and the focus in the From date.
    void window()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        masters(*f);
        ledger(*f, {"00001", QDateTime(QDate(2024, 3, 15), QTime()), "XXXX", "0003", "X", "X", "A",
                    money("200"), money("200"), QVariant(), "ADMIN"});
        QVERIFY(f->showMainWindow());
        registerCollectionReportScreens();
        auto* w = f->open<CUSTADVLIST>(QStringLiteral("N3F"));
        QVERIFY(w);
        PreviewRecorder previews;
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Values of the following field(s) are missing or invalid \r"
                             "From Customer Code\rTo Customer Code\r"});
        f->env.clearMessages();
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->type(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(
            QStringLiteral("   1  0003    [Kumar] 9             00001   15/03/2024       200       200")));

        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("14/03/2024"));
        w->text(1)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(f->env.messages().first().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
    }
};

QTEST_MAIN(tst_custadvlist)
#include "tst_custadvlist.moc"
