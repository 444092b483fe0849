// Every key lands where it was typed, at any pace: a password manager's 5 ms a key, a fast typist's 12 and
// 30 ms, a person's 150 ms, the Enter at once or after a pause. The passwords of the sign-in, the first
// start and the confirm-user dialog sign in or confirm; the Database Path dialog's box gets every key; a
// member's code loads him; the Paid cell refuses the point of "12.555" and the keys typed while its message
// stands are the message's; a disc's code in line 1's Movie Id. cell fills line 1, a scanner's pace and
// Enter taking it as a scan. The keys come as the window system gives them, with their moments, to the
// window that has the focus when each is typed, with the program's type-ahead hold at work.

#include "../shell/MainWindowFixture.h"
#include "ConfirmUserStub.h"
#include "ScannerKeys.h"
#include "ScreenFixture.h"
#include "issue/IssueShop.h"

#include "DialogOwner.h"
#include "FrmSignUp.h"
#include "ISSUE.h"
#include "IssueScreens.h"
#include "KeyBurst.h"
#include "MemberEdit.h"
#include "RETURN1.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "TypeAheadHold.h"
#include "confirm/ConfirmUser.h"
#include "confirm/VALIDPASS.h"
#include "startup/AdminPasswordDialog.h"
#include "startup/DbPathaccess.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{

enum class Place { SignIn, FirstStart, ConfirmUser, DatabasePath, MemberCode, PaidCell, MovieIdCell };

constexpr quint64 PauseMs = 600;
constexpr int BoxFocusLateMs = 250;

// Runs a modal dialog as the program does, the typist starting once it is active; a dialog still open a
// while after the last key (its Enter lost) is closed with -1.
int runModal(QDialog& dialog, ScannerKeys::Typist& typist, const std::function<void()>& ready = {})
{
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return;
        if (ready)
            ready();
        typist.start();
        if (!QTest::qWaitFor([&] { return typist.typed() && !dialog.isVisible(); }, 5000))
            dialog.done(-1);
    });
    return dialog.exec();
}

// Types into the active window until every key is typed and the window has done with them.
void typeInto(ScannerKeys::Typist& typist)
{
    typist.start();
    QVERIFY(QTest::qWaitFor([&] { return typist.typed(); }, 10000));
    QTest::qWait(int(KeyBurst::MaxGapMs) * 3);
}

// Notes the keys that reach a box, and keeps its Enter from acting (what Enter does there is not this
// test's matter).
class KeysReaching : public QObject
{
public:
    explicit KeysReaching(QWidget* box) { box->installEventFilter(this); }
    int enters = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return)
            return false;
        ++enters;
        return true;
    }
};

} // namespace

Q_DECLARE_METATYPE(Place)

class tst_typingpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TypeAheadHold::install();
        returnFocusToOwners();
    }
    void cleanup()
    {
        MemberEdit::setHandler({});
        QTRY_COMPARE(TypeAheadHold::heldKeys(), 0);
    }

    void keysLandWhereTyped_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("enterAtOnce");
        const QList<std::pair<Place, const char*>> places = {{Place::SignIn, "sign-in password"},
                                                             {Place::FirstStart, "first-start passwords"},
                                                             {Place::ConfirmUser, "confirm-user password"},
                                                             {Place::DatabasePath, "Database Path"},
                                                             {Place::MemberCode, "member code box"},
                                                             {Place::PaidCell, "Paid cell"},
                                                             {Place::MovieIdCell, "line 1's Movie Id. cell"}};
        for (const auto& [place, name] : places) {
            for (int gap : {5, 12, 30, 150}) {
                for (bool atOnce : {true, false})
                    QTest::addRow("%s, %d ms, Enter %s", name, gap, atOnce ? "at once" : "after a pause")
                        << place << gap << atOnce;
            }
        }
    }
    void keysLandWhereTyped()
    {
        QFETCH(Place, place);
        QFETCH(int, gap);
        QFETCH(bool, enterAtOnce);
        const quint64 enterGap = enterAtOnce ? 1 : PauseMs;
        const auto keys = [&](const QString& script) {
            return ScannerKeys::timed(script, quint64(gap), enterGap);
        };
        switch (place) {
        case Place::SignIn:
            signIn(keys(QStringLiteral("secret1{Return}")));
            break;
        case Place::FirstStart:
            firstStart(keys(QStringLiteral("secret1{Tab}secret1{Return}")));
            break;
        case Place::ConfirmUser: {
            // The password, Enter on to OK, and Enter on OK.
            QList<ScannerKeys::TimedKey> typed = keys(QStringLiteral("secret1{Return}"));
            typed << ScannerKeys::TimedKey{QStringLiteral("{Return}"), quint64(gap)};
            confirmUser(typed);
            break;
        }
        case Place::DatabasePath:
            databasePath(keys(QStringLiteral("kz4shop{Return}")));
            break;
        case Place::MemberCode:
            memberCode(keys(QStringLiteral("0001{Return}")));
            break;
        case Place::PaidCell:
            paidCell(keys(QStringLiteral("12.555{Return}")));
            break;
        case Place::MovieIdCell:
            // A scanner's pace and Enter make the code a scan: the line is entered and the next one waits.
            movieIdCell(keys(QStringLiteral("D{Tab}DK00001{Return}")),
                        gap <= KeyBurst::MeanGapMs && enterAtOnce);
            break;
        }
    }

