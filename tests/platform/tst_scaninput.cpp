// A barcode scanner at the keyboard: a burst of keys told from a person's typing by the keys' own time
// stamps, a watched part of a window that takes the scan as a whole, and the scans typed while a modal box
// is open held back for the window under it, in order, nothing lost.

#include "KeyBurst.h"
#include "ScanWatch.h"
#include "ScannerKeys.h"
#include "TypeAheadHold.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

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

} // namespace

class tst_scaninput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TypeAheadHold::install(); }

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
        QTest::newRow("just slower than a scanner")
            << typed(QStringLiteral("DH00001"), 1000, KeyBurst::MeanGapMs + 1) << "";
        // A busy machine delivers a key of a scan late now and then; the scan's pace stays a scanner's.
        QList<Key> lateKey = typed(QStringLiteral("DH00011"), 1000, 2);
        for (int i = 3; i < lateKey.size(); ++i)
            lateKey[i].at += 90;
        QTest::newRow("a key late on a busy machine") << lateKey << "DH00011";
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

    // A watched box takes a scan as a whole: its Enter does not reach the box, what the scan typed into
    // it can be put back. A person's typing reaches it as before.
    void watchedPart()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QLineEdit(&window);
        auto* list = new QComboBox(&window);
        list->addItems({QStringLiteral("All"), QStringLiteral("DVD"), QStringLiteral("VCD")});
        layout->addWidget(box);
        layout->addWidget(list);
        ScanWatch watch(&window);
        QStringList scans;
        connect(&watch, &ScanWatch::scanned, this, [&](const QString& code) {
            scans << code;
            watch.restoreTyping();
        });
        QSignalSpy enters(box, &QLineEdit::returnPressed);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        box->setText(QStringLiteral("ASH"));
        ScannerKeys::scan(QStringLiteral("DH00001"));
        QCOMPARE(scans, QStringList{"DH00001"});
        QCOMPARE(box->text(), QStringLiteral("ASH"));
        QCOMPARE(enters.count(), 0);
        ScannerKeys::typeSlowly(QStringLiteral("ADH"));
        ScannerKeys::slowKey(Qt::Key_Return);
        QCOMPARE(scans.size(), 1);
        QCOMPARE(box->text(), QStringLiteral("ASHADH"));
        QCOMPARE(enters.count(), 1);
        // A list's choice that the scan's characters moved is put back.
        list->setFocus();
        list->setCurrentIndex(1);
        ScannerKeys::scan(QStringLiteral("VK00001"));
        QCOMPARE(scans.last(), QStringLiteral("VK00001"));
        QCOMPARE(list->currentIndex(), 1);
    }

    // Scans typed while a modal box is open wait for it to close and then reach the window under it, in
    // order, keys typed after them too; a person's keys still answer the box. A dialog that takes scans
    // itself gets them.
    void scansWaitForTheModalBox()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QLineEdit(&window);
        layout->addWidget(box);
        QStringList entered;
        connect(box, &QLineEdit::returnPressed, this, [&] {
            entered << box->text();
            box->clear();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();

        QDialog dialog(&window);
        auto* answer = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(answer);
        QString answered;
        int heldWhileOpen = -1;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
            ScannerKeys::scan(QStringLiteral("DK00002"));
            ScannerKeys::typeSlowly(QStringLiteral("Y"));
            QTest::qWait(60);
            ScannerKeys::scan(QStringLiteral("DK00003"));
            // A busy machine sees a key of a scan late.
            for (const auto& [c, step] :
                 {std::pair{u'D', 1}, {u'K', 1}, {u'0', 1}, {u'0', 1}, {u'0', 60}, {u'0', 1}, {u'5', 1}})
                ScannerKeys::character(QChar(c), quint64(step));
            ScannerKeys::key(Qt::Key_Return, QStringLiteral("\r"), 1);
            QTest::qWait(60);
            heldWhileOpen = TypeAheadHold::heldKeys();
            answered = answer->text();
            ScannerKeys::slowKey(Qt::Key_Escape); // the person closes the box
        });
        dialog.exec();
        window.activateWindow(); // as the program hands the focus back to a closed box's owner
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ScannerKeys::typeSlowly(QStringLiteral("AB")); // after them
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(answered, QStringLiteral("Y"));
        QVERIFY(heldWhileOpen > 0);
        QCOMPARE(entered, (QStringList{"DK00002", "DK00003", "DK00005"}));
        QCOMPARE(box->text(), QStringLiteral("AB"));

        // A dialog that takes scans gets them while it is open.
        QDialog search(&window);
        auto* code = new QLineEdit(&search);
        (new QVBoxLayout(&search))->addWidget(code);
        ScanWatch watch(&search);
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
        QCOMPARE(entered.size(), 3);
    }

    // Held keys are given one a turn of the event loop, as typed keys come: what the window does after a
    // code's Enter (here the cursor moved on, later) is done before the next code's keys.
    void heldKeysAreGivenAsTyped()
    {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        connect(first, &QLineEdit::returnPressed, second,
                [second] { QTimer::singleShot(0, second, [second] { second->setFocus(); }); });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();

        QDialog box(&window);
        QTimer::singleShot(0, &box, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&box));
            QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
            ScannerKeys::scan(QStringLiteral("DK00010"));
            ScannerKeys::scan(QStringLiteral("DK00011"));
            ScannerKeys::slowKey(Qt::Key_Escape);
        });
        box.exec();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(first->text(), QStringLiteral("DK00010"));
        QCOMPARE(second->text(), QStringLiteral("DK00011"));
    }

    // The scanner types on while the window refuses a code with a message box: the keys already read for
    // the window, delivered only once the box is open, are not dropped as keys for a window the box blocks
    // but reach the window when the box has closed, in order; and so do the keys the scanner goes on typing
    // at the open box, though a busy machine sees them slower than a scanner's pace alone into a box.
    void keysReadBeforeTheBoxOpens()
    {
        QWidget window;
        auto* box = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        QDialog refusal(&window);
        QStringList entered;
        int heldWhileOpen = -1;
        connect(box, &QLineEdit::returnPressed, this, [&] {
            entered << box->text();
            box->clear();
            if (entered.last() != QStringLiteral("DZ99999"))
                return;
            QTimer::singleShot(0, &refusal, [&] {
                QVERIFY(QTest::qWaitForWindowActive(&refusal));
                QTRY_COMPARE(QGuiApplication::focusWindow(), refusal.windowHandle());
                for (const QChar c : QStringLiteral("DZ00007"))
                    ScannerKeys::character(c, 50);
                ScannerKeys::key(Qt::Key_Return, QStringLiteral("\r"), 50);
                QTest::qWait(60);
                heldWhileOpen = TypeAheadHold::heldKeys();
                ScannerKeys::slowKey(Qt::Key_Escape); // the person answers the box
            });
            refusal.exec();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();

        queueScans(window.windowHandle(), {"DZ00004", "DZ99999", "DZ00005", "DZ00006"});
        QTRY_VERIFY(heldWhileOpen >= 0);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
        QCOMPARE(entered, (QStringList{"DZ00004", "DZ99999", "DZ00005", "DZ00006", "DZ00007"}));
        QVERIFY(heldWhileOpen > 0);
        QCOMPARE(box->text(), QString());
    }
};

QTEST_MAIN(tst_scaninput)
#include "tst_scaninput.moc"
