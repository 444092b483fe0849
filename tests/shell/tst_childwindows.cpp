// The child windows of the main window's work area as a clerk meets them, with the real screens: the
// focus in every window opened while others are open, the window used last back in front when the front
// one closes, the window in front after a reset behind a dialog,
// the access keys of the active window before the menu bar's letters, windows larger than the work area
// and the administration windows placed in its middle.

#include "ConfirmUserStub.h"
#include "ScreenFixture.h"

#include "AdminScreens.h"
#include "CirculationReportScreens.h"
#include "CollectionReportScreens.h"
#include "DataEntryForm.h"
#include "DateBox.h"
#include "IssueScreens.h"
#include "MASCUST.h"
#include "MemberScreens.h"
#include "PaymentScreens.h"
#include "ReportForm.h"
#include "ReturnScreens.h"
#include "advance/CUSTADV.h"
#include "balance/COLLECTBAL.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace
{

QMdiArea* workArea()
{
    return MdiMainMenu::instance()->mdiArea();
}

QWidget* frontForm()
{
    QMdiSubWindow* window = workArea()->activeSubWindow();
    return window ? window->widget() : nullptr;
}

QMdiSubWindow* subWindowOf(const QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}

// The control's rectangle in the work area's visible part.
QRect shownRect(const QWidget* control)
{
    return QRect(control->mapTo(workArea()->viewport(), QPoint(0, 0)), control->size());
}

void registerEveryScreen()
{
    registerMemberScreens();
    registerIssueScreens();
    registerReturnScreens();
    registerPaymentScreens();
    registerAdminScreens();
    registerCollectionReportScreens();
    registerCirculationReportScreens();
}

} // namespace

