// Every window inside the work area: the rule on frames, and windows shown on the offscreen platform,
// whose work area is its whole screen and whose windows have no frame. (Under window managers with a
// panel, tests/e2e/desktop.py.)

#include "WorkArea.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace
{

QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class tst_workarea : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { WorkArea::keepWindowsInside(); }

    void placedFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QSize>("smallest");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QRect>("placed");
        const int inside = int(WorkArea::Placement::Inside);
        // The area: a screen of 1366x768 with a panel of 30 pixels at its top.
        QTest::newRow("inside already")
            << QRect(100, 100, 400, 300) << QSize() << inside << QRect(100, 100, 400, 300);
        QTest::newRow("title bar above the area")
            << QRect(0, 0, 1366, 768) << QSize() << inside << QRect(0, 30, 1366, 738);
        QTest::newRow("bottom edge below the area")
            << QRect(200, 500, 400, 300) << QSize() << inside << QRect(200, 468, 400, 300);
        QTest::newRow("right and left")
            << QRect(1200, 100, 400, 300) << QSize() << inside << QRect(966, 100, 400, 300);
        QTest::newRow("taller, made as tall as the area")
            << QRect(100, 0, 400, 900) << QSize(200, 200) << inside << QRect(100, 30, 400, 738);
        QTest::newRow("taller, cannot be smaller: its top-left corner shows")
            << QRect(100, 0, 400, 900) << QSize(400, 900) << inside << QRect(100, 30, 400, 900);
        QTest::newRow("centred") << QRect(0, 0, 300, 100) << QSize() << int(WorkArea::Placement::Centred)
                                 << QRect(533, 349, 300, 100);
        QTest::newRow("filling") << QRect(0, 0, 800, 600) << QSize() << int(WorkArea::Placement::Filling)
                                 << QRect(0, 30, 1366, 738);
    }
    void placedFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QSize, smallest);
        QFETCH(int, placement);
        QFETCH(QRect, placed);
        QCOMPARE(
            WorkArea::placedFrame(frame, smallest, QRect(0, 30, 1366, 738), WorkArea::Placement(placement)),
            placed);
    }

    // A window larger than the work area, placed partly outside it, is shown inside it, resized where it
    // can be; one that cannot be made smaller shows its top-left corner.
    void shownWindowsLieInside_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::newRow("resizable") << true;
        QTest::newRow("fixed size") << false;
    }
    void shownWindowsLieInside()
    {
        QFETCH(bool, resizable);
        const QRect area = workArea();
        QDialog dialog;
        const QSize large = area.size() + QSize(200, 150);
        if (resizable)
            dialog.resize(large);
        else
            dialog.setFixedSize(large);
        dialog.move(area.topLeft() - QPoint(50, 40));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (resizable)
            QTRY_COMPARE(dialog.frameGeometry(), area);
        else
            QTRY_COMPARE(dialog.frameGeometry().topLeft(), area.topLeft());
        QCOMPARE(dialog.size(),
                 resizable ? area.size() - (dialog.frameGeometry().size() - dialog.size()) : large);
    }

    // The main window takes the work area; a message box in front of the splash stands in its middle,
    // its size final (a message box sizes itself as it shows).
    void mainWindowFillsAndStartupBoxesAreCentred()
    {
        QWidget main;
        WorkArea::fill(&main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_COMPARE(main.frameGeometry(), workArea());

        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
        splash.resize(438, 297);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTRY_COMPARE(splash.frameGeometry().center(), workArea().center());
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Discovane . . ."),
            QStringLiteral("-2147024891  The program folder must be writable: /srv/shop cannot be "
                           "written (it is read-only). Make it writable and start the program again."),
            QMessageBox::Ok, &splash);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_VERIFY((box.frameGeometry().center() - workArea().center()).manhattanLength() <= 2);
    }
};

QTEST_MAIN(tst_workarea)
#include "tst_workarea.moc"
