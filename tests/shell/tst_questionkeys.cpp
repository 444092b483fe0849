// A box that follows a save ("Do you want to send SMS to the Customer", "Print the receipt?") takes only the
// keys typed at it once it is on the screen: the keys a clerk typed on before (during the save's wait, read
// only as the box opens, or at the box while it was coming up) reach the window they were typed for once
// the box is answered and the save's steps are done, in order, its shortcuts among them.

#include "DialogOwner.h"
#include "Messages.h"
#include "QueuedKeys.h"
#include "ScannerKeys.h"
#include "TypeAheadHold.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace
{

const QString SmsQuestion = QStringLiteral("Do you want to send SMS to the Customer");

// A counter's window: Ctrl+R (another window called up) and F4 (a new entry: the focus into the code box)
// as its shortcuts, a code box that takes a code with Enter, and another box that has the focus at first.
class Counter : public QWidget
{
public:
    Counter()
    {
        auto* layout = new QVBoxLayout(this);
        other = new QLineEdit(this);
        code = new QLineEdit(this);
        layout->addWidget(other);
        layout->addWidget(code);
        auto* open = new QAction(this);
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
        QObject::connect(open, &QAction::triggered, this, [this] { ++opened; });
        auto* add = new QAction(this);
        add->setShortcut(QKeySequence(Qt::Key_F4));
        QObject::connect(add, &QAction::triggered, this, [this] { code->setFocus(); });
        addActions({open, add});
        QObject::connect(code, &QLineEdit::returnPressed, this, [this] {
            codes << code->text();
            code->clear();
        });
    }
    bool show()
    {
        QWidget::show();
        activateWindow();
        other->setFocus();
        return QTest::qWaitForWindowActive(this);
    }

    QLineEdit* other;
    QLineEdit* code;
    int opened = 0;
    QStringList codes;
};

// Calls `coming` with each message box as it is shown, before it is on the screen.
class BoxesComing : public QObject
{
public:
    explicit BoxesComing(std::function<void(QWidget*)> coming) : m_coming(std::move(coming))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            m_coming(static_cast<QWidget*>(watched));
        return false;
    }

private:
    std::function<void(QWidget*)> m_coming;
};

// The question as a window asks it after its save, answered by `answer` typed at the box once the box is on
// the screen (shown, exposed, with the focus), at a person's pace.
Messages::Answer askAfterSave(Counter& counter, Qt::Key answer)
{
    const TypeAheadHold::AfterSave afterSave(&counter);
    QTimer::singleShot(0, &counter, [answer] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !QTest::qWaitFor([box] {
                return box->windowHandle()->isExposed() &&
                       QGuiApplication::focusWindow() == box->windowHandle();
            }))
            return;
        ScannerKeys::key(answer, answer == Qt::Key_Return ? QStringLiteral("\r") : QString(), 100);
    });
    return Messages::show(SmsQuestion, QString(), Messages::Icon::Question, Messages::Buttons::YesNo);
}

} // namespace

class tst_questionkeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TypeAheadHold::install();
        returnFocusToOwners(); // as the program hands the focus back to a closed box's owner
    }

    // The clerk types on after the save: Ctrl+R, F4 and a member's code with its Enter. The keys read
    // before the question opens (typed during the save's wait) and those typed while it comes up, at the
    // counter or at the box itself, neither answer it nor are lost: the "n" typed once it is on the screen
    // answers it, and then Ctrl+R, F4 and the code reach the counter in order, the code into the box F4 gave
    // the focus to.
    void keysTypedBeforeTheQuestionReachTheWindow_data()
    {
        QTest::addColumn<QString>("beforeTheBox");
        QTest::addColumn<QString>("atTheCounterComing");
        QTest::addColumn<QString>("atTheBoxComing");
        QTest::addColumn<int>("gap");
        const QString all = QStringLiteral("{Ctrl+R}{F4}r001{Return}");
        QTest::newRow("during the save's wait, a person's pace") << all << ""
                                                                 << "" << 150;
        QTest::newRow("during the save's wait, a scanner's pace") << all << ""
                                                                  << "" << 1;
        QTest::newRow("at the counter as the box comes up") << "" << all << "" << 150;
        QTest::newRow("at the box as it comes up, a person's pace") << "{Ctrl+R}{F4}"
                                                                    << ""
                                                                    << "r001{Return}" << 150;
        QTest::newRow("at the box as it comes up, a scanner's pace") << ""
                                                                     << "" << all << 1;
    }
    void keysTypedBeforeTheQuestionReachTheWindow()
    {
        QFETCH(QString, beforeTheBox);
        QFETCH(QString, atTheCounterComing);
        QFETCH(QString, atTheBoxComing);
        QFETCH(int, gap);
        Counter counter;
        QVERIFY(counter.show());
        const BoxesComing coming([&](QWidget* box) {
            ScannerKeys::queue(counter.windowHandle(), atTheCounterComing, quint64(gap));
            ScannerKeys::queue(box->windowHandle(), atTheBoxComing, quint64(gap));
        });
        ScannerKeys::queue(counter.windowHandle(), beforeTheBox, quint64(gap));
        const Messages::Answer answer = askAfterSave(counter, Qt::Key_N);
        QCOMPARE(answer, Messages::Answer::No);
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(counter.opened, 1);
        QCOMPARE(counter.codes, QStringList{QStringLiteral("r001")});
        QCOMPARE(counter.other->text(), QString());
    }

    // Two boxes after one save ("Print the receipt?", then the SMS question): the keys held for the first
    // wait while the second stands, behind them those typed while it came up; each box is answered by the
    // key typed at it on the screen, and the keys typed at the counter after the save go behind the held
    // ones.
    void keysWaitUntilTheSaveIsDone()
    {
        Counter counter;
        QVERIFY(counter.show());
        const QStringList coming{QStringLiteral("{Ctrl+R}"), QStringLiteral("{F4}r0")};
        int boxes = 0;
        int openedBySecond = -1;
        const BoxesComing comingUp([&](QWidget* box) {
            if (boxes == 1)
                openedBySecond = counter.opened;
            ScannerKeys::queue(box->windowHandle(), coming.value(boxes++), 150);
        });
        // The second box opens as the first has closed, before any window is active again: the program's
        // main window owns it, as the counter does here.
        Messages::setHandler([&counter](const Messages::Message& message) {
            QMessageBox box(QMessageBox::Question, message.caption, message.text,
                            QMessageBox::Yes | QMessageBox::No, &counter);
            return box.exec() == QMessageBox::Yes ? Messages::Answer::Yes : Messages::Answer::No;
        });
        Messages::Answer print = Messages::Answer::Cancel;
        Messages::Answer sms = Messages::Answer::Cancel;
        {
            const TypeAheadHold::AfterSave afterSave(&counter);
            print = askAfterSave(counter, Qt::Key_Y);
            sms = askAfterSave(counter, Qt::Key_N);
        }
        Messages::setHandler({});
        ScannerKeys::queue(counter.windowHandle(), QStringLiteral("01{Return}"), 150);
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QTRY_COMPARE(counter.codes, QStringList{QStringLiteral("r001")});
        QCOMPARE(print, Messages::Answer::Yes);
        QCOMPARE(sms, Messages::Answer::No);
        QCOMPARE(boxes, 2);
        QCOMPARE(openedBySecond, 0);
        QCOMPARE(counter.opened, 1);
        QCOMPARE(counter.other->text(), QString());
    }
};

QTEST_MAIN(tst_questionkeys)
#include "tst_questionkeys.moc"
