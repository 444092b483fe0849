// Every window the menu opens, on a server far away: opening it costs the clerk one round trip at most,
// counted by a relay between the counter and the server (all the program's connections through it), not
// timed. Child windows stay open until the next one opens; a dialog is closed as soon as it shows. Shop at
// a Glance, which reads on connections of its own off the window's thread, is counted apart, and so is the
// session the reports' rows come through, which the first report window opens alongside.

#include "FarServer.h"
#include "PreviewRecorder.h"
#include "ReportForm.h"
#include "ScreenFixture.h"

#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "CirculationReportScreens.h"
#include "CollectionReportScreens.h"
#include "ImportScreens.h"
#include "IssueScreens.h"
#include "LabelScreens.h"
#include "MastersScreens.h"
#include "MemberReportScreens.h"
#include "MemberScreens.h"
#include "PaymentScreens.h"
#include "ReservationScreens.h"
#include "ReturnScreens.h"

#include <QAction>
#include <QDialog>
#include <QTimer>

#include <memory>

namespace
{

void registerEveryScreen()
{
    registerMastersScreens();
    registerCatalogueScreens();
    registerLabelScreens();
    registerMemberScreens();
    registerIssueScreens();
    registerReturnScreens();
    registerPaymentScreens();
    registerAdminScreens();
    registerCollectionReportScreens();
    registerCirculationReportScreens();
    registerMemberReportScreens();
    registerReservationScreens();
    registerImportScreens();
}

// Closes the dialog the menu item shows, once it shows (a window that is no dialog is left alone).
void closeDialogWhenShown()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            timer->deleteLater();
        }
    });
    timer->start();
    QTimer::singleShot(5000, timer, &QTimer::deleteLater);
}

} // namespace

class tst_windowsfar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyWindowOpensInOneRoundTrip()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        ScreenFixture f(far.freshDatabase());
        QVERIFY(f.showMainWindow());
        registerEveryScreen();
        // The reports' session, which the first report window opens alongside without waiting for it, is
        // open beforehand (counted in the test below).
        f.db().openStreamAhead();
        f.db().stream(QStringLiteral("SELECT 1")).next();
        const QList<QPair<QString, QString>> items{
            {"N11", "Movie types"},
            {"N12", "Languages"},
            {"N19", "Categories"},
            {"N18", "Employees"},
            {"N1B", "Professions"},
            {"N14", "Media register"},
            {"N17", "Code prefixes"},
            {"N1A", "Rates"},
            {"N1C", "Bar-code labels"},
            {"N23", "Search Media"},
            {"N15", "Member register"},
            {"n27", "Member cancellation"},
            {"N24", "Search Member"},
            {"N26", "Pending discs search"},
            {"N21", "Issue"},
            {"N22", "Single return"},
            {"RETURNS", "Return"},
            {"N2A", "Advance"},
            {"N25", "Balance collection"},
            {"N2B", "Reservations"},
            {"N3H", "Reservations list"},
            {"N35", "Daily Collection"},
            {"N36", "Home Delivery collection"},
            {"N39", "Media-wise collection"},
            {"N3B", "Balance collection list"},
            {"N3F", "Advance received list"},
            {"N3E", "Customer Ledger"},
            {"N31", "Issued list"},
            {"N32", "Returned list"},
            {"N37", "Home delivery issue list"},
            {"N34", "Media history"},
            {"N38", "Media-wise list"},
            {"N164", "Media listing"},
            {"N29", "Pending discs"},
            {"N165", "Member listing"},
            {"N3A", "Cancelled members"},
            {"N3C", "Home delivery members"},
            {"N33", "Member-wise pending"},
            {"N3D", "Walk-in history"},
            {"N41", "Control"},
            {"N42", "Password change"},
            {"N43", "Users"},
            {"N48", "Re-index"},
            {"N49", "Display settings"},
            {"N4B", "Receipt printer"},
            {"N282", "General SMS"},
            {"N4A", "Import"},
        };
        for (const auto& [item, name] : items) {
            const std::optional<ScreenRegistry::Entry> entry = ScreenRegistry::find(item);
            QVERIFY2(entry, qPrintable(item));
            trips.expect(name + QStringLiteral(" opened"), 1, [&] {
                if (entry->kind == ScreenKind::Modal)
                    closeDialogWhenShown();
                MdiMainMenu::instance()->openScreen(item);
                // What the window reads once it shows (a timer of no delay) counts too.
                QTest::qWait(50);
            });
        }
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    // The first report window of a session opens the session its report's rows come through beside what
    // it reads as it opens, without waiting for it: the window is up after its own round trip while that
    // session is still opening (each turn of the opening waits for the server's answer across the line).
    // Its first report reads through that session; no other window opens another, nor does the
    // reservations' report, which reads its few rows whole.
    void theFirstReportWindowOpensTheReportsSessionAlongside()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far(150);
        ScreenFixture f(far.freshDatabase());
        QVERIFY(f.showMainWindow());
        registerEveryScreen();
        MdiMainMenu* main = MdiMainMenu::instance();
        const qint64 connections = far.relay().connectionsTaken();
        main->openScreen(QStringLiteral("N3H"));
        QTest::qWait(50);
        QCOMPARE(far.relay().connectionsTaken(), connections);

        far.roundTrips();
        main->openScreen(QStringLiteral("N35"));
        const qint64 untilTheWindow = far.roundTrips();
        QVERIFY2(untilTheWindow <= 3, qPrintable(QStringLiteral("the window waited for the reports' session: "
                                                                "%1 round trips")
                                                     .arg(untilTheWindow)));
        QCOMPARE(far.relay().connectionsTaken(), connections + 1);

        // Nothing was taken in today: the report says so once it has read through its session.
        PreviewRecorder previews;
        f.press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.env.messageTexts(), QStringList{ReportForm::EmptyDataMessage});
        QCOMPARE(previews.count(), 0);
        QCOMPARE(far.relay().connectionsTaken(), connections + 1);
        main->openScreen(QStringLiteral("N3E"));
        QTest::qWait(50);
        QCOMPARE(far.relay().connectionsTaken(), connections + 1);
    }
};

QTEST_MAIN(tst_windowsfar)
#include "tst_windowsfar.moc"
