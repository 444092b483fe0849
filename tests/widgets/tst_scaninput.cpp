// A barcode scanner at the keyboard: a burst of keys told from a person's typing by the keys' own time
// stamps; a watched part of a window that takes a scan begun where a code is expected as a whole; the scans
// typed while a box that a scan opened stands, held back for the window under it, in order, nothing lost;
// and every other key where it was typed, at any pace.

#include "DialogOwner.h"
#include "KeyBurst.h"
#include "ScanWatch.h"
#include "ScannerKeys.h"
#include "TypeAheadHold.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <qpa/qwindowsysteminterface.h>
#include <utility>

namespace
{

// One key of a sequence: the character (or a named key), the moment it was pressed.
struct Key {
    int key;
    QString text;
    quint64 at;
    bool autoRepeat = false;
};

QList<Key> typed(const QString& text, quint64 from, quint64 step)
{
    QList<Key> keys;
    for (QChar c : text) {
        keys << Key{c.toUpper().unicode(), QString(c), from};
        from += step;
    }
    keys << Key{Qt::Key_Return, QStringLiteral("\r"), from};
    return keys;
}

// Codes as a scanner types them that the window system has read for the window but the program has not
// handled yet: each key with its release queued for the event loop to deliver, as the window system does.
void queueScans(QWindow* window, const QStringList& codes)
{
    for (const QString& code : codes) {
        for (const Key& k : typed(code, ScannerKeys::clock() + 1, 1)) {
            ScannerKeys::clock() = k.at;
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    window, ulong(k.at), type, k.key, Qt::NoModifier, k.text);
        }
    }
}

// Notes the characters that reach a box.
class KeysReaching : public QObject
{
public:
    KeysReaching(QWidget* box, QString* reached) : m_reached(reached) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text.at(0).isPrint())
            *m_reached += text;
        return false;
    }

private:
    QString* m_reached;
};

// A counter's window: a code box that takes scans, a name box that does not, and a scan's refusal (a
// message box) for the codes the test names, with what the test does while it stands.
class Counter : public QWidget
{
public:
    Counter()
    {
        auto* layout = new QVBoxLayout(this);
        code = new QLineEdit(this);
        name = new QLineEdit(this);
        layout->addWidget(code);
        layout->addWidget(name);
        watch = new ScanWatch(this, {.boxes = {code}, .gridColumns = {}});
        QObject::connect(watch, &ScanWatch::scanned, this, [this](const QString& scanned) {
            entered << scanned;
            watch->restoreTyping();
            if (!refused.contains(scanned))
                return;
            QMessageBox refusal(QMessageBox::Warning, QStringLiteral("Message"), QStringLiteral("Refused"),
                                QMessageBox::Ok, this);
            answered.clear();
            KeysReaching reaching(&refusal, &answered);
            QTimer::singleShot(0, &refusal, [&] {
                if (!QTest::qWaitForWindowActive(&refusal) || !QTest::qWaitFor([&] {
                        return QGuiApplication::focusWindow() == refusal.windowHandle();
                    }))
                    return;
                whileRefused();
                answeredByKeys = !refusal.isVisible();
                if (refusal.isVisible())
                    refusal.reject();
            });
            refusal.exec();
        });
        // A code typed by hand and Enter.
        QObject::connect(code, &QLineEdit::returnPressed, this, [this] {
            typedCodes << code->text();
            code->clear();
        });
    }
    bool show()
    {
        QWidget::show();
        activateWindow();
        code->setFocus();
        return QTest::qWaitForWindowActive(this);
    }

    QLineEdit* code;
    QLineEdit* name;
    ScanWatch* watch;
    QStringList entered;         // the scans, in the order the window took them
    QStringList typedCodes;      // codes typed by hand
    QStringList refused;         // the scans that open a refusal
    QString answered;            // the characters of a person that reached the refusal
    bool answeredByKeys = false; // the person's keys closed it
    std::function<void()> whileRefused = [] {};
};