class tst_childwindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    MdiMainMenu* main = nullptr;

    bool start(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        main = f->showMainWindow();
        registerEveryScreen();
        return main != nullptr;
    }

    QWidget* open(const QString& item)
    {
        main->menuItem(item)->trigger();
        return frontForm();
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    // ---- the focus in a window opened while another is open

    void aWindowOpenedBehindAnotherTakesTheFocusInItsFirstBox_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Daily Collection, then Advance received list") << "N35"
                                                                      << "N3F";
        QTest::newRow("Issued list, then Returned list") << "N31"
                                                         << "N32";
        QTest::newRow("Daily Collection, then Media history") << "N35"
                                                              << "N34";
        QTest::newRow("Advance received list, then Home delivery issue list") << "N3F"
                                                                              << "N37";
        QTest::newRow("Returned list, then Media-wise list") << "N32"
                                                             << "N38";
        QTest::newRow("Issued list, then Media listing") << "N31"
                                                         << "N164";
        QTest::newRow("Advance, then Password Change") << "N2A"
                                                       << "N42";
        QTest::newRow("Member register, then Advance received list") << "N15"
                                                                     << "N3F";
    }
    void aWindowOpenedBehindAnotherTakesTheFocusInItsFirstBox()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Opened alone, the window's first box takes the focus.
        QVERIFY(start());
        QWidget* alone = open(second);
        QVERIFY(alone);
        QWidget* firstBox = QApplication::focusWidget();
        QVERIFY(firstBox && alone->isAncestorOf(firstBox));
        const QString firstBoxName = firstBox->objectName();
        cleanup();

        QVERIFY(start());
        QWidget* before = open(first);
        QVERIFY(before);
        // The clerk has worked in the first window: the focus sits in one of its boxes.
        if (QLineEdit* box = before->findChild<QLineEdit*>(); box && box->isEnabled())
            box->setFocus();
        QWidget* opened = open(second);
        QVERIFY(opened && opened != before);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && opened->isAncestorOf(focus));
        QCOMPARE(focus->objectName(), firstBoxName);
        // Typed at once, a date lands in that box.
        if (auto* date = qobject_cast<DateBox*>(focus)) {
            f->type(QStringLiteral("01012024"));
            QCOMPARE(date->maskedText(), QStringLiteral("01/01/2024"));
        }
    }

    // ---- closing the window in front brings back the one used last

    void closingTheFrontWindowBringsBackTheOneUsedLast_data()
    {
        QTest::addColumn<QStringList>("used"); // menu items in the order the clerk turned to their windows
        QTest::addColumn<bool>("ownButton");   // the front window closed by its own button, not by Ctrl+T
        QTest::addColumn<QString>("back");     // the window in front afterwards
        QTest::newRow("Return, Collect Balance, Advance")
            << QStringList{"N22", "N25", "N2A"} << false << "N25";
        QTest::newRow("Issue open first") << QStringList{"N21", "N22", "N25", "N2A"} << false << "N25";
        QTest::newRow("Collect Balance turned to again")
            << QStringList{"N22", "N25", "N2A", "N25", "N21"} << false << "N25";
        QTest::newRow("Daily Collection, Balance List, Ledger")
            << QStringList{"N35", "N3B", "N3E"} << false << "N3B";
        QTest::newRow("Control closed by its own button")
            << QStringList{"N22", "N25", "N2A", "N41"} << true << "N2A";
    }
    void closingTheFrontWindowBringsBackTheOneUsedLast()
    {
        QFETCH(QStringList, used);
        QFETCH(bool, ownButton);
        QFETCH(QString, back);
        QVERIFY(start());
        QHash<QString, QWidget*> forms;
        for (const QString& item : used)
            forms.insert(item, open(item));
        QVERIFY(frontForm() == forms.value(used.constLast()));

        if (ownButton)
            frontForm()->findChild<QPushButton*>(QStringLiteral("cmd0"))->click();
        else
            f->press(Qt::Key_T, Qt::ControlModifier);
        QWidget* expected = forms.value(back);
        QCOMPARE(frontForm(), expected);
        QVERIFY(ActiveChild && ActiveChild->formWidget() == expected);
        QCOMPARE(main->panelText(2), expected->windowTitle());

        // The clerk's next keys go to that window: F4 starts its entry, the typing lands in its box.
        auto* screen = qobject_cast<DataEntryForm*>(expected);
        if (screen) {
            f->press(Qt::Key_F4);
            QCOMPARE(screen->formMode(), QStringLiteral("A"));
        }
        QWidget* box = QApplication::focusWidget();
        QVERIFY(box && expected->isAncestorOf(box));
        const QString before = box->property("text").toString();
        f->type(QStringLiteral("0001"));
        QVERIFY(box->property("text").toString() != before);
        for (QWidget* other : std::as_const(forms)) {
            if (auto* idle = qobject_cast<DataEntryForm*>(other); idle && other != expected)
                QCOMPARE(idle->formMode(), QStringLiteral("Z"));
        }
    }

    // ---- the window that resets behind a dialog stays in front

    void theAdvanceWindowStaysInFrontAfterAResetBehindADialog_data() { TestDatabase::addBackendRows(); }
    void theAdvanceWindowStaysInFrontAfterAResetBehindADialog()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        auto* balance = qobject_cast<COLLECTBAL*>(open(QStringLiteral("N25")));
        auto* advance = qobject_cast<CUSTADV*>(open(QStringLiteral("N2A")));
        QVERIFY(balance && advance);
        f->press(Qt::Key_F4);
        QCOMPARE(advance->formMode(), QStringLiteral("A"));
        QCOMPARE(QApplication::focusWidget(), advance->mskdt(0));

        // A dialog in front (the confirm-user dialog, a question) while the window resets.
        QDialog dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        advance->cmdcancel_Click();
        dialog.close();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));

        QCOMPARE(frontForm(), advance);
        QVERIFY(advance->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == advance);
        f->press(Qt::Key_F4); // another advance, not a balance receipt
        QCOMPARE(advance->formMode(), QStringLiteral("A"));
        QCOMPARE(balance->formMode(), QStringLiteral("Z"));
    }

    // ---- access keys

    void anAccessKeyOfTheActiveWindowWinsOverTheMenuBar_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Balance List") << "N3B";
        QTest::newRow("Datewise Received List") << "N32";
    }
    void anAccessKeyOfTheActiveWindowWinsOverTheMenuBar()
    {
        QFETCH(QString, item);
        QVERIFY(start());
        auto* report = qobject_cast<ReportForm*>(open(item));
        QVERIFY(report);
        QCheckBox* homeDelivery = report->chk(0);
        QVERIFY(homeDelivery->text().startsWith(QLatin1String("&Home Delivery Only")));
        const bool before = homeDelivery->isChecked();
        f->press(Qt::Key_H, Qt::AltModifier);
        QCOMPARE(homeDelivery->isChecked(), !before);
        QCOMPARE(QApplication::focusWidget(), homeDelivery);
        QVERIFY(!QApplication::activePopupWidget());
        f->press(Qt::Key_H, Qt::AltModifier);
        QCOMPARE(homeDelivery->isChecked(), before);
    }

    // A window without the letter, or no window at all: the menu bar's title opens.
    void withoutSuchAKeyTheMenuBarTakesTheLetter_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("no child window") << QString();
        QTest::newRow("Advance") << "N2A";
    }
    void withoutSuchAKeyTheMenuBarTakesTheLetter()
    {
        QFETCH(QString, item);
        QVERIFY(start());
        if (!item.isEmpty())
            QVERIFY(open(item));
        f->press(Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuFilemain")); // "&Help"
        menu->close();
    }

    // ---- windows larger than the work area

    // A window taller than the work area opens showing its top: nothing is scrolled while no box has the
    // focus, so the member register's first box is in sight, whole.
    void aWindowLargerThanTheWorkAreaOpensShowingItsTop()
    {
        QVERIFY(start());
        main->setGeometry(0, 0, 1366, 768); // a counter's screen
        auto* members = qobject_cast<MASCUST*>(open(QStringLiteral("N15")));
        QVERIFY(members);
        QWidget* viewport = workArea()->viewport();
        QTRY_VERIFY(viewport->height() < members->minimumSizeHint().height());
        QApplication::processEvents();
        QCOMPARE(workArea()->verticalScrollBar()->value(), 0);
        QVERIFY(viewport->rect().contains(shownRect(members->text(0))));
    }

    void aWindowLargerThanTheWorkAreaScrollsToTheFocusedBox()
    {
        QVERIFY(start());
        f->exec(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'Engineer')"));
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPROFCODE, FDOM) "
                               "VALUES ('0001', 'RAVI', 'Street 1', 'ENG', '2024-01-10 00:00:00')"));
        // A small screen: the lower rows of the member register are out of sight at first.
        main->setGeometry(0, 0, 1024, 480);
        auto* members = qobject_cast<MASCUST*>(open(QStringLiteral("N15")));
        QVERIFY(members);
        QMdiSubWindow* window = subWindowOf(members);
        QWidget* viewport = workArea()->viewport();
        QScrollBar* bar = workArea()->verticalScrollBar();
        QTRY_VERIFY(viewport->height() < members->minimumSizeHint().height());
        // Not squeezed: every control keeps the room it needs; the rest is reached with the scroll bar.
        QVERIFY(window->height() >= window->minimumSizeHint().height());
        QTRY_VERIFY(bar->isVisible());
        bar->setValue(bar->maximum());
        QVERIFY(viewport->rect().contains(shownRect(members->Pic(0))));

        // Scrolled down, the edit's first box comes into sight; then a box far below it.
        members->setFocus();
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("0001"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), members->text(1));
        QVERIFY(viewport->rect().contains(shownRect(members->text(1))));
        QVERIFY(!viewport->rect().contains(shownRect(members->list(0))));
        members->list(0)->setFocus();
        QCOMPARE(QApplication::focusWidget(), members->list(0));
        QVERIFY(viewport->rect().contains(shownRect(members->list(0))));
    }

    // ---- the administration windows open in the middle of the work area

    void administrationWindowsOpenCentred_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Password Change") << "N42";
        QTest::newRow("Control") << "N41";
        QTest::newRow("General SMS") << "N282";
        QTest::newRow("Index tables") << "N48";
    }
    void administrationWindowsOpenCentred()
    {
        QFETCH(QString, item);
        QVERIFY(start());
        QWidget* form = open(item);
        QVERIFY(form);
        QMdiSubWindow* window = subWindowOf(form);
        QVERIFY(!window->isMaximized());
        const QPoint middle = workArea()->viewport()->rect().center();
        QVERIFY2(qAbs(window->geometry().center().x() - middle.x()) <= 1 &&
                     qAbs(window->geometry().center().y() - middle.y()) <= 1,
                 qPrintable(QStringLiteral("window at %1,%2 %3x%4, work area %5x%6")
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())
                                .arg(workArea()->viewport()->width())
                                .arg(workArea()->viewport()->height())));
    }
};

QTEST_MAIN(tst_childwindows)
#include "tst_childwindows.moc"
