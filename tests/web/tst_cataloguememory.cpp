// The memory the catalogue keeps is bounded by ANSWERMEMORY in the process as a whole: the real
// discovane-catalogue on an embedded shop of thousands of titles, started once keeping nothing
// (ANSWERMEMORY=0) and once with 8 MB, each asked the same thousands of distinct searches (pages of titles,
// the API's pages of a hundred, small searches and title pages: more than the 8 MB hold, the list of titles
// and the figures of every title among them). The resident size of the second exceeds the first's by no
// more than the setting.
#include "CatalogueShop.h"
#include "RawHttp.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace CatalogueShop;

namespace
{

constexpr int Titles = 16000;
constexpr int SettingMb = 8;

// A title's name: a word of each of two lists and its number, so that searches by a part find a few or
// thousands.
QString titleName(int i)
{
    static const QStringList first{"RIVER",  "STORM",  "NIGHT", "GOLDEN", "SILENT", "BROKEN", "LAST", "WILD",
                                   "SECRET", "HIDDEN", "DARK",  "BRIGHT", "LONG",   "RED",    "BLUE"};
    static const QStringList second{"ROAD", "HEART",  "CITY", "SKY",  "DREAM", "SONG", "PATH",
                                    "FIRE", "GARDEN", "WIND", "KING", "TRAIN", "HOUSE"};
    return QStringLiteral("%1 %2 %3")
        .arg(first.at(i % first.size()), second.at((i / first.size()) % second.size()))
        .arg(i, 5, 10, QLatin1Char('0'));
}

// The small shop of CatalogueShop.h and Titles titles more, a disc each, one in ten out.
void buildLargeShop(Connection& db)
{
    build(db);
    Transaction transaction(db);
    for (int i = 0; i < Titles; ++i) {
        insert(db, QStringLiteral("MASMEDIA"),
               {"FMEDIACODE", "FMEDIANAME", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FACTOR", "FLOCATION",
                "FDOP", "FTAKEN", "FSUSPEND", "FUSERNAME"},
               {QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), titleName(i), i % 3 ? "D" : "V",
                i % 2 ? "ENG" : "HIN", i % 2 ? "DR" : "AC", QStringLiteral("ACTOR %1").arg(i % 97),
                QStringLiteral("L%1").arg(i % 50), daysAgo(i % 400), textOrNull(i % 10 ? nullptr : "M901"),
                "F", "ADMIN"});
    }
    transaction.commit();
}

// The distinct addresses asked, the same for each run.
QList<QByteArray> addresses()
{
    QList<QByteArray> asked;
    for (int offset = 0; offset < Titles; offset += 100)
        asked << "/api/search?title=e&limit=100&offset=" + QByteArray::number(offset);
    for (int offset = 0; offset < Titles / 2; offset += 50)
        asked << "/?title=r&offset=" + QByteArray::number(offset);
    for (int i = 0; i < 1500; ++i)
        asked << "/?title=" + QByteArray::number(i * 7 % Titles).rightJustified(4, '0');
    for (int i = 0; i < 1000; ++i)
        asked << "/title?key=X" + QByteArray::number(i * 13 % Titles).rightJustified(5, '0');
    return asked;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The process's resident size in kB (0 where the system does not say).
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The catalogue on the shop's folder with the setting, asked every address twice (the second time from
// memory where it keeps them); its resident size in kB once done, 0 where it did not serve.
qint64 residentAfterSearches(const QString& folder, int answerMemoryMb)
{
    QFile ini(folder + QStringLiteral("/Quellbar.INI"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    ini.write("[APATH]\r\nDBASEPATH=ACCESS\r\n[CATALOGUE]\r\nREQUESTSPERSECOND=0\r\nANSWERMEMORY=" +
              QByteArray::number(answerMemoryMb) + "\r\n");
    ini.close();
    const quint16 port = freePort();
    QProcess catalogue;
    catalogue.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    catalogue.start(QStringLiteral(KZ_CATALOGUE_PROGRAM),
                    {QStringLiteral("--folder"), folder, QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1:%1").arg(port)});
    if (!catalogue.waitForStarted(10000) || !catalogue.waitForReadyRead(30000))
        return 0;
    if (!catalogue.readAllStandardOutput().contains("serving"))
        return 0;
    qint64 resident = 0;
    const QList<QByteArray> asked = addresses();
    bool answered = true;
    for (int round = 0; round < 2 && answered; ++round) {
        for (const QByteArray& target : asked) {
            const RawHttp::Answer answer = RawHttp::exchange(port, RawHttp::get(target));
            if (answer.status != 200) {
                qWarning("%s answered %d", target.constData(), answer.status);
                answered = false;
                break;
            }
        }
    }
    if (answered)
        resident = residentKb(catalogue.processId());
    catalogue.terminate();
    catalogue.waitForFinished(30000);
    return resident;
}

} // namespace

class TestCatalogueMemory : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(QDateTime(Today, QTime(10, 30))); }
    void cleanupTestCase() { m_env.reset(); }

    void theMemoryKeptStaysWithinItsSetting()
    {
        const QString folder = m_env->file(QStringLiteral("shop"));
        QVERIFY(QDir().mkpath(folder));
        {
            const std::unique_ptr<Connection> db =
                Connection::open(TestDatabase::freshSettings(Backend::Sqlite, folder));
            buildLargeShop(*db);
        }
        const qint64 keepingNothing = residentAfterSearches(folder, 0);
        QVERIFY(keepingNothing > 0);
        const qint64 keeping = residentAfterSearches(folder, SettingMb);
        QVERIFY(keeping > 0);
        const qint64 grownKb = keeping - keepingNothing;
        qInfo("resident: %lld kB keeping nothing, %lld kB keeping %d MB: %lld kB more", keepingNothing,
              keeping, SettingMb, grownKb);
        QVERIFY2(grownKb <= SettingMb * 1024,
                 qPrintable(QStringLiteral("%1 kB more than the process that keeps nothing").arg(grownKb)));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueMemory)
#include "tst_cataloguememory.moc"
