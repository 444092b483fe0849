// Two counters at once on one database (PostgreSQL, and one SQLite file): the first counter's save holds
// its transaction open while the second's starts, so the second waits for the lock and then sees what the
// first committed. Reserving the last place a member may hold: one of the two is refused. Two members
// reserving one title: both wait, in the order the saves committed. Two copies returned at once: each goes
// to a different member in queue order, and each member hears of it once.

#include "ReservationShop.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>

using namespace ReservationShop;

namespace
{

const QDate Today(2024, 3, 15);

// Runs `first` on a connection of its own in another thread: its save, then a signal, then a pause with
// the transaction still open, then the commit. `second` runs here once the first has saved; it must wait
// for the first's lock. Returns what the first thread's save answered.
template <typename Result>
Result firstHoldsTheLock(const ConnectionSettings& settings, const std::function<Result(Transaction&)>& first,
                         const std::function<void()>& second)
{
    std::atomic<bool> saved{false};
    std::atomic<bool> failed{false};
    Result result{};
    QThread* thread = QThread::create([&] {
        try {
            auto own = Connection::open(settings);
            Transaction t(*own);
            result = first(t);
            saved = true;
            QThread::msleep(400);
            t.commit();
        } catch (const std::exception& e) {
            qWarning("first counter: %s", e.what());
            failed = true;
            saved = true;
        }
    });
    thread->start();
    while (!saved)
        QThread::msleep(5);
    second();
    thread->wait();
    delete thread;
    if (failed)
        qFatal("the first counter failed");
    return result;
}

ReturnLine lineOf(const char* mediaCode)
{
    ReturnLine line;
    line.docNo = QStringLiteral("00005");
    line.mediaType = QStringLiteral("D");
    line.mediaCode = QString::fromLatin1(mediaCode);
    line.returning = true;
    return line;
}

} // namespace

class tst_reservationcounters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lastPlaceOfAMember_data() { TestDatabase::addBackendRows(); }
    void lastPlaceOfAMember()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = ReservationShop::open(backend, env.folder());
        db->execute("UPDATE CONTROL SET FRESLIMIT = 2");
        QVERIFY(reserve(*db, request(1, OldTitle, "D", "DO2"), Today).verdict.allowed());

        ReservationRules::Reserved late;
        const ReservationRules::Reserved early = firstHoldsTheLock<ReservationRules::Reserved>(
            db->settings(),
            [](Transaction& t) { return ReservationRules(t, Today).reserve(request(1), "FIRST"); },
            [&] { late = reserve(*db, request(1, Title, "V"), Today); });

        QVERIFY(early.verdict.allowed());
        QCOMPARE(late.verdict.kind, ReservationVerdict::Kind::LimitReached);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM RESERVE WHERE FCUSTCODE = '0001'").toInt(), 2);
    }

    void twoMembersQueueInCommitOrder_data() { TestDatabase::addBackendRows(); }
    void twoMembersQueueInCommitOrder()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = ReservationShop::open(backend, env.folder());
        ReservationRules::Reserved late;
        const ReservationRules::Reserved early = firstHoldsTheLock<ReservationRules::Reserved>(
            db->settings(),
            [](Transaction& t) { return ReservationRules(t, Today).reserve(request(2), "FIRST"); },
            [&] { late = reserve(*db, request(3), Today); });
        QCOMPARE(early.number, 1);
        QCOMPARE(early.place, 1);
        QCOMPARE(late.number, 2);
        QCOMPARE(late.place, 2);
        QCOMPARE(reservations(*db), QStringList({"1:0002:W:", "2:0003:W:"}));
    }

    void twoCopiesReturnedAtOnce_data() { TestDatabase::addBackendRows(); }
    void twoCopiesReturnedAtOnce()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = ReservationShop::open(backend, env.folder());
        for (int member = 1; member <= 3; ++member)
            QVERIFY(reserve(*db, request(member), Today).verdict.allowed());

        ReturnReceiptSave::Outcome second;
        const ReturnReceiptSave::Outcome first = firstHoldsTheLock<ReturnReceiptSave::Outcome>(
            db->settings(),
            [](Transaction& t) {
                return ReturnReceiptSave::add(t, {QString(), Today, "0006", "FIRST"}, {lineOf("DN1")});
            },
            [&] {
                Transaction t(*db);
                second = ReturnReceiptSave::add(t, {QString(), Today, "0006", "SECOND"}, {lineOf("DN2")});
                t.commit();
            });

        QCOMPARE(first.setAside.size(), 1);
        QCOMPARE(second.setAside.size(), 1);
        QCOMPARE(first.setAside[0].custCode, QStringLiteral("0001"));
        QCOMPARE(second.setAside[0].custCode, QStringLiteral("0002"));
        QCOMPARE(reservations(*db), QStringList({"1:0001:R:DN1", "2:0002:R:DN2", "3:0003:W:"}));
        QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002"}));
        QCOMPARE(first.receiptNo, QStringLiteral("00042"));
        QCOMPARE(second.receiptNo, QStringLiteral("00043"));
    }

    // Two counters starting on the day after a member's last day to collect: the disc passes on once.
    void twoCountersExpireOnce_data() { TestDatabase::addBackendRows(); }
    void twoCountersExpireOnce()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = ReservationShop::open(backend, env.folder());
        for (int member = 1; member <= 3; ++member)
            QVERIFY(reserve(*db, request(member), Today).verdict.allowed());
        QCOMPARE(returnDisc(*db, "DN1", Today).setAside.value(0).custCode, QStringLiteral("0001"));
        const QDate dayAfter = Today.addDays(4);

        QList<PassedOn> late;
        const QList<PassedOn> early = firstHoldsTheLock<QList<PassedOn>>(
            db->settings(), [&](Transaction& t) { return ReservationRules(t, dayAfter).expire(); },
            [&] { late = expire(*db, dayAfter); });
        QCOMPARE(early.size(), 1);
        QCOMPARE(early[0].next->custCode, QStringLiteral("0002"));
        QVERIFY(late.isEmpty());
        QCOMPARE(reservations(*db), QStringList({"1:0001:E:DN1", "2:0002:R:DN1", "3:0003:W:"}));
        QCOMPARE(messagedMembers(*db), QStringList({"0001", "0002"}));
    }
};

QTEST_MAIN(tst_reservationcounters)
#include "tst_reservationcounters.moc"