private:
    void signIn(const QList<ScannerKeys::TimedKey>& keys)
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret1"));
        FrmSignUp dialog;
        ScannerKeys::Typist typist(keys);
        const int result = runModal(dialog, typist, [&] {
            dialog.CmbUser->setCurrentIndex(dialog.CmbUser->findText(QStringLiteral("ADMIN")));
            dialog.Txtpass->setFocus();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(CurrentUser, QStringLiteral("ADMIN"));
        QCOMPARE(f.env.messageTexts(), QStringList());
    }

    void firstStart(const QList<ScannerKeys::TimedKey>& keys)
    {
        TestEnv env;
        AdminPasswordDialog dialog;
        ScannerKeys::Typist typist(keys);
        const int result = runModal(dialog, typist, [&] { dialog.txtPassword->setFocus(); });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.password(), QStringLiteral("SECRET1"));
        QCOMPARE(env.messageTexts(), QStringList());
    }

    void confirmUser(const QList<ScannerKeys::TimedKey>& keys)
    {
        MainWindowFixture f(Backend::Sqlite);
        f.addControlRow(QStringLiteral("Zenthrope"));
        f.addUser(QStringLiteral("ADMIN"), QStringLiteral("secret1"));
        CurrentUser = QStringLiteral("ADMIN");
        ScannerKeys::Typist typist(keys);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<VALIDPASS*>(QApplication::activeModalWidget());
            if (!dialog || !QTest::qWaitForWindowActive(dialog))
                return;
            dialog->Text[0]->setFocus();
            typist.start();
            if (!QTest::qWaitFor([&] { return typist.typed() && !dialog->isVisible(); }, 5000))
                dialog->reject();
        });
        QVERIFY(SaveConfirmation());
        QCOMPARE(ConfirmedUser, QStringLiteral("ADMIN"));
        QCOMPARE(f.env.messageTexts(), QStringList());
    }

    void databasePath(const QList<ScannerKeys::TimedKey>& keys)
    {
        TestEnv env;
        DbPathaccess dialog;
        KeysReaching reaching(dialog.txtSrvrname);
        ScannerKeys::Typist typist(keys);
        runModal(dialog, typist, [&] { dialog.txtSrvrname->setFocus(); });
        QCOMPARE(dialog.txtSrvrname->text(), QStringLiteral("KZ4SHOP"));
        QCOMPARE(reaching.enters, 1);
    }

    void memberCode(const QList<ScannerKeys::TimedKey>& keys)
    {
        ScreenFixture f(Backend::Sqlite);
        IssueShop::seed(f.db());
        MemberEdit::setHandler([] {});
        QVERIFY(f.showMainWindow());
        registerIssueScreens();
        QPointer<ISSUE> w = f.open<ISSUE>(QStringLiteral("N21"));
        QVERIFY(w);
        f.press(Qt::Key_F4);
        f.press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        ScannerKeys::Typist typist(keys);
        typeInto(typist);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("Asha"));
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        QCOMPARE(f.env.messageTexts(), QStringList());
    }

    // A real message box, so that keys typed while it stands go where a person's would.
    void paidCell(const QList<ScannerKeys::TimedKey>& keys)
    {
        ScreenFixture f(Backend::Sqlite);
        const QDate today =
            SqlValue::toDateTime(f.scalar(QStringLiteral("SELECT ") + f.db().dialect().serverNow())).date();
        f.env.setNow(QDateTime(today, QTime(10, 30)));
        f.exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
        f.exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FTAKEN) "
                              "VALUES ('D', 'DS00001', 'TITLE', '0001')"));
        f.exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
                           "FEMPCODE) VALUES ('00007', '0001', 'D', 'DS00001', ?, 10, 'D')"),
            {QDateTime(today.addDays(-3), QTime(18, 0))});
        ConfirmUserStub confirm;
        QVERIFY(f.showMainWindow());
        registerReturnScreens();
        QPointer<RETURN1> w = f.open<RETURN1>(QStringLiteral("N22"));
        QVERIFY(w);
        SpreadGrid* grid = w->grid();
        f.press(Qt::Key_F4);
        f.press(Qt::Key_Return);
        f.press(Qt::Key_Return);
        f.type(QStringLiteral("0001"));
        f.press(Qt::Key_Return);
        f.press(Qt::Key_Space);
        f.press(Qt::Key_Tab);
        QCOMPARE(grid->activeCol(), int(RETURN1::PaidColumn));
        const QString balance = grid->text(RETURN1::BalanceColumn, 1);
        // The window manager gives a box the keyboard a moment after it shows: the keys typed before still
        // go to the window under it. An Enter typed then goes nowhere: the person answers the box once done.
        const ScannerKeys::FocusLag windowManager(BoxFocusLateMs);
        ScannerKeys::Typist typist(keys);
        QStringList shown;
        Messages::setHandler([&](const Messages::Message& message) {
            shown << message.text;
            QMessageBox box(QMessageBox::Warning, message.caption, message.text, QMessageBox::Ok,
                            dialogOwner());
            QTimer person;
            QElapsedTimer sinceTyped;
            connect(&person, &QTimer::timeout, &box, [&] {
                if (!typist.typed())
                    return;
                if (!sinceTyped.isValid())
                    sinceTyped.start();
                if (sinceTyped.hasExpired(BoxFocusLateMs * 2))
                    box.accept();
            });
            person.start(20);
            box.exec();
            return Messages::Answer::Ok;
        });
        typeInto(typist);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shown, QStringList{"Paid takes whole rupees from 0 to 9999"});
        QCOMPARE(grid->text(RETURN1::PaidColumn, 1), QStringLiteral("12"));
        QCOMPARE(grid->activeCol(), int(RETURN1::PaidColumn));
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), balance);
        QCOMPARE(w->text(3)->text(), QString()); // the paid total
    }

    void movieIdCell(const QList<ScannerKeys::TimedKey>& keys, bool scan)
    {
        ScreenFixture f(Backend::Sqlite);
        IssueShop::seed(f.db());
        MemberEdit::setHandler([] {});
        ConfirmUserStub confirm;
        QVERIFY(f.showMainWindow());
        registerIssueScreens();
        QPointer<ISSUE> w = f.open<ISSUE>(QStringLiteral("N21"));
        QVERIFY(w);
        SpreadGrid* grid = w->grid();
        f.press(Qt::Key_F4);
        f.press(Qt::Key_Return);
        f.type(QStringLiteral("0001"));
        f.press(Qt::Key_Return);
        f.type(QStringLiteral("E1"));
        f.press(Qt::Key_Return);
        QVERIFY(grid->owns(QApplication::focusWidget()));
        ScannerKeys::Typist typist(keys);
        typeInto(typist);
        QCOMPARE(grid->text(1, 1), QStringLiteral("D"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("DK00001"));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay"));
        QCOMPARE(grid->text(2, 2), QString());
        QCOMPARE(qMakePair(grid->activeCol(), grid->activeRow()), scan ? qMakePair(1, 2) : qMakePair(3, 1));
        QCOMPARE(f.env.messageTexts(), QStringList());
    }
};

QTEST_MAIN(tst_typingpace)
#include "tst_typingpace.moc"
