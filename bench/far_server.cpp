// Times the counter's actions on a server far from it: the program's connection reaches the shop's server
// through a relay of our own (DelayRelay) that holds each direction back by half the round trip, at 0, 10,
// 50, 100 and 150 ms round trips. Each action's median time and the round trips it made are printed beside
// its floor (its round trips times the round trip, plus its time at 0 ms): an action that makes no more round
// trips than it must stays near its floor. The actions, each as the window calls it:
// - a 5-line issue save, beside the bench's bare transaction for the same rows (the counter drawn, then the
//   ten writes one statement at a time) and the same rows sent together (the writes waiting for the
//   commit), the three proved to write the same loans;
// - a return of those five discs with its receipt;
// - an advance receipt, and a 5-line balance receipt;
// - accepting a member at the issue (the member check and both balances), and Payment Details printed;
// - a member added through the member register (F6);
// - the issue window and the return window opened;
// - in the real windows by keys: a member's three discs ticked in the Return window, moving between them; a
//   line of the Issue window (its category and its disc); the member accepted in the Issue window until his
//   Update Customer Details dialog is on the screen showing him.
// The targets at a 50 ms round trip: the issue save and the return within 200 ms each, a member accepted
// within 100 ms, a window opened within 100 ms, the Return window's ticks and moves within 50 ms (no round
// trip), the Issue window's line within 100 ms, the sign-in within 200 ms. At a 100 ms round trip: the member
// with his dialog within 200 ms. At 50 and 100 ms round trips: the start until the sign-in dialog within
// three round trips of the start-up's designed one-second pause (the server reached while the splash waits
// it), and the first report of a session within three round trips of the next one (its connection opened
// with its window, while the clerk types the dates), beside what the two differ by at 0 ms (the new server
// session's first read of the shop's pages). What a run adds is taken out again at the end.
//
// Run by hand (offscreen by default): bench_far_server [shop options, see ShopGenerator.h] [--runs N]
// The shop is on the server (--postgres is implied) and has by default 5,000 members and 10,000 discs.
#include "AdvanceReceipts.h"
#include "BalanceCollection.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "CollectionReportScreens.h"
#include "ColumnKept.h"
#include "DelayRelay.h"
#include "DuesPrintouts.h"
#include "Exchange.h"
#include "FreedMemory.h"
#include "FrmSignUp.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "IssueScreens.h"
#include "MemberScreens.h"
#include "Messages.h"
#include "NewMemberTyped.h"
#include "Passwords.h"
#include "PaymentScreens.h"
#include "ProfileFile.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ReturnReceiptSave.h"
#include "ReturnScreens.h"
#include "RunningNumber.h"
#include "ShopGenerator.h"
#include "SignedInTasks.h"
#include "SqlValue.h"
#include "StartupSequence.h"
#include "StoredValues.h"
#include "TakingTurns.h"
#include "edit/UPDCUSTADD.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandTarget.h"
#include "mainwindow/MdiMainMenu.h"
#include "printing/ShowPreview.h"
#include "startup/StartupHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

const QString BenchUser = QStringLiteral("BENCH");
const QString BenchPassword = QStringLiteral("bench1");     // the bench user's, who signs in and confirms
const QString BenchMember = QStringLiteral("BENCH MEMBER"); // as typeNewMember() types him
constexpr int Lines = 5;
// The round trips timed, in milliseconds; the relay holds each direction back by half of one.
const QList<int> RoundTripsMs{0, 10, 50, 100, 150};
constexpr int TargetRoundTripMs = 50;
// The start-up's one-second pause, which the clerk meets on a counter near its server too.
constexpr int StartPauseMs = 1000;
// The start, and the first report of a session, are held within this many round trips of the pause and of
// the next report, at each of these round trips.
constexpr int TripsBeside = 3;
const QList<int> BesideRoundTripsMs{50, 100};
// A clerk's keys in a window, apart (a person types one every 100-200 ms).
constexpr int ClerkKeyMs = 150;

// One action of the counter: made ready (untimed), done (timed, its round trips counted), then tidied up
// (untimed). A target, where there is one, holds at a 50 ms round trip.
struct Action {
    QString name;
    std::function<void()> run;
    std::function<void()> prepare = [] {};
    std::function<void()> after = [] {};
    double targetMs = 0;
    // A target of twice the time at 0 ms plus this many milliseconds, where there is no fixed one.
    double nearPlusMs = 0;
    // The round trip the target holds at.
    int targetRoundTripMs = TargetRoundTripMs;
    // Where named: a target of that action's time plus TripsBeside round trips (BesideRoundTripsMs), and
    // plus what the two differ by at 0 ms.
    QString beside = {};
};

// Each run's time and round trips. (Without a delay the relay may count a pipelined exchange as two, when
// the server's first answers come back before the client has written its last statements.)
struct Measured {
    QList<double> ms;
    QList<double> roundTrips;
};

struct Disc {
    QString code;
    QString category;
};

