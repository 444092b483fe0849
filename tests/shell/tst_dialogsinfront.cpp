// Every dialog and message box stands in front of the window it belongs to, as a window manager keeps it:
// the start-up's, in front of the splash, which stays on top of every other window; and one that closes
// hands the focus back to its owner. The splash here is not the active window, as under a window manager
// that gives a splash no focus. Real dialogs and message boxes, closed by a probe once it has looked at them.

#include "DialogOwner.h"
#include "FrmSignUp.h"
#include "Messages.h"
#include "ProfileFile.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "startup/DbPathaccess.h"
#include "startup/FrmFlash.h"
#include "startup/SchemaBuilder.h"
#include "startup/StartupHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace
{

QString nameOf(const QWidget* window)
{
    return window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
}

// What one dialog showed of its place when it opened.
struct Seen {
    QString name;                    // "<dialog> over <owner>", each by its object name, else its title
    QString text;                    // a message box's text
    bool ownedBySplash = false;      // its owner, or its owner's owner, is the splash
    bool nativeOwnerMatches = false; // the window manager is told the same owner (transient parent)
    bool keptOnTop = false;          // in the splash's layer above the other windows
    bool active = false;             // holds the focus
};

// Looks at every modal window as it opens and answers it with `answer`.
class ModalProbe
{
public:
    ModalProbe(const QWidget* splash, std::function<void(QDialog*)> answer)
        : m_splash(splash), m_answer(std::move(answer))
    {
        look();
    }

    QList<Seen> seen;

private:
    void look()
    {
        // Scheduled before the answer: an answer may open a nested dialog and wait for it.
        QTimer::singleShot(5, &m_timers, [this] { look(); });
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || m_handled.contains(dialog))
            return;
        // The platform makes a window active a moment after it shows.
        if (QApplication::activeWindow() != dialog && ++m_waits < 100)
            return;
        m_waits = 0;
        m_handled << dialog;
        Seen s;
        s.name =
            nameOf(dialog) + " over " + (dialog->parentWidget() ? nameOf(dialog->parentWidget()) : "nothing");
        if (const auto* box = qobject_cast<QMessageBox*>(dialog))
            s.text = box->text();
        for (const QWidget* owner = dialog->parentWidget(); owner; owner = owner->parentWidget())
            s.ownedBySplash = s.ownedBySplash || owner == m_splash;
        const QWidget* owner = dialog->parentWidget();
        s.nativeOwnerMatches = owner && dialog->windowHandle() &&
                               dialog->windowHandle()->transientParent() == owner->window()->windowHandle();
        s.keptOnTop =
            dialog->windowHandle() && dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        s.active = QApplication::activeWindow() == dialog;
        seen << s;
        m_answer(dialog);
    }

    const QWidget* m_splash;
    std::function<void(QDialog*)> m_answer;
    QList<QPointer<QDialog>> m_handled;
    int m_waits = 0;
    QObject m_timers; // its timers go with the probe
};

// The operator's answers: Cancel in the connection dialog; a wrong password in the sign-in, then Cancel; the
// builder's window left to close itself; every other dialog and message box closed.
void answer(QDialog* dialog)
{
    if (auto* connection = qobject_cast<DbPathaccess*>(dialog)) {
        connection->CmdCancel_Click();
    } else if (auto* signIn = qobject_cast<FrmSignUp*>(dialog)) {
        signIn->CmbUser->setCurrentIndex(0);
        signIn->Txtpass->setText(QStringLiteral("WRONG1"));
        signIn->cmdok();
        signIn->CmdCancel_Click();
    } else if (dialog->objectName() != "FRMVERSION") {
        dialog->reject();
    }
}

} // namespace

class tst_dialogsinfront : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        StartupHooks::reset();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    // Each start-up that asks something: what opens, in order, all in front of the splash with the focus.
    void startUpDialogsStandInFrontOfTheSplash_data()
    {
        QTest::addColumn<QString>("database"); // none, foreign, empty, built
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("no settings file: the connection dialog, its cancel's message")
            << "none" << QStringList{"DbPathaccess over FrmFlash", "Caution! over DbPathaccess"} << QString();
        QTest::newRow("a foreign database: its message")
            << "foreign" << QStringList{Messages::programTitle() + " over FrmFlash"}
            << "-2147217865  no such table: CONTROL";
        // The password is asked as the builder's window opens, before the build: the question is the first
        // modal window in front.
        QTest::newRow("a new shop: the administrator's password over the builder's window; none given")
            << "empty"
            << QStringList{"AdminPasswordDialog over FRMVERSION",
                           Messages::programTitle() + " over FRMVERSION"}
            << QString();
        QTest::newRow("the sign-in, a wrong password's message, the cancel's message")
            << "built"
            << QStringList{"FrmSignUp over FrmFlash", "Caution over FrmSignUp", "Message over FrmSignUp"}
            << QString();
    }
    void startUpDialogsStandInFrontOfTheSplash()
    {
        QFETCH(QString, database);
        QFETCH(QStringList, names);
        QFETCH(QString, firstText);
        TestEnv env(QDateTime::currentDateTime());
        Messages::setHandler({}); // the real message boxes
        if (database != "none") {
            ProfileFile(env.file("Quellbar.INI")).write("APATH", "DBASEPATH", "ACCESS");
            auto db = TestDatabase::fresh(Backend::Sqlite, env.folder());
            if (database == "foreign")
                db->execute("CREATE TABLE FOREIGNER (FNAME VARCHAR(20))");
            if (database == "built") {
                buildSchema(*db);
                insertDefaultControlRow(*db);
                createAdminUser(*db, "secret1");
            }
        }

        FrmFlash splash;
        ModalProbe probe(&splash, answer);
        // Shown without being made the active window, as a window manager gives a splash no focus.
        splash.setAttribute(Qt::WA_DontShowOnScreen);
        splash.show();
        QVERIFY(!splash.isActiveWindow());
        QTRY_VERIFY(env.programEnded());

        QStringList seenNames;
        for (const Seen& s : probe.seen)
            seenNames << s.name;
        QCOMPARE(seenNames, names);
        if (!firstText.isEmpty())
            QCOMPARE(probe.seen.constFirst().text, firstText);
        for (const Seen& s : probe.seen) {
            QVERIFY2(s.ownedBySplash, qPrintable(s.name));
            QVERIFY2(s.nativeOwnerMatches, qPrintable(s.name));
            QVERIFY2(s.keptOnTop, qPrintable(s.name));
            QVERIFY2(s.active, qPrintable(s.name));
        }
        resetProgramState();
    }

    // Later in the run a message box belongs to the active window, stands in front of it without being put
    // on top of other programs' windows, and gives the focus back when it closes.
    void laterMessagesBelongToTheActiveWindowAndGiveTheFocusBack()
    {
        TestEnv env;
        Messages::setHandler({});
        returnFocusToOwners();
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ModalProbe probe(nullptr, [](QDialog* box) { box->reject(); });
        Messages::show(QStringLiteral("Record Saved"));
        QCOMPARE(probe.seen.size(), 1);
        QVERIFY(probe.seen[0].nativeOwnerMatches);
        QVERIFY(!probe.seen[0].keptOnTop);
        QVERIFY(probe.seen[0].active);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
};

QTEST_MAIN(tst_dialogsinfront)
#include "tst_dialogsinfront.moc"
