// The notices at the foot of the main window: told while the clerk types in a window, a notice shows
// above the status bar without taking the focus, and the keys typed meanwhile and after go on to the
// window they were typed at; it keeps the latest three, and a click puts it away.

#include "ScannerKeys.h"
#include "ScreenFixture.h"

#include "NoticePanel.h"
#include "Notices.h"

#include <QLineEdit>
#include <QStatusBar>

class tst_notices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noticeTakesNoKey()
    {
        ScreenFixture f(Backend::Sqlite);
        MdiMainMenu* main = f.showMainWindow();
        QVERIFY(main);
        Notices::setHandler(nullptr); // the real panel, not the test's record
        auto* box = new QLineEdit;
        main->mdiArea()->addSubWindow(box)->show();
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);

        ScannerKeys::typeSlowly(QStringLiteral("ab"));
        Notices::tell(QStringLiteral("The receipt 00042 went to the printer"));
        ScannerKeys::typeSlowly(QStringLiteral("cd"));
        QCOMPARE(box->text(), QStringLiteral("abcd"));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(QApplication::activeWindow(), main);

        auto* panel = main->findChild<NoticePanel*>();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        QVERIFY(panel->isAncestorOf(box) == false && panel->parentWidget() == main);
        QVERIFY(main->rect().contains(panel->geometry()));
        QVERIFY(panel->geometry().bottom() < main->statusBar()->geometry().top());

        for (const char* text : {"second", "third", "fourth"})
            Notices::tell(QLatin1String(text));
        QCOMPARE(panel->notices(), QStringList({"second", "third", "fourth"}));
        QCOMPARE(QApplication::focusWidget(), box);

        QTest::mouseClick(panel, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(panel->notices().isEmpty());
        QCOMPARE(QApplication::focusWidget(), box);
    }
};

QTEST_MAIN(tst_notices)
#include "tst_notices.moc"