QStringList column(Connection& db, const QString& sql, const QVariantList& params = {})
{
    QStringList values;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
        values << rs.value(0).toString();
    return values;
}

// The loans of a document as one text, without its number: the same loans written twice read the same.
QString loansOf(Connection& db, const QString& docNo)
{
    return column(db,
                  QStringLiteral(
                      "SELECT FCUSTCODE || '|' || FMEDIATYPE || '|' || FMEDIACODE || '|' || "
                      "CAST(FDOI AS VARCHAR(30)) || '|' || CAST(FRENT AS VARCHAR(20)) || '|' || "
                      "FEMPCODE || '|' || FUSERISS FROM CIRCULATE WHERE FDOCNO = ? ORDER BY FMEDIACODE"),
                  {docNo})
        .join(QLatin1Char(';'));
}

// The member register opened and a new member typed, ready for F6.
void startNewMember(MdiMainMenu* main)
{
    main->openScreen(QStringLiteral("N15"));
    QApplication::processEvents();
    typeNewMember();
}

// Keys go where the clerk's keyboard sends them: the focused widget, else the active window.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (to)
        QTest::keyClick(to, Qt::Key(key), modifiers);
}

void typeText(const QString& text)
{
    if (QWidget* to = QApplication::focusWidget())
        QTest::keyClicks(to, text);
}

// Keys typed as a clerk types them, ClerkKeyMs apart, the program at work in between.
void typeAtClerksPace(const QList<int>& keys)
{
    for (int key : keys) {
        QTest::qWait(ClerkKeyMs);
        press(key);
    }
}

// Drives the next modal dialog once it shows (a key that opens one returns only when it has closed),
// until the answer is set false: a dialog that never came is not waited for any longer.
void pollModal(const std::shared_ptr<bool>& live, const std::function<void(QWidget*)>& drive)
{
    QTimer::singleShot(1, [live, drive] {
        if (!*live)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            pollModal(live, drive);
            return;
        }
        *live = false;
        drive(modal);
    });
}

std::shared_ptr<bool> whenModal(const std::function<void(QWidget*)>& drive)
{
    auto live = std::make_shared<bool>(true);
    pollModal(live, drive);
    return live;
}

// The password box of a dialog: its line edit that hides what is typed.
QLineEdit* passwordBox(QWidget* dialog)
{
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>())
        if (box->echoMode() == QLineEdit::Password)
            return box;
    return nullptr;
}

void closeActiveWindow()
{
    if (ActiveChild)
        DispatchCommand(QStringLiteral("exit"));
    QApplication::processEvents();
}

// The settings of the shop's database reached through the relay.
ConnectionSettings throughRelay(ConnectionSettings direct, const DelayRelay& relay)
{
    direct.host = QStringLiteral("127.0.0.1");
    direct.port = relay.port();
    return direct;
}

// ---- the lines of the real windows: a member's discs in the Return window, a line of the Issue window and
// the member with his dialog

// Who and what they are timed with: a member with three discs out (lent here on a document of the bench's
// own, taken back by lentBack), and a disc a member may borrow (free, of a category he holds, with a rent,
// never lent to him before, set aside for nobody, none of the saves' discs).
struct WindowLinesShop {
    QString returner;
    QString borrower;
    Disc disc;
    std::function<void()> lentBack;
};

const QString LinesDocument = QStringLiteral("FROWS");

