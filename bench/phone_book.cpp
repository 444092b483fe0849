// Times the phone book on a shop-sized embedded database: 50,000 members, most with a 10-character mobile
// number. Run by hand: bench_phone_book [members]
#include "Connection.h"
#include "ProgramState.h"
#include "sms/PHONEBOOK.h"
#include "sms/PhoneBookModel.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

// Members with codes in order, one in ten without a usable number (short or empty).
void fillMembers(Connection& db, int members)
{
    db.execute(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                              "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) "
                              "SELECT printf('C%05d', I), 'MEMBER NUMBER ' || I, "
                              "CASE WHEN I % 10 = 0 THEN '12345' ELSE printf('98%08d', I) END FROM N"),
               {members});
}

template <class F> double bestOf(int runs, F&& run)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int members = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir folder;
    ownDbConnection(
        Connection::open(ConnectionSettings::embedded(folder.filePath(QStringLiteral("KZ4.db")))));
    Connection& db = *DbConnection;
    buildSchema(db);
    fillMembers(db, members);

    const double bare = bestOf(5, [&db] {
        db.query(QStringLiteral("SELECT FMOBILE, FCUSTCODE, FCUSTNAME FROM MASCUST WHERE FMOBILE IS NOT NULL "
                                "AND LENGTH(RTRIM(FMOBILE)) = 10 ORDER BY FCUSTCODE"));
    });
    int lines = 0;
    const double opened = bestOf(5, [&lines] {
        PHONEBOOK book;
        book.show();
        QApplication::processEvents();
        lines = book.model()->rowCount();
    });
    std::printf("members %d, listed %d\n", members, lines);
    std::printf("bare query       %8.1f ms\n", bare);
    std::printf("phone book opens %8.1f ms\n", opened);
    return 0;
}
