// Memory freed by the program is taken again without fresh pages from the system: a block of the size a
// short report frees at its end (the database's sort buffer) and a larger one, each freed and taken anew.

#include "FreedMemory.h"

#include <QByteArray>
#include <QTest>

#include <sys/resource.h>

namespace
{

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes a block of that size, writes every byte of it and frees it; returns the page faults that cost.
long faultsOfBlock(qsizetype size)
{
    const long before = pageFaults();
    {
        const QByteArray block(size, 'x');
    }
    return pageFaults() - before;
}

} // namespace

class tst_freedmemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FreedMemory::keepForReuse(); }

    void blockTakenAgain_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("sort buffer, 132 KiB") << qsizetype(132 * 1024);
        QTest::newRow("2 MiB") << qsizetype(2 * 1024 * 1024);
    }
    void blockTakenAgain()
    {
        QFETCH(qsizetype, size);
        faultsOfBlock(size); // the first time may take pages from the system
        const long pages = long(size / 4096);
        for (int again = 0; again < 3; ++again) {
            const long faults = faultsOfBlock(size);
            QVERIFY2(faults < pages / 8, qPrintable(QStringLiteral("%1 page faults").arg(faults)));
        }
    }
};

QTEST_GUILESS_MAIN(tst_freedmemory)
#include "tst_freedmemory.moc"