// Keys typed at a window other than the focused one (a window a modal box blocks).
class TypingAt
{
public:
    explicit TypingAt(QWidget* window)
    {
        ScannerKeys::keyboardWindow() = [window] { return window->windowHandle(); };
    }
    ~TypingAt()
    {
        ScannerKeys::keyboardWindow() = [] { return QGuiApplication::focusWindow(); };
    }
    TypingAt(const TypingAt&) = delete;
    TypingAt& operator=(const TypingAt&) = delete;
};

} // namespace

class tst_scaninput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TypeAheadHold::install();
        returnFocusToOwners(); // as the program hands the focus back to a closed box's owner
    }

    void bursts_data()
    {
        QTest::addColumn<QList<Key>>("keys");
        QTest::addColumn<QString>("scanned");
        QTest::newRow("a scanner, 2 ms a key") << typed(QStringLiteral("DH00001"), 1000, 2) << "DH00001";
        QTest::newRow("all in one millisecond") << typed(QStringLiteral("0001"), 1000, 0) << "0001";
        QTest::newRow("at the scanner's slowest")
            << typed(QStringLiteral("AB12"), 1000, KeyBurst::MeanGapMs) << "AB12";
        QTest::newRow("a person, 60 ms a key") << typed(QStringLiteral("DH00001"), 1000, 60) << "";
        QTest::newRow("a busy machine, 30 ms a key")
            << typed(QStringLiteral("DH00001"), 1000, 30) << "DH00001";
        QTest::newRow("a person, 40 ms a key, Enter at once")
            << typed(QStringLiteral("DH00001"), 1000, 40).mid(0, 7) + QList<Key>{{Qt::Key_Return, "\r", 1241}}
            << "";
        QTest::newRow("just slower than a scanner")
            << typed(QStringLiteral("DH00001"), 1000, KeyBurst::MeanGapMs + 1) << "";
        // A busy machine delivers a key of a scan late now and then; the scan's pace stays a scanner's.
        QList<Key> lateKey = typed(QStringLiteral("DH00011"), 1000, 2);
        for (int i = 3; i < lateKey.size(); ++i)
            lateKey[i].at += 90;
        QTest::newRow("a key late on a busy machine") << lateKey << "DH00011";
        // Or held up longer once, a busy machine's time slice or two; the code's pace stays a scanner's.
        QList<Key> heldUp = typed(QStringLiteral("DZ00001"), 1000, 3);
        for (int i = 5; i < heldUp.size(); ++i)
            heldUp[i].at += 170;
        QTest::newRow("a key held up on a busy machine") << heldUp << "DZ00001";
        QList<Key> lateEnter = typed(QStringLiteral("DZ00011"), 1000, 2);
        lateEnter.last().at += 37;
        QTest::newRow("its Enter late on a busy machine") << lateEnter << "DZ00011";
        QList<Key> quickPair = typed(QStringLiteral("DH00001"), 1000, 45);
        for (int i = 2; i < quickPair.size(); ++i)
            quickPair[i].at -= 40;
        QTest::newRow("a person's quickest, two keys at once") << quickPair << "";
        QTest::newRow("too short for a code") << typed(QStringLiteral("D1"), 1000, 1) << "";
        QList<Key> late = typed(QStringLiteral("DH00001"), 1000, 2);
        late.last().at += 200;
        QTest::newRow("Enter pressed by hand after it") << late << "";
        QList<Key> afterPerson =
            typed(QStringLiteral("X"), 500, 0).mid(0, 1) + typed(QStringLiteral("DK01"), 900, 3);
        QTest::newRow("a scan after a character typed by hand") << afterPerson << "DK01";
        QList<Key> shifted = typed(QStringLiteral("DH01"), 1000, 2);
        shifted.insert(0, Key{Qt::Key_Shift, QString(), 999});
        shifted.insert(2, Key{Qt::Key_Shift, QString(), 1001});
        QTest::newRow("shift keys between the characters") << shifted << "DH01";
        QTest::newRow("no time stamps (the program's own keys)")
            << typed(QStringLiteral("DH00001"), 0, 0) << "";
        // The window system reports a character pressed again at once as a repeat of it.
        QList<Key> repeated = typed(QStringLiteral("D000"), 1000, 0);
        for (int i = 2; i < 4; ++i)
            repeated[i].autoRepeat = true;
        QTest::newRow("the same character twice, reported as a repeat") << repeated << "D000";
        QList<Key> held = typed(QStringLiteral("AAAA"), 1000, 45);
        for (int i = 1; i < 4; ++i)
            held[i].autoRepeat = true;
        QTest::newRow("a key held down") << held << "";
    }
    void bursts()
    {
        QFETCH(QList<Key>, keys);
        QFETCH(QString, scanned);
        KeyBurst burst;
        QString found;
        for (const Key& k : keys) {
            QKeyEvent event(QEvent::KeyPress, k.key, Qt::NoModifier, k.text, k.autoRepeat);
            event.setTimestamp(k.at);
            if (burst.press(event))
                found = burst.scanned();
        }
        QCOMPARE(found, scanned);
    }

    // A scan is one where a code is expected, judged where it begins: in a code box it is taken as a whole,
    // its Enter does not reach the box and what it typed there is put back; in a list to choose from too.
    // In any other box a scanner's keys are typed as a person's are, Enter and all.
    void aScanIsOneWhereACodeIsExpected()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* code = new QLineEdit(&window);
        auto* name = new QLineEdit(&window);
        auto* list = new QComboBox(&window);
        list->addItems({QStringLiteral("All"), QStringLiteral("DVD"), QStringLiteral("VCD")});
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(list);
        ScanWatch watch(&window, {.boxes = {code}, .gridColumns = {}});
        QStringList scans;
        connect(&watch, &ScanWatch::scanned, this, [&](const QString& scanned) {
            scans << scanned;
            watch.restoreTyping();
        });
        QSignalSpy codeEnters(code, &QLineEdit::returnPressed);
        QSignalSpy nameEnters(name, &QLineEdit::returnPressed);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        code->setFocus();
        code->setText(QStringLiteral("ASH"));
        ScannerKeys::scan(QStringLiteral("DH00001"));
        QCOMPARE(scans, QStringList{"DH00001"});
        QCOMPARE(code->text(), QStringLiteral("ASH"));
        QCOMPARE(codeEnters.count(), 0);
        ScannerKeys::typeSlowly(QStringLiteral("ADH"));
        ScannerKeys::slowKey(Qt::Key_Return);
        QCOMPARE(scans.size(), 1);
        QCOMPARE(code->text(), QStringLiteral("ASHADH"));
        QCOMPARE(codeEnters.count(), 1);
        // A list's choice that the scan's characters moved is put back.
        list->setFocus();
        list->setCurrentIndex(1);
        ScannerKeys::scan(QStringLiteral("VK00001"));
        QCOMPARE(scans.last(), QStringLiteral("VK00001"));
        QCOMPARE(list->currentIndex(), 1);
        // A name box takes the keys as typed.
        name->setFocus();
        ScannerKeys::scan(QStringLiteral("DH00002"));
        QCOMPARE(scans.size(), 2);
        QCOMPARE(name->text(), QStringLiteral("DH00002"));
        QCOMPARE(nameEnters.count(), 1);
    }

    // While a scan's refusal stands, the scans the scanner types at it reach the window under it once it
    // has closed, in order, a scan seen late by a busy machine too; a person's keys are the box's (kept
    // back only until it is known that no scan's Enter follows them), and keys typed after the box closed
    // come after the held ones.
    void scansWaitForTheScansBox()
    {
        Counter counter;
        counter.refused << QStringLiteral("DZ99999");
        QString answered;
        int heldWhileOpen = -1;
        counter.whileRefused = [&] {
            ScannerKeys::scan(QStringLiteral("DK00002"));
            ScannerKeys::typeSlowly(QStringLiteral("y"));
            QTRY_COMPARE(counter.answered, QStringLiteral("y"));
            ScannerKeys::scan(QStringLiteral("DK00003"));
            // A busy machine sees a key of a scan late.
            ScannerKeys::clock() += 1000;
            for (const auto& [c, step] :
                 {std::pair{u'D', 1}, {u'K', 1}, {u'0', 1}, {u'0', 1}, {u'0', 60}, {u'0', 1}, {u'5', 1}})
                ScannerKeys::character(QChar(c), quint64(step));
            ScannerKeys::key(Qt::Key_Return, QStringLiteral("\r"), 1);
            heldWhileOpen = TypeAheadHold::heldKeys();
            answered = counter.answered;
            ScannerKeys::slowKey(Qt::Key_Escape); // the person closes the box
        };
        QVERIFY(counter.show());
        ScannerKeys::scan(QStringLiteral("DZ99999"));
        QVERIFY(QTest::qWaitForWindowActive(&counter));
        ScannerKeys::typeSlowly(QStringLiteral("AB")); // after them
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(answered, QStringLiteral("y"));
        QVERIFY(heldWhileOpen > 0);
        QCOMPARE(counter.entered, (QStringList{"DZ99999", "DK00002", "DK00003", "DK00005"}));
        QCOMPARE(counter.code->text(), QStringLiteral("AB"));
    }

    // Held keys are given one a turn of the event loop, as typed keys come: what the window does after a
    // code's Enter (here the focus moved on, later) is done before the next code's keys.
    void heldKeysAreGivenAsTyped()
    {
        Counter counter;
        counter.refused << QStringLiteral("DZ99999");
        connect(counter.watch, &ScanWatch::scanned, &counter, [&](const QString& scanned) {
            if (scanned == QStringLiteral("DK00010"))
                QTimer::singleShot(0, counter.name, [&counter] { counter.name->setFocus(); });
        });
        counter.whileRefused = [] {
            ScannerKeys::scan(QStringLiteral("DK00010"));
            ScannerKeys::scan(QStringLiteral("DK00011"));
            ScannerKeys::slowKey(Qt::Key_Escape);
        };
        QVERIFY(counter.show());
        ScannerKeys::scan(QStringLiteral("DZ99999"));
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(counter.entered, (QStringList{"DZ99999", "DK00010"}));
        QCOMPARE(counter.name->text(), QStringLiteral("DK00011"));
    }

    // The scanner types on while the window refuses a code with a message box: the keys already read for
    // the window, delivered only once the box is open, are not dropped as keys for a window the box blocks
    // but reach the window when the box has closed, in order; and so do the keys the scanner goes on typing
    // at the open box, a key of them seen late by a busy machine.
    void keysReadBeforeTheBoxOpens()
    {
        Counter counter;
        counter.refused << QStringLiteral("DZ99999");
        int heldWhileOpen = -1;
        counter.whileRefused = [&] {
            ScannerKeys::clock() += 1;
            for (const QChar c : QStringLiteral("DZ00007"))
                ScannerKeys::character(c, c == u'7' ? 90 : 2);
            ScannerKeys::key(Qt::Key_Return, QStringLiteral("\r"), 2);
            QTest::qWait(60);
            heldWhileOpen = TypeAheadHold::heldKeys();
            ScannerKeys::slowKey(Qt::Key_Escape); // the person answers the box
        };
        QVERIFY(counter.show());
        queueScans(counter.windowHandle(), {"DZ00004", "DZ99999", "DZ00005", "DZ00006"});
        QTRY_VERIFY(heldWhileOpen >= 0);
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(counter.entered, (QStringList{"DZ00004", "DZ99999", "DZ00005", "DZ00006", "DZ00007"}));
        QVERIFY(heldWhileOpen > 0);
        QCOMPARE(counter.code->text(), QString());
    }

    // A scan's box keeps only scans for the window under it: keys typed at that window at a person's pace
    // are dropped, and a person's Enter at the box answers it; nothing of theirs reaches the window.
    void aScansBoxKeepsOnlyScans()
    {
        Counter counter;
        counter.refused << QStringLiteral("DZ99999");
        counter.whileRefused = [&] {
            {
                const TypingAt under(&counter);
                ScannerKeys::typeSlowly(QStringLiteral("12"));
                ScannerKeys::slowKey(Qt::Key_Return);
                ScannerKeys::scan(QStringLiteral("DK00021"));
            }
            ScannerKeys::typeSlowly(QStringLiteral("5"));
            ScannerKeys::slowKey(Qt::Key_Return);
        };
        QVERIFY(counter.show());
        ScannerKeys::scan(QStringLiteral("DZ99999"));
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(counter.entered, (QStringList{"DZ99999", "DK00021"}));
        QCOMPARE(counter.answered, QStringLiteral("5"));
        QVERIFY(counter.answeredByKeys);
        QCOMPARE(counter.typedCodes, QStringList());
        QCOMPARE(counter.code->text(), QString());
    }

    // Nothing is held for another window: keys held for a window that closes while the box stands, or
    // that does not take the focus back, are dropped and reach no other window.
    void heldKeysGoOnlyToTheirWindow()
    {
        QLineEdit other;
        other.show();
        {
            Counter counter;
            counter.refused << QStringLiteral("DZ99999");
            counter.whileRefused = [&] {
                ScannerKeys::scan(QStringLiteral("DK00031"));
                QVERIFY(TypeAheadHold::heldKeys() > 0);
                counter.hide();
                ScannerKeys::slowKey(Qt::Key_Escape);
            };
            QVERIFY(counter.show());
            ScannerKeys::scan(QStringLiteral("DZ99999"));
            QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
            QCOMPARE(counter.entered, QStringList{"DZ99999"});
        }
        Counter counter;
        counter.refused << QStringLiteral("DZ99999");
        counter.whileRefused = [] {
            ScannerKeys::scan(QStringLiteral("DK00032"));
            ScannerKeys::slowKey(Qt::Key_Escape);
        };
        QVERIFY(counter.show());
        ScannerKeys::scan(QStringLiteral("DZ99999"));
        other.activateWindow(); // before the window under the box has its keys
        QTRY_VERIFY(QApplication::activeWindow() == &other);
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(counter.entered, QStringList{"DZ99999"});
        QCOMPARE(other.text(), QString());
    }

    // Any other modal window takes every key typed at it, at any pace: a password at a password manager's
    // 5 ms a key and its Enter; keys typed at the window it blocks are dropped, never given to it or to
    // that window later. A dialog that takes scans gets them while it is open.
    void otherModalWindowsTakeEveryKey()
    {
        Counter counter;
        QVERIFY(counter.show());
        QDialog password(&counter);
        auto* box = new QLineEdit(&password);
        auto* ok = new QPushButton(QStringLiteral("OK"), &password);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &password, &QDialog::accept);
        auto* layout = new QVBoxLayout(&password);
        layout->addWidget(box);
        layout->addWidget(ok);
        QTimer::singleShot(0, &password, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&password));
            QTRY_COMPARE(QGuiApplication::focusWindow(), password.windowHandle());
            {
                const TypingAt under(&counter);
                ScannerKeys::scan(QStringLiteral("DK00041"));
            }
            ScannerKeys::clock() += 1000;
            for (const QChar c : QStringLiteral("secret1"))
                ScannerKeys::character(c, 5);
            ScannerKeys::key(Qt::Key_Return, QStringLiteral("\r"), 1);
        });
        const int result = password.exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(box->text(), QStringLiteral("secret1"));
        QCOMPARE(TypeAheadHold::heldKeys(), 0);
        QVERIFY(QTest::qWaitForWindowActive(&counter));
        QCOMPARE(counter.entered, QStringList());
        QCOMPARE(counter.code->text(), QString());

        QDialog search(&counter);
        auto* code = new QLineEdit(&search);
        (new QVBoxLayout(&search))->addWidget(code);
        ScanWatch watch(&search, {.boxes = {code}, .gridColumns = {}});
        QStringList scans;
        connect(&watch, &ScanWatch::scanned, this, [&](const QString& c) { scans << c; });
        QTimer::singleShot(0, &search, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&search));
            QTRY_COMPARE(QGuiApplication::focusWindow(), search.windowHandle());
            code->setFocus();
            ScannerKeys::scan(QStringLiteral("DK00004"));
            search.reject();
        });
        search.exec();
        QCOMPARE(scans, QStringList{"DK00004"});
        QCOMPARE(TypeAheadHold::heldKeys(), 0);
    }
};

QTEST_MAIN(tst_scaninput)
#include "tst_scaninput.moc"