std::optional<WindowLinesShop> windowLinesShop(Connection& near, const QList<Disc>& saved, QDate day)
{
    QVariantList params;
    for (const Disc& disc : saved)
        params << disc.code;
    const QString notSaved =
        QStringLiteral("M.FMEDIACODE NOT IN (%1)")
            .arg(QStringList(params.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const QString free = StoredValues::discInShop(QStringLiteral("M.FTAKEN")) +
                         QStringLiteral(" AND COALESCE(M.FSUSPEND, 'F') <> 'T' AND ") + notSaved;
    Recordset rs = near.query(
        QStringLiteral(
            "SELECT T.FCUSTCODE, M.FMEDIACODE, M.FMEDIATYPE FROM MEMTYPE T "
            "JOIN MASCUST U ON U.FCUSTCODE = T.FCUSTCODE "
            "JOIN MASMEDIA M ON M.FMEDIATYPE = T.FCATCODE "
            "JOIN RENTDET R ON R.FCATCODE = M.FMEDIATYPE AND R.FLANGCODE = M.FLANGCODE "
            "WHERE %1 AND COALESCE(U.FSUSPEND, 'F') <> 'T' AND (U.FCANCEL IS NULL OR U.FCANCEL = '') "
            "AND NOT EXISTS (SELECT 1 FROM CIRCULATE C WHERE C.FCUSTCODE = T.FCUSTCODE "
            "AND C.FMEDIACODE = M.FMEDIACODE) "
            "AND NOT EXISTS (SELECT 1 FROM RESERVE V WHERE V.FMEDIACODE = M.FMEDIACODE "
            "AND V.FSTATUS = 'R') ORDER BY T.FCUSTCODE, M.FMEDIACODE")
                .arg(free) +
            near.dialect().limit(1),
        params);
    const QString returner =
        column(near, QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE COALESCE(FSUSPEND, 'F') <> 'T' "
                                    "ORDER BY FCUSTCODE DESC") +
                         near.dialect().limit(1))
            .value(0);
    if (rs.isEmpty() || returner.isEmpty())
        return std::nullopt;
    WindowLinesShop shop;
    shop.returner = returner;
    shop.borrower = rs.text(QStringLiteral("FCUSTCODE"));
    shop.disc = {rs.text(QStringLiteral("FMEDIACODE")), rs.text(QStringLiteral("FMEDIATYPE"))};
    const QStringList lent =
        column(near,
               QStringLiteral("SELECT M.FMEDIACODE FROM MASMEDIA M WHERE %1 AND M.FMEDIACODE <> ? "
                              "ORDER BY M.FMEDIACODE DESC")
                       .arg(free) +
                   near.dialect().limit(3),
               params + QVariantList{shop.disc.code});
    if (lent.size() < 3)
        return std::nullopt;
    Transaction t(near);
    for (const QString& code : lent) {
        near.execute(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
                           "FEMPCODE) SELECT ?, ?, FMEDIATYPE, FMEDIACODE, ?, 10, 'D' FROM MASMEDIA "
                           "WHERE FMEDIACODE = ?"),
            {LinesDocument, returner, SqlValue::date(day.addDays(-2)), code});
        near.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?"), {returner, code});
    }
    t.commit();
    shop.lentBack = [&near, lent] {
        Transaction back(near);
        near.execute(QStringLiteral("DELETE FROM CIRCULATE WHERE FDOCNO = ?"), {LinesDocument});
        for (const QString& code : lent)
            near.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ?"), {code});
        back.commit();
    };
    return shop;
}

// The member accepted in the Issue window, his dialog left with Esc, the employee: the cursor in the first
// line's category.
void issueLineReady(const std::function<void(const QString&)>& opening, const QString& member,
                    const QString& employee)
{
    opening(QStringLiteral("N21"));
    press(Qt::Key_F4);
    press(Qt::Key_Return); // the date as proposed
    typeText(member);
    const auto live = whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    press(Qt::Key_Return);
    *live = false;
    // The main window active again once the dialog has gone, as the desktop makes it.
    MdiMainMenu::instance()->activateWindow();
    QApplication::processEvents();
    typeText(employee);
    press(Qt::Key_Return);
}

