// How old the catalogue's figures may be where it reads a standby: told from the standby's state, asked by
// one reader at a time and remembered between.

#include "ReplicaAge.h"

#include <QTest>

using namespace std::chrono_literals;

namespace
{

const ReplicaAge::Clock::time_point Start{};

StandbyState state(bool receiving, bool replayedAll, std::optional<qint64> sinceLastReplayed = {})
{
    return {true, receiving, replayedAll, sinceLastReplayed};
}

} // namespace

class tst_replicaage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void notAStandbyIsNeverOld();
    void inStepThenLosingItsServer();
    void aReceiverSeenOnceIsNoProofOfStep();
    void behindWhenTheCatalogueStarts();
    void askedByOneReaderAtATime();
};

void tst_replicaage::notAStandbyIsNeverOld()
{
    ReplicaAge age;
    QVERIFY(age.due(Start));
    age.tell(StandbyState{}, Start);
    QVERIFY(!age.age(Start + 1h));
}

// In step (receiving, all replayed) at two looks in a row: the figures are the shop's. Its server lost,
// they are as old as the time since it was last seen in step, said once that is more than a few seconds.
void tst_replicaage::inStepThenLosingItsServer()
{
    ReplicaAge age;
    age.tell(state(true, true, 3600), Start); // an idle shop: its last change an hour ago
    QVERIFY(!age.age(Start + 500ms));
    age.tell(state(true, true, 3601), Start + 1s);
    QVERIFY(!age.age(Start + 2s));
    age.tell(state(false, true, 3602), Start + 2s);
    QVERIFY(!age.age(Start + 5s));
    QCOMPARE(age.age(Start + 7s), std::optional(6s));
    QCOMPARE(age.age(Start + 301s), std::optional(300s));
    // Behind its server: received more than it replayed.
    age.tell(state(true, true), Start + 400s);
    age.tell(state(true, true), Start + 401s);
    age.tell(state(true, false), Start + 402s);
    QVERIFY(!age.age(Start + 403s));
    QCOMPARE(age.age(Start + 411s), std::optional(10s));
}

// A receiver may run for a moment while it tries to reach a server that is gone: seen once, it proves
// nothing.
void tst_replicaage::aReceiverSeenOnceIsNoProofOfStep()
{
    ReplicaAge age;
    age.tell(state(true, true), Start);
    age.tell(state(true, true), Start + 1s);
    age.tell(state(false, true), Start + 2s);
    age.tell(state(true, true), Start + 10s);
    QCOMPARE(age.age(Start + 10s), std::optional(9s));
    age.tell(state(false, true), Start + 11s);
    age.tell(state(true, true), Start + 20s);
    QCOMPARE(age.age(Start + 20s), std::optional(19s));
    age.tell(state(true, true), Start + 21s);
    QVERIFY(!age.age(Start + 21s));
}

// A catalogue started while its standby is cut off: as old as the last change the standby replayed, at
// least.
void tst_replicaage::behindWhenTheCatalogueStarts()
{
    ReplicaAge age;
    age.tell(state(false, true, 120), Start);
    QCOMPARE(age.age(Start + 1s), std::optional(121s));
    ReplicaAge never;
    never.tell(state(false, true), Start);
    QVERIFY(!never.age(Start + 1h));
}

void tst_replicaage::askedByOneReaderAtATime()
{
    ReplicaAge age;
    QVERIFY(age.due(Start));
    QVERIFY(!age.due(Start + 2s)); // the first is still asking
    age.untold();
    QVERIFY(age.due(Start + 2s));
    age.tell(state(true, true), Start + 2s);
    QVERIFY(!age.due(Start + 2500ms));
    QVERIFY(age.due(Start + 3s));
}

QTEST_APPLESS_MAIN(tst_replicaage)
#include "tst_replicaage.moc"
