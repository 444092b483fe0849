// Every box that takes a member's code takes as many characters as the code column holds (MASCUST.FCUSTCODE,
// 6) and its field hint in the status bar names that width: the issue, advance, balance and reservation
// windows, the member register and the membership cancellation, each as a clerk enters the box.

#include "ScreenFixture.h"

#include "DataEntryForm.h"
#include "IssueScreens.h"
#include "MemberScreens.h"
#include "PaymentScreens.h"
#include "ReservationScreens.h"

#include <QLineEdit>
#include <QTest>

class tst_membercodeboxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintNamesTheCodesWidth_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("mode"); // the key that opens the window for entry
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::newRow("issue") << "N21" << int(Qt::Key_F4) << "text0"
                               << "Customer Code,Maximum length 6";
        QTest::newRow("advance") << "N2A" << int(Qt::Key_F4) << "text1"
                                 << "Customer code,Maximum length 6";
        QTest::newRow("balance") << "N25" << int(Qt::Key_F4) << "text0"
                                 << "Customer Code,Maximum length 6";
        QTest::newRow("reservations") << "N2B" << int(Qt::Key_F4) << "text1"
                                      << "Customer code,Maximum length 6";
        QTest::newRow("member register") << "N15" << int(Qt::Key_F5) << "text0"
                                         << "Customer Id.,Maximum length 6";
        QTest::newRow("membership cancellation") << "n27" << int(Qt::Key_F5) << "text0"
                                                 << "Cust. Code, Maximum length 6, Press F1 for Help";
    }
    void hintNamesTheCodesWidth()
    {
        QFETCH(QString, item);
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(QString, hint);
        ScreenFixture f(Backend::Sqlite);
        registerIssueScreens();
        registerPaymentScreens();
        registerReservationScreens();
        registerMemberScreens();
        QVERIFY(f.showMainWindow());
        auto* w = f.open<DataEntryForm>(item);
        QVERIFY(w);
        f.press(mode);
        auto* code = w->findChild<QLineEdit*>(box);
        QVERIFY(code);
        code->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(w->statusPanelText(1).left(hint.size()), hint);
        code->selectAll();
        f.type(QStringLiteral("1234567"));
        QCOMPARE(code->text(), QStringLiteral("123456"));
    }
};

QTEST_MAIN(tst_membercodeboxes)
#include "tst_membercodeboxes.moc"