// Stops the action's clock at the first paint of the member edit dialog once it shows its member, and
// leaves the dialog with Esc.
class DialogOnScreen : public QObject
{
public:
    explicit DialogOnScreen(std::function<void()> stopClock) : m_stopClock(std::move(stopClock))
    {
        qApp->installEventFilter(this);
        // A dialog that never shows its member is not waited for.
        QTimer::singleShot(5000, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                QTest::keyClick(modal, Qt::Key_Escape);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<UPDCUSTADD*>(static_cast<QWidget*>(watched)->window());
        if (!dialog || dialog->text(0)->text().isEmpty())
            return false;
        m_seen = true;
        m_stopClock();
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
        return false;
    }

private:
    std::function<void()> m_stopClock;
    bool m_seen = false;
};

QList<Action> windowLineActions(const WindowLinesShop& shop, const QString& employee,
                                const std::function<void(const QString&)>& opening,
                                const std::function<void()>& stopClock)
{
    return {
        {QStringLiteral("Return window: 3 discs ticked, moving (keys)"),
         [] {
             for (int key :
                  {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up})
                 press(key);
         },
         [&shop, opening] {
             opening(QStringLiteral("N22"));
             press(Qt::Key_F4);
             press(Qt::Key_Return); // the date as proposed
             press(Qt::Key_Return); // no disc's code
             typeText(shop.returner);
             press(Qt::Key_Return); // his discs listed, the cursor on the first one's "Rec?"
         },
         closeActiveWindow, 50},
        {QStringLiteral("Issue window: a line, category and disc (keys)"),
         [&shop] {
             press(Qt::Key_Tab);
             typeText(shop.disc.code);
             press(Qt::Key_Tab);
         },
         [&shop, employee, opening] {
             issueLineReady(opening, shop.borrower, employee);
             typeText(shop.disc.category);
         },
         closeActiveWindow, 100},
        {QStringLiteral("Issue window: the member with his dialog (keys)"),
         [stopClock] {
             DialogOnScreen onScreen(stopClock);
             press(Qt::Key_Return);
         },
         [&shop, opening] {
             opening(QStringLiteral("N21"));
             press(Qt::Key_F4);
             press(Qt::Key_Return);
             typeText(shop.borrower);
         },
         closeActiveWindow, 200, 0, 100},
    };
}

QStringList withDefaultShop(const QStringList& arguments)
{
    return QStringList{QStringLiteral("--members"), QStringLiteral("5000"),    QStringLiteral("--discs"),
                       QStringLiteral("10000"),     QStringLiteral("--loans"), QStringLiteral("100000"),
                       QStringLiteral("--ledger"),  QStringLiteral("100000")} +
           arguments;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    QStringList rest;
    ShopGenerator::Options options = ShopGenerator::parseArguments(
        withDefaultShop(app.arguments().mid(1)),
        {QStringLiteral("[--runs N]"),
         {QStringLiteral("--runs N  the runs of each action at each round trip (7)")},
         QStringLiteral("The shop is on the server (--postgres is implied), by default 5,000 members, 10,000 "
                        "discs, 100,000 loans and 100,000 ledger rows.")},
        &rest);
    options.backend = Backend::Postgres;
    if (options.server.isEmpty() && qEnvironmentVariableIsEmpty("KZ4_TEST_PG_SERVER")) {
        std::fprintf(stderr, "bench_far_server needs a server: --server HOST[:PORT] or KZ4_TEST_PG_SERVER\n");
        return 2;
    }
    const qsizetype runsAt = rest.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < rest.size() ? std::max(1, rest.at(runsAt + 1).toInt()) : 7;
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    int messages = 0;
    Messages::setHandler([&messages](const Messages::Message& m) {
        if (!m.text.startsWith(QLatin1String("New Customer Id. is : ")) &&
            !m.text.startsWith(QLatin1String("New Receipt No. is"))) {
            std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
            ++messages;
        }
        return Messages::Answer::Ok;
    });
    try {
        // The shop is made and tidied up through a connection of its own, near the server; the counter's
        // work goes through the relay.
        std::unique_ptr<Connection> shop = ShopGenerator::openShop(options);
        Connection& near = *shop;
        std::printf("%s\n\n", qPrintable(ShopGenerator::describe(near)));
        const ConnectionSettings direct = near.settings();
        DelayRelay relay(direct.host.toStdString(), direct.port);
        ownDbConnection(Connection::open(throughRelay(direct, relay)));
        // The program's connection, made anew before the first report of a session is timed.
        const auto db = []() -> Connection& { return *DbConnection; };
        CurrentUser = QStringLiteral("ADMIN");

        const QDate day = Clock::today();
        QList<Disc> discs;
        for (Recordset rs = near.query(
                 QStringLiteral("SELECT FMEDIACODE, FMEDIATYPE FROM MASMEDIA WHERE %1 AND COALESCE(FSUSPEND, "
                                "'F') <> 'T' ORDER BY FMEDIACODE")
                     .arg(StoredValues::discInShop(QStringLiteral("FTAKEN"))) +
                 near.dialect().limit(Lines));
             !rs.eof(); rs.moveNext())
            discs << Disc{rs.text(QStringLiteral("FMEDIACODE")), rs.text(QStringLiteral("FMEDIATYPE"))};
        const QStringList members = column(
            near, QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE COALESCE(FSUSPEND, 'F') <> 'T' AND "
                                 "(FCANCEL IS NULL OR FCANCEL = '') ORDER BY FCUSTCODE") +
                      near.dialect().limit(2));
        const QString employee = column(near, QStringLiteral("SELECT MIN(FEMPCODE) FROM MASEMP")).value(0);
        // Accepting a member and his Payment Details: the member with the most loans.
        const QString busiest =
            column(near,
                   QStringLiteral("SELECT FCUSTCODE FROM CIRCULATE GROUP BY FCUSTCODE ORDER BY COUNT(*) "
                                  "DESC, FCUSTCODE") +
                       near.dialect().limit(1))
                .value(0);
        if (discs.size() < Lines || members.size() < 2 || busiest.isEmpty()) {
            std::fprintf(stderr, "the shop has too few free discs or members\n");
            return 1;
        }
        const QString member = members.at(0);
        const QString payer = members.at(1);
        const std::optional<WindowLinesShop> linesShop = windowLinesShop(near, discs, Clock::today());
        if (!linesShop) {
            std::fprintf(stderr, "the shop has too few free discs for the windows' lines\n");
            return 1;
        }

        // What the run adds is taken out at the end, the counters put back, the blacklist marks its
        // balance receipts clear put back.
        const QVariantList counters =
            near.query(QStringLiteral("SELECT FDOCNO, FRECNO, FCUSTCODE FROM CONTROL")).rows().value(0);
        // The bench user, who signs in and confirms the saves, with the rights to the windows timed.
        near.execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD, FPERMISSION) VALUES (?, ?, ?)"),
                     {BenchUser, PasswordHash::hashEncoded(EncodePassword(BenchPassword)),
                      QStringLiteral("N1N14N15N2N21N22N2AN25N3N35N3E")});
        const bool professionBefore =
            !near.query(QStringLiteral("SELECT FPROFCODE FROM MASPROF WHERE FPROFCODE = 'P1'")).isEmpty();
        if (!professionBefore)
            near.execute(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('P1', 'Bench')"));
        ColumnKept marks(near, QStringLiteral("MASCUST"), QStringLiteral("FDELETED"),
                         QStringLiteral("FCUSTCODE"), {payer});
        const auto takeOut = [&] {
            Transaction t(near);
            near.execute(QStringLiteral("DELETE FROM RECDETL WHERE FUSERNAME = ?"), {BenchUser});
            near.execute(QStringLiteral("DELETE FROM MASUSER WHERE FUSERNAME = ?"), {BenchUser});
            near.execute(
                QStringLiteral("DELETE FROM MEMTYPE WHERE FCUSTCODE IN (SELECT FCUSTCODE FROM MASCUST "
                               "WHERE FCUSTNAME = ?)"),
                {BenchMember});
            near.execute(QStringLiteral("DELETE FROM MASCUST WHERE FCUSTNAME = ?"), {BenchMember});
            near.execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = ?, FRECNO = ?, FCUSTCODE = ?"),
                         counters);
            if (!professionBefore)
                near.execute(QStringLiteral("DELETE FROM MASPROF WHERE FPROFCODE = 'P1'"));
            t.commit();
        };

        // The discs' loans undone (and the return's ledger rows), so the next save finds them free.
        const auto undoLoans = [&](const QString& docNo) {
            Transaction t(near);
            near.execute(QStringLiteral("DELETE FROM RECDETL WHERE FDOCNO = ?"), {docNo});
            near.execute(QStringLiteral("DELETE FROM CIRCULATE WHERE FDOCNO = ?"), {docNo});
            QVariantList codes;
            for (const Disc& disc : discs)
                codes << disc.code;
            near.execute(
                QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE IN (?, ?, ?, ?, ?)"),
                codes);
            t.commit();
        };

        IssueDocument document;
        document.header.issueDate = day;
        document.header.customerCode = member;
        document.header.employeeCode = employee;
        for (int i = 0; i < Lines; ++i) {
            IssueLine line;
            line.row = i + 1;
            line.category = discs.at(i).category;
            line.mediaCode = discs.at(i).code;
            line.rent = Money::fromPaise(1000);
            line.status = QStringLiteral("A");
            document.lines << line;
        }
        QString issued;     // the document the issue save wrote, which the return takes back
        QString issuedRows; // and its loans, to compare with the bare transactions'
        QStringList different;
        const auto bareWrites = [&](Connection& c, const QString& docNo, bool together) {
            for (const Disc& disc : discs) {
                const QString update = QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?");
                const QString insert =
                    QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FREMARKS, FRENT, FEMPCODE, FUSERISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
                const QVariantList loan{docNo,
                                        member,
                                        disc.category,
                                        disc.code,
                                        SqlValue::date(day),
                                        QStringLiteral(""),
                                        QVariant::fromValue(Money::fromPaise(1000)),
                                        employee,
                                        QStringLiteral("ADMIN")};
                if (together) {
                    c.executeLater(update, {member, disc.code});
                    c.executeLater(insert, loan);
                } else {
                    c.execute(update, {member, disc.code});
                    c.execute(insert, loan);
                }
            }
        };
        QString bareDoc;
        const auto bare = [&](bool together) {
            Transaction t(db());
            const qint64 number =
                drawCounter(t, {QStringLiteral("CONTROL"), QStringLiteral("FDOCNO"), {}, {}});
            bareDoc = IssueDocuments::formatNumber(number);
            bareWrites(db(), bareDoc, together);
            t.commit();
        };
        const auto checkBare = [&](const QString& name) {
            if (loansOf(near, bareDoc) != issuedRows && !different.contains(name))
                different << name;
            undoLoans(bareDoc);
        };

        QList<ReturnLine> returned;
        for (const Disc& disc : discs)
            returned << ReturnLine{{},   disc.category,          disc.code, 1,  Money::fromPaise(1000),
                                   true, Money::fromPaise(1000), Money(),   40, {}};
        CollectionSave balance;
        int charged = 0;
        const QString paymentsFile = folder.filePath(QStringLiteral("payments.prn"));

        registerIssueScreens();
        registerReturnScreens();
        registerMemberScreens();
        registerPaymentScreens();
        registerCollectionReportScreens();
        // The preview shows nothing here: the report's file is deleted as the preview deletes it.
        setPreviewHandler([](const QString& file) { QFile::remove(file); });
        MdiMainMenu* main = MdiMainMenu::load();
        main->show();
        QApplication::processEvents();
        // A window opened from the menu, the main window active so that keys reach the window's focus.
        const auto opening = [main](const QString& item) {
            main->activateWindow();
            main->openScreen(item);
            QApplication::processEvents();
        };

        // An action's clock and the relay's count start together, before the action or, where the action
        // says so, within it (a save timed from the confirm dialog's OK).
        QElapsedTimer actionClock;
        const auto restartClock = [&] {
            actionClock.restart();
            relay.resetCount();
        };
        // Where an action ends before its keys do (a dialog on the screen): its time and round trips then.
        std::optional<std::pair<double, qint64>> stopped;
        const auto stopClock = [&] {
            stopped = {double(actionClock.nsecsElapsed()) / 1e6, qint64(relay.roundTrips())};
        };
        QList<Action> actions{
            {QStringLiteral("5-line issue save"),
             [&] {
                 Transaction t(db());
                 const IssueSaveOutcome outcome =
                     IssueDocuments::save(t, document, true, QStringLiteral("ADMIN"));
                 if (outcome.kind != IssueSaveOutcome::Kind::Saved)
                     std::fprintf(stderr, "issue save refused\n");
                 issued = outcome.documentNumber;
                 t.commit();
             },
             [] {}, [&] { issuedRows = loansOf(near, issued); }, 200},
            {QStringLiteral("return of the 5 discs with its receipt"),
             [&] {
                 Transaction t(db());
                 const ReturnReceiptSave::Outcome outcome =
                     ReturnReceiptSave::add(t, {QString(), day, member, BenchUser}, returned);
                 if (!outcome.saved())
                     std::fprintf(stderr, "return refused: %s\n", qPrintable(outcome.refusal()));
                 t.commit();
             },
             [&] {
                 for (ReturnLine& line : returned)
                     line.docNo = issued;
             },
             [&] { undoLoans(issued); }, 200},
            {QStringLiteral("bare transaction, one statement at a time"), [&] { bare(false); }, [] {},
             [&] { checkBare(QStringLiteral("one at a time")); }},
            {QStringLiteral("bare transaction, the writes sent together"), [&] { bare(true); }, [] {},
             [&] { checkBare(QStringLiteral("together")); }},
            {QStringLiteral("advance receipt"),
             [&] {
                 Transaction t(db());
                 AdvanceReceipts::add(t, {QString(), day, member, BenchUser}, Money::fromPaise(50000));
                 t.commit();
             }},
            {QStringLiteral("5-line balance receipt"),
             [&] {
                 if (BalanceCollection::save(db(), balance).outcome != CollectionSaveResult::Outcome::Saved)
                     std::fprintf(stderr, "balance receipt refused\n");
             },
             [&] {
                 // Five charged discs the member owes on, each paid 10 of the 20 open.
                 const QString docNo = QStringLiteral("FS%1").arg(++charged);
                 Transaction t(near);
                 for (int k = 0; k < Lines; ++k)
                     near.execute(
                         QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, "
                                        "FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, "
                                        "FBALANCE, FENTMODE, FUSERNAME) VALUES ('BENCH', ?, ?, ?, 'V', "
                                        "?, 30, 30, 0, 10, 20, 'D', ?)"),
                         {SqlValue::date(day), docNo, payer, QStringLiteral("B%1").arg(k), BenchUser});
                 t.commit();
                 balance = CollectionSave();
                 balance.header = {QString(), day, payer, BenchUser};
                 for (CollectionLine line : BalanceCollection::openLines(near, payer)) {
                     if (line.item.docNo != docNo)
                         continue;
                     line.paid = Money::fromPaise(1000);
                     balance.lines << line;
                 }
             }},
            {QStringLiteral("member accepted (check and both balances)"),
             [&] { IssueChecks::memberAtIssue(db(), busiest); }, [] {}, [] {}, 100},
            {QStringLiteral("Payment Details"),
             [&] { DuesPrintouts::writePaymentDetails(db(), busiest, QStringLiteral("M"), paymentsFile); }},
            {QStringLiteral("member added (F6 in the member register)"),
             [] { DispatchCommand(QStringLiteral("save")); }, [main] { startNewMember(main); },
             closeActiveWindow},
            {QStringLiteral("issue window opened"), [&] { opening(QStringLiteral("N21")); }, [] {},
             closeActiveWindow, 100},
            {QStringLiteral("return window opened"), [&] { opening(QStringLiteral("N22")); }, [] {},
             closeActiveWindow, 100},
            {QStringLiteral("Issue window: a member accepted (keys)"),
             [&] {
                 // His Update Customer Details dialog comes up and is left with Esc.
                 const auto live =
                     whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
                 press(Qt::Key_Return);
                 *live = false;
             },
             [&] {
                 opening(QStringLiteral("N21"));
                 press(Qt::Key_F4);
                 press(Qt::Key_Return); // the date as proposed
                 typeText(member);
             },
             closeActiveWindow, 100},
            {QStringLiteral("Advance: saved from the confirm's OK (keys)"),
             [&] {
                 const auto live = whenModal([&](QWidget* dialog) {
                     if (auto* users = dialog->findChild<QComboBox*>()) {
                         users->setCurrentIndex(users->findText(BenchUser));
                         QTest::keyClick(users, Qt::Key_Return);
                     }
                     QLineEdit* password = passwordBox(dialog);
                     if (!password)
                         return;
                     QTest::keyClicks(password, BenchPassword);
                     restartClock(); // from the Enter that goes on to OK and presses it
                     QTest::keyClick(password, Qt::Key_Return);
                     if (dialog->isVisible()) // Enter on OK, where the password's Enter put the focus
                         QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog,
                                         Qt::Key_Return);
                 });
                 press(Qt::Key_F6);
                 *live = false;
             },
             [&] {
                 opening(QStringLiteral("N2A"));
                 press(Qt::Key_F4);
                 press(Qt::Key_Return);
                 typeText(member);
                 press(Qt::Key_Return);
                 typeText(QStringLiteral("5"));
             },
             closeActiveWindow, 160},
            // The first report of a session: the window opens what the reports read through while the
            // clerk types the dates; the program's connection is made anew before it, as a new session's is.
            {QStringLiteral("Daily Collection: first report of a session"),
             [] { press(Qt::Key_W, Qt::ControlModifier); },
             [&] {
                 ownDbConnection(Connection::open(throughRelay(direct, relay)));
                 opening(QStringLiteral("N35"));
                 typeAtClerksPace({Qt::Key_0, Qt::Key_1, Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_0,
                                   Qt::Key_0, Qt::Key_0, Qt::Key_Return, Qt::Key_Return});
             },
             [] {}, 0, 0, TargetRoundTripMs, QStringLiteral("Daily Collection: the next report")},
            {QStringLiteral("Daily Collection: the next report"),
             [] { press(Qt::Key_W, Qt::ControlModifier); },
             [main] {
                 // The first report's progress dialog, shown when it took long, may have taken the focus.
                 main->activateWindow();
                 QApplication::processEvents();
             },
             closeActiveWindow},
        };
        actions += windowLineActions(*linesShop, employee, opening, stopClock);

        // One run of every action: its time, and the round trips the relay counted.
        QList<QList<Measured>> byDelay;
        const auto round = [&](QList<Measured>* into) {
            for (qsizetype a = 0; a < actions.size(); ++a) {
                const Action& action = actions.at(a);
                action.prepare();
                stopped.reset();
                restartClock();
                action.run();
                const double ms = stopped ? stopped->first : double(actionClock.nsecsElapsed()) / 1e6;
                const qint64 trips = stopped ? stopped->second : qint64(relay.roundTrips());
                action.after();
                if (into) {
                    (*into)[a].ms << ms;
                    (*into)[a].roundTrips << double(trips);
                }
            }
        };
        round(nullptr); // the sessions opened, the windows' first making and the caches warmed
        for (int roundTripMs : RoundTripsMs) {
            relay.setDelay(roundTripMs / 2);
            QList<Measured> measured(actions.size());
            for (int run = 0; run < runs; ++run)
                round(&measured);
            byDelay << measured;
        }
        MdiMainMenu::unload(); // while the application is still there

        // The start until the sign-in dialog, and the sign-in until the main window shows, as the program
        // runs them from its settings file, the bench user signing in by keys. Last: each start makes the
        // program's connection anew.
        ProfileFile settings(folder.filePath(QStringLiteral("Quellbar.INI")));
        settings.write(QStringLiteral("APATH"), QStringLiteral("DBASEPATH"), QStringLiteral("SQLSRVR"));
        settings.write(QStringLiteral("APATH"), QStringLiteral("SERVERNAME"),
                       QStringLiteral("127.0.0.1:%1").arg(relay.port()));
        settings.write(QStringLiteral("APATH"), QStringLiteral("PASSWORD"), direct.password);
        const QString authority = qEnvironmentVariable("KZ4_TEST_PG_AUTHORITY");
        if (!authority.isEmpty())
            settings.write(QStringLiteral("APATH"), QStringLiteral("SERVERCA"), authority);
        StartupHooks::setServerDatabaseName(direct.databaseName);
        StartupHooks::setConnectionDialog([] {
            std::fprintf(stderr, "the start asked for the connection dialog\n");
            ProgramEnd::request();
        });
        double toDialogMs = -1;
        qint64 toDialogTrips = 0;
        StartupHooks::setSignIn([&] {
            FrmSignUp dialog;
            QTimer::singleShot(0, &dialog, [&] {
                toDialogMs = double(actionClock.nsecsElapsed()) / 1e6;
                toDialogTrips = relay.roundTrips();
                dialog.CmbUser->setCurrentIndex(dialog.CmbUser->findText(BenchUser));
                QTest::keyClick(dialog.CmbUser, Qt::Key_Return);
                QTest::keyClicks(dialog.Txtpass, BenchPassword);
                restartClock();
                QTest::keyClick(dialog.Txtpass, Qt::Key_Return);
                if (dialog.isVisible())
                    dialog.done(QDialog::Rejected);
            });
            dialog.exec();
        });
        QList<Measured> starts, signIns;
        const auto start = [&](bool record) {
            resetProgramState();
            toDialogMs = -1;
            restartClock();
            runStartupSequence();
            const double signInMs = double(actionClock.nsecsElapsed()) / 1e6;
            const qint64 signInTrips = relay.roundTrips();
            if (toDialogMs < 0 || CurrentUser != BenchUser)
                std::fprintf(stderr, "the start did not reach the sign-in, or the sign-in failed\n");
            MdiMainMenu::unload();
            if (record) {
                starts.last().ms << toDialogMs;
                starts.last().roundTrips << double(toDialogTrips);
                signIns.last().ms << signInMs;
                signIns.last().roundTrips << double(signInTrips);
            }
        };
        relay.setDelay(0);
        start(false);
        for (int roundTripMs : RoundTripsMs) {
            relay.setDelay(roundTripMs / 2);
            starts << Measured();
            signIns << Measured();
            for (int run = 0; run < runs; ++run)
                start(true);
        }
        StartupHooks::reset();
        resetProgramState();
        takeOut();
        linesShop->lentBack();

        std::printf("medians of %d runs; floor = round trips x round trip + the time at 0 ms\n", runs);
        std::printf("%-45s %6s %10s %6s %10s %s\n", "action", "rt ms", "median ms", "trips", "floor ms",
                    "target (at 50 ms unless said)");
        // An action's lines, with its target (0: none) at each round trip where it has one.
        const auto printTargets = [](const QString& name, const QList<Measured>& perDelay,
                                     const std::function<double(qsizetype d)>& targetAt) {
            const double atZero = median(perDelay.at(0).ms);
            for (qsizetype d = 0; d < RoundTripsMs.size(); ++d) {
                const Measured& m = perDelay.at(d);
                const double ms = median(m.ms);
                const qint64 trips = qint64(median(m.roundTrips));
                const double floor = double(trips) * RoundTripsMs.at(d) + atZero;
                const double targetMs = targetAt(d);
                QString target;
                if (targetMs > 0)
                    target = QStringLiteral("<=%1 %2")
                                 .arg(targetMs, 0, 'f', 0)
                                 .arg(ms <= targetMs ? QStringLiteral("ok") : QStringLiteral("NOT OK"));
                std::printf("%-45s %6d %10.1f %6lld %10.1f %s\n", qPrintable(d == 0 ? name : QString()),
                            RoundTripsMs.at(d), ms, static_cast<long long>(trips), floor, qPrintable(target));
            }
        };
        const auto print = [&printTargets](const QString& name, double targetMs,
                                           const QList<Measured>& perDelay, double nearPlusMs = 0,
                                           int targetRoundTripMs = TargetRoundTripMs) {
            if (targetMs <= 0 && nearPlusMs > 0)
                targetMs = 2 * median(perDelay.at(0).ms) + nearPlusMs;
            printTargets(name, perDelay, [targetMs, targetRoundTripMs](qsizetype d) {
                return RoundTripsMs.at(d) == targetRoundTripMs ? targetMs : 0;
            });
        };
        // A target of a time plus TripsBeside round trips, at the round trips that have one.
        const auto printBeside = [&printTargets](const QString& name, const QList<Measured>& perDelay,
                                                 const std::function<double(qsizetype d)>& besideMs) {
            printTargets(name, perDelay, [&besideMs](qsizetype d) {
                const int roundTripMs = RoundTripsMs.at(d);
                return BesideRoundTripsMs.contains(roundTripMs) ? besideMs(d) + TripsBeside * roundTripMs
                                                                : 0.0;
            });
        };
        const auto perDelayOf = [&byDelay](qsizetype a) {
            QList<Measured> perDelay;
            for (const QList<Measured>& measured : byDelay)
                perDelay << measured.at(a);
            return perDelay;
        };
        for (qsizetype a = 0; a < actions.size(); ++a) {
            const Action& action = actions.at(a);
            if (!action.beside.isEmpty()) {
                const auto other = std::find_if(actions.begin(), actions.end(), [&action](const Action& o) {
                    return o.name == action.beside;
                });
                const QList<Measured> besidePerDelay = perDelayOf(other - actions.begin());
                const QList<Measured> ownPerDelay = perDelayOf(a);
                // What the two differ by near the server stands beside it: the first report's new server
                // session reads the shop's pages for the first time, at any distance.
                const double nearDifference =
                    std::max(0.0, median(ownPerDelay.at(0).ms) - median(besidePerDelay.at(0).ms));
                printBeside(action.name, ownPerDelay, [&besidePerDelay, nearDifference](qsizetype d) {
                    return median(besidePerDelay.at(d).ms) + nearDifference;
                });
                continue;
            }
            print(action.name, action.targetMs, perDelayOf(a), action.nearPlusMs, action.targetRoundTripMs);
        }
        // The start-up waits one second, by design; the server is reached meanwhile: the start's reads of the
        // shop and the sign-in dialog after it.
        printBeside(QStringLiteral("start until the sign-in dialog"), starts,
                    [](qsizetype) { return double(StartPauseMs); });
        print(QStringLiteral("sign-in until the main window (keys)"), 200, signIns);
        std::printf("\nthe bare transactions' loans against the issue save's: %s\n",
                    different.isEmpty()
                        ? "the same"
                        : qPrintable(QStringLiteral("DIFFERENT (%1)").arg(different.join(", "))));
        if (messages > 0)
            std::printf("%d messages shown (on the error output)\n", messages);
    } catch (const DbError& e) {
        MdiMainMenu::unload();
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
