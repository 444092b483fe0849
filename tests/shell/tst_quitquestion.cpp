// The program ends only through its own close questions and designed errors: a pick-list, a message box
// or any other dialog closing never makes Qt close the main window (which would ask "Are You sure about
// Quiting ?" unprompted). Closing the last window only ends a program while QApplication::exec() runs,
// so each case runs inside the application's own event loop with the real dialogs and message boxes.

#include "ScreenFixture.h"

#include "DialogOwner.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "lookup/ShowLookupList.h"
#include "lookup/frmHLPItem.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace
{

// Answers every real message box that comes up (No to a question, else its own default) and notes its
// text.
class BoxWatcher
{
public:
    BoxWatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerBox(); });
        m_timer.start();
    }
    QStringList texts;

private:
    void answerBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        texts << box->text();
        QAbstractButton* no = box->button(QMessageBox::No);
        if (no)
            no->click();
        else
            box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

// Runs the steps in the application's event loop and leaves the loop after the events they cause.
void inProgramLoop(const std::function<void()>& steps)
{
    QTimer::singleShot(0, qApp, [&] {
        steps();
        QTest::qWait(50);
        QCoreApplication::exit(0);
    });
    QApplication::exec();
}

// F1 in a code box: the pick-list over the main window, then the operator's key.
void pickList(int key)
{
    QTimer::singleShot(0, qApp, [key] {
        auto* list = qobject_cast<frmHLPItem*>(QApplication::activeModalWidget());
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), MdiMainMenu::instance());
        QTest::keyClick(list->DataList1, Qt::Key(key));
    });
    ShowLookupList(
        LookupRequest::of(QStringLiteral("mascat"), QStringLiteral("fcatcode"), QStringLiteral("fcatdesc")));
}

} // namespace

class tst_quitquestion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noDialogAsksToQuit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("lookupCode");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("F1 then Esc") << "escape" << QString() << QStringList();
        QTest::newRow("F1 then Return") << "return"
                                        << "D" << QStringList();
        QTest::newRow("a message box while no window is active")
            << "box" << QString() << QStringList{"Saved"};
    }
    void noDialogAsksToQuit()
    {
        QFETCH(QString, action);
        QFETCH(QString, lookupCode);
        QFETCH(QStringList, boxes);
        ScreenFixture f(Backend::Sqlite);
        f.exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')"));
        ProgramEnd::takeOverQuitting();
        MdiMainMenu* main = f.showMainWindow();
        QVERIFY(main);
        Messages::setHandler(nullptr); // the real boxes, the quit question's included

        BoxWatcher watcher;
        bool stillOpen = false;
        inProgramLoop([&] {
            if (action == QLatin1String("escape"))
                pickList(Qt::Key_Escape);
            else if (action == QLatin1String("return"))
                pickList(Qt::Key_Return);
            else {
                QApplication::setActiveWindow(nullptr);
                QCOMPARE(dialogOwner(), main);
                Messages::show(QStringLiteral("Saved"));
            }
            QTest::qWait(50);
            stillOpen = main->isVisible();
        });

        QCOMPARE(watcher.texts, boxes);
        QCOMPARE(LookupCode, lookupCode);
        QVERIFY(stillOpen);
        QVERIFY(!f.env.programEnded());
    }

    // The designed ways out still end the program: the close box's question answered Yes.
    void closeBoxStillEndsTheProgram()
    {
        ScreenFixture f(Backend::Sqlite);
        ProgramEnd::takeOverQuitting();
        MdiMainMenu* main = f.showMainWindow();
        QVERIFY(main);
        f.env.answer(Messages::Answer::Yes);
        inProgramLoop([&] { main->close(); });
        QCOMPARE(f.env.messageTexts(), QStringList{"Are You sure about Quiting ?"});
        QVERIFY(f.env.programEnded());
    }
};

QTEST_MAIN(tst_quitquestion)
#include "tst_quitquestion.moc"
