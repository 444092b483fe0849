// The lock on a folder that one process holds at a time: a second taker, in this process or in another,
// is refused while it is held and takes it once it is let go; nothing is written into the folder.

#include "FolderLock.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace
{

// Whether another process takes the folder's lock without waiting (util-linux's flock).
bool anotherProcessTakes(const QString& folder)
{
    QProcess taker;
    taker.start(QStringLiteral("flock"), {QStringLiteral("--nonblock"), folder, QStringLiteral("true")});
    if (!taker.waitForFinished(10000))
        qFatal("flock did not end");
    return taker.exitStatus() == QProcess::NormalExit && taker.exitCode() == 0;
}

} // namespace

class tst_folderlock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondTakerRefusedUntilLetGo()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        {
            std::optional<FolderLock> first = FolderLock::tryTake(folder.path());
            QVERIFY(first && first->held());
            QVERIFY(!FolderLock::tryTake(folder.path()));
            // Moved, it is still held, once.
            FolderLock moved = std::move(*first);
            first.reset();
            QVERIFY(moved.held());
            QVERIFY(!FolderLock::tryTake(folder.path()));
        }
        const std::optional<FolderLock> again = FolderLock::tryTake(folder.path());
        QVERIFY(again && again->held());
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void anotherProcessRefusedUntilLetGo()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
            QSKIP("util-linux's flock is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(anotherProcessTakes(folder.path()));
        {
            const std::optional<FolderLock> held = FolderLock::tryTake(folder.path());
            QVERIFY(held && held->held());
            QVERIFY(!anotherProcessTakes(folder.path()));
        }
        QVERIFY(anotherProcessTakes(folder.path()));
    }

    // Another process holding it: refused here until that process ends, however it ends.
    void heldByAnotherProcessUntilItEnds()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty())
            QSKIP("util-linux's flock is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess holder;
        // The shell takes the lock on a descriptor of its own and becomes the sleep that holds it.
        holder.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\" && flock 9 && exec sleep 60"),
                      QStringLiteral("sh"), folder.path()});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(!FolderLock::tryTake(folder.path()));
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        const std::optional<FolderLock> after = FolderLock::tryTake(folder.path());
        QVERIFY(after && after->held());
    }

    void folderThatCannotBeOpenedHoldsNothing()
    {
        QTemporaryDir folder;
        const std::optional<FolderLock> lock = FolderLock::tryTake(folder.filePath(QStringLiteral("none")));
        QVERIFY(lock && !lock->held());
    }
};

QTEST_GUILESS_MAIN(tst_folderlock)
#include "tst_folderlock.moc"
