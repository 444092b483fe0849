// A file replaced through AtomicFile: the new bytes under the real name only when all went well, readable
// by its owner only (unless other permissions are given), a link followed to its file, and never a part
// file left beside it.

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

QStringList entriesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ReadableByAll =
    OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions ModeBits =
    ReadableByAll | QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ExeOwner;

} // namespace

class tst_atomicfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesTheFileAsItWas_data()
    {
        QTest::addColumn<QFileDevice::Permissions>("earlier"); // none: no earlier file
        QTest::addColumn<QFileDevice::Permissions>("given");
        QTest::addColumn<QFileDevice::Permissions>("expected");
        QTest::newRow("a new file") << QFileDevice::Permissions() << QFileDevice::Permissions() << OwnerOnly;
        QTest::newRow("a new file, readable by all given")
            << QFileDevice::Permissions() << ReadableByAll << ReadableByAll;
        QTest::newRow("replaced, owner only") << OwnerOnly << QFileDevice::Permissions() << OwnerOnly;
        QTest::newRow("replacing one readable by all")
            << ReadableByAll << QFileDevice::Permissions() << OwnerOnly;
        QTest::newRow("replaced, others given") << OwnerOnly << ReadableByAll << ReadableByAll;
    }
    void replacesTheFileAsItWas()
    {
        QFETCH(QFileDevice::Permissions, earlier);
        QFETCH(QFileDevice::Permissions, given);
        QFETCH(QFileDevice::Permissions, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quellbar.INI"));
        if (earlier != QFileDevice::Permissions()) {
            QVERIFY(AtomicFile::write(path, QByteArray("earlier")));
            QVERIFY(QFile::setPermissions(path, earlier));
        }
        const mode_t mask = ::umask(022);
        const bool written = AtomicFile::write(path, QByteArray("[APATH]\r\n"), given);
        ::umask(mask);
        QVERIFY(written);
        QCOMPARE(bytesOf(path), QByteArray("[APATH]\r\n"));
        QCOMPARE(QFileInfo(path).permissions() & ModeBits, expected);
        QCOMPARE(entriesIn(dir.path()), QStringList{"Quellbar.INI"});
    }

    // A write that fails half way leaves the earlier file whole, and nothing beside it.
    void failedWriteKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("REP001.Prn"));
        QVERIFY(AtomicFile::write(path, QByteArray("earlier")));
        QVERIFY(!AtomicFile::write(path, [](QIODevice& device) {
            device.write("half");
            return false;
        }));
        QCOMPARE(bytesOf(path), QByteArray("earlier"));
        QCOMPARE(entriesIn(dir.path()), QStringList{"REP001.Prn"});
    }

    // A link is followed: the file it leads to is replaced, and the link stays a link.
    void linkIsFollowed()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shared")));
        const QString file = dir.filePath(QStringLiteral("shared/Quellbar.INI"));
        const QString link = dir.filePath(QStringLiteral("Quellbar.INI"));
        QVERIFY(AtomicFile::write(file, QByteArray("earlier")));
        QVERIFY(QFile::link(file, link));
        QVERIFY(AtomicFile::write(link, QByteArray("new")));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(file), QByteArray("new"));
        QCOMPARE(entriesIn(dir.filePath(QStringLiteral("shared"))), QStringList{"Quellbar.INI"});
    }
};

QTEST_MAIN(tst_atomicfile)
#include "tst_atomicfile.moc"
