// Times the barcodes at the counter on the benchmark shop: labels for 10,000 discs (a range of media codes
// read from the register, encoded, laid out on A4 sheets of 3 x 8 and written as a PDF), held to 10 s; and
// the issue window's answer to a scanned disc (its line checked and added, the next line open for the next
// scan), held to 50 ms, beside the checks' statements run bare.
// Run by hand (offscreen by default): bench_barcodes [shop options, see ShopGenerator.h]
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "ISSUE.h"
#include "IssueChecks.h"
#include "IssueScreens.h"
#include "LabelOutput.h"
#include "LabelRun.h"
#include "LabelSelection.h"
#include "MemberEdit.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopGenerator.h"
#include "SpreadGrid.h"
#include "mainwindow/MdiMainMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int Discs = 10'000;
constexpr int Scans = 40;

// The codes of the first and the last of `count` discs in the order of their codes.
std::pair<QString, QString> codeRange(Connection& db, int count)
{
    const Dialect& dialect = db.dialect();
    Recordset all = db.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA ORDER BY ") +
                             dialect.textOrderKey(QStringLiteral("FMEDIACODE")) + dialect.limit(count));
    all.moveFirst();
    const QString first = all.text(QStringLiteral("FMEDIACODE"));
    all.moveLast();
    return {first, all.text(QStringLiteral("FMEDIACODE"))};
}

double labels(Connection& db)
{
    const auto [from, to] = codeRange(db, Discs);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    int printed = 0;
    const double ms = BenchTiming::medianMs(3, [&] {
        QList<LabelFace> faces;
        for (const LabelSelection::Item& disc : LabelSelection::discsByCode(db, from, to))
            faces << LabelFace{disc.code, {}, {disc.code, disc.text}};
        const LabelRun::Prepared prepared =
            LabelRun::prepare(faces, LabelSheet::standard(LabelSheet::Kind::A4By24));
        if (!prepared.run || !LabelOutput::savePdf(*prepared.run, pdf, QStringLiteral("Labels")))
            std::printf("the labels were not written: %s\n", qPrintable(prepared.refusal));
        printed = prepared.run ? prepared.run->labelCount() : 0;
    });
    if (printed != Discs)
        std::printf("labels written: %d, not %d\n", printed, Discs);
    BenchTiming::printLimitLine(
        QStringLiteral("labels for 10,000 discs to PDF, A4 3 x 8 (%1 KB)").arg(QFileInfo(pdf).size() / 1024),
        ms, 10'000);
    return ms;
}

// A member with memberships, and discs in the shop that he may borrow and has not had.
struct ScanCase {
    QString member;
    QStringList codes;
};

ScanCase scanCase(Connection& db)
{
    const QString member =
        db.scalar(QStringLiteral("SELECT FCUSTCODE FROM MEMTYPE GROUP BY FCUSTCODE ORDER BY COUNT(*) DESC, "
                                 "FCUSTCODE") +
                  db.dialect().limit(1))
            .toString();
    const Recordset discs =
        db.query(QStringLiteral(
                     "SELECT M.FMEDIACODE FROM MASMEDIA M INNER JOIN RENTDET R ON R.FCATCODE = M.FMEDIATYPE "
                     "AND R.FLANGCODE = M.FLANGCODE WHERE (M.FTAKEN IS NULL OR M.FTAKEN = '') AND "
                     "(M.FSUSPEND IS NULL OR M.FSUSPEND <> 'T') AND M.FMEDIATYPE IN (SELECT FCATCODE FROM "
                     "MEMTYPE WHERE FCUSTCODE = ?) AND NOT EXISTS (SELECT 1 FROM CIRCULATE C WHERE "
                     "C.FMEDIACODE = M.FMEDIACODE AND C.FCUSTCODE = ?) ORDER BY M.FMEDIACODE") +
                     db.dialect().limit(Scans),
                 {member, member});
    ScanCase c{member, {}};
    for (const auto& row : discs.rows())
        c.codes << row.value(0).toString();
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1), {});
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    int messages = 0;
    Messages::setHandler([&messages](const Messages::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        ++messages;
        return Messages::Answer::Yes;
    });
    MemberEdit::setHandler([] {});
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    BenchTiming::printHeader();
    labels(db);

    // The issue window adding a document for the member, each disc scanned into its grid.
    CurrentUser = QStringLiteral("ADMIN");
    registerIssueScreens();
    MdiMainMenu* main = MdiMainMenu::load();
    main->show();
    main->openScreen(QStringLiteral("N21"));
    QApplication::processEvents();
    auto* issue = qobject_cast<ISSUE*>(main->mdiArea()->activeSubWindow()->widget());
    const ScanCase c = scanCase(db);
    issue->AEDproc(QStringLiteral("add"));
    issue->text(0)->setText(c.member);
    issue->text(2)->setText(QStringLiteral("D"));
    QList<double> answers;
    for (const QString& code : c.codes) {
        QElapsedTimer timer;
        timer.start();
        issue->discScanned(code);
        answers << timer.nsecsElapsed() / 1e6;
    }
    std::sort(answers.begin(), answers.end());
    const int lines = issue->grid()->dataRowCount() - 1; // the next line stands open
    if (lines != c.codes.size() || messages > 0)
        std::printf("lines added: %d of %lld scans, %d messages\n", lines, qsizetype(c.codes.size()),
                    messages);
    // The same checks' statements, bare.
    const double bare = BenchTiming::medianMs(9, [&] {
        const QString code = c.codes.value(c.codes.size() / 2);
        const QString category = IssueChecks::categoryOfDisc(db, code).value_or(QString());
        IssueChecks::categoryExists(db, category);
        IssueChecks::isMemberOfCategory(db, c.member, category);
        IssueChecks::discForIssue(db, code, category);
        IssueChecks::lastReturnedLoan(db, c.member, code, category);
    });
    const double median = answers.value(answers.size() / 2);
    BenchTiming::printLine(
        QStringLiteral("issue window, a disc scanned: its line added (median of %1)").arg(answers.size()),
        median, bare, 3.0, answers.isEmpty());
    BenchTiming::printLimitLine(
        QStringLiteral("issue window, a disc scanned: the slowest of %1").arg(answers.size()),
        answers.isEmpty() ? 0 : answers.last(), 50);
    MdiMainMenu::unload(); // while the application is still there
    return 0;
}
