/*
 * Tests the checks run on entry fields: validity of typed dates, leaving a box, mandatory fields
 * before saving, text cleaning, and looking up a code in a table. Most widget cases build an
 * EntryWindow, whose controls are registered under references such as "T0" or "M1", and pass those
 * references to the check. Results are read from return values, from where the focus ends up, from
 * the messages TestEnv has collected, and from the globals FocusMovingBack, DbConnection and
 * CheckRecordset. Cases about focus need their window shown and active first, and the lookup needs
 * a connection in place before CheckCode is called.
 */
#include "DateBox.h"
#include "Passwords.h"
#include "ProgramState.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "fields/CheckCode.h"
#include "fields/ControlArrays.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FieldLeave.h"
#include "startup/SchemaBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// A window with the control arrays the checks reach: text(0..2), mskdt(0..1), cmb(0), chk(0), and
// buttons tagged "save" and "cancel", in that tab order.
struct EntryWindow {
    // Declared before arrays, whose initializer takes its address. Members are destroyed in
    // reverse, so arrays goes first and the window then deletes its child controls; the raw
    // pointers below own nothing.
    QWidget window;
    ControlArrays arrays{&window};
    QList<QLineEdit*> text;
    QList<DateBox*> mskdt;
    QComboBox* cmb = nullptr;
    QCheckBox* chk = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;

    // Qt chains child widgets in the order they are created, so the order of the blocks here is
    // the tab order. Moving a block changes which way counts as forwards in leavingBoxes.
    EntryWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        const QStringList textTips{QStringLiteral("Member Code"), QStringLiteral("Member Name"),
                                   QStringLiteral("Address")};
        for (int i = 0; i < textTips.size(); ++i) {
            auto* box = new QLineEdit(&window);
            // The tooltip is the field's name for the operator: checkMandatoryFields expects an
            // empty T1 to be reported as "Member Name".
            box->setToolTip(textTips.at(i));
            layout->addWidget(box);
            text << box;
            arrays.addText(i, box);
        }
        const QStringList dateTips{QStringLiteral("Date of Membership"), QStringLiteral("Date of Birth")};
        for (int i = 0; i < dateTips.size(); ++i) {
            auto* box = new DateBox(&window);
            box->setToolTip(dateTips.at(i));
            layout->addWidget(box);
            mskdt << box;
            arrays.addDate(i, box);
        }
        cmb = new QComboBox(&window);
        layout->addWidget(cmb);
        arrays.addCombo(0, cmb);
        chk = new QCheckBox(&window);
        layout->addWidget(chk);
        arrays.addCheck(0, chk);
        save = new QPushButton(QStringLiteral("Save"), &window);
        // The tag marks where the focus is heading. The leave check treats some tagged targets
        // differently from ordinary boxes, while the mandatory check uses this button just as a
        // neutral place for the focus.
        setControlTag(save, FocusTag::Save);
        layout->addWidget(save);
        cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        setControlTag(cancel, FocusTag::Cancel);
        layout->addWidget(cancel);
    }

    // A widget gets the keyboard focus only in an active window, so setFocus and focusWidget()
    // mean nothing until this has returned true. It returns false when the window does not become
    // active in time, so callers wrap it in QVERIFY.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // "T1=abc" and "M0=1_/__/____" entries.
    void fill(const QStringList& values)
    {
        for (const QString& entry : values) {
            const QString ref = entry.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first equals sign, so "T1=a=b" puts "a=b" into T1. An
            // entry without a value, "T1=", empties the box.
            const QString value = entry.section(QLatin1Char('='), 1);
            // Date boxes are tried first because their text goes in through setMaskedText, prompts
            // included, which lets a row set up a half-typed date. A reference that leads to
            // neither kind of box is passed over in silence, so a mistyped entry leaves its box
            // blank.
            if (auto* date = qobject_cast<DateBox*>(arrays.widget(ref)))
                date->setMaskedText(value);
            else if (auto* box = qobject_cast<QLineEdit*>(arrays.widget(ref)))
                box->setText(value);
        }
    }
};

// Fills the tables that checkCode looks in. The schema has to be built before the inserts. The
// second user name contains an apostrophe on purpose, and values are bound to the question marks,
// so it is stored exactly as written.
void createUsersTable(Connection& c)
{
    buildSchema(c);
    for (const QString& name : {QStringLiteral("ADMIN"), QStringLiteral("O'BRIEN")})
        c.execute(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FPASSWD) VALUES (?, ?)"),
                  {name, PasswordHash::hashEncoded(EncodePassword(QStringLiteral("secret")))});
    c.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES (?, ?, ?)"),
              {QStringLiteral("D"), QStringLiteral("DVD"), QStringLiteral("DV")});
}

} // namespace

// QTest calls each private slot as a test of its own and runs a slot once for each row of the slot
// with the same name plus _data. The globals outlive a single run, so each test sets the ones it
// depends on.
class tst_fieldchecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isValidDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("leap day of a leap year") << "29/02/2024" << true;
        QTest::newRow("last day of the year") << "31/12/2024" << true;
        QTest::newRow("leap day of a common year") << "29/02/2023" << false;
        QTest::newRow("31 April") << "31/04/2024" << false;
        QTest::newRow("day 0") << "00/05/2024" << false;
        QTest::newRow("month 13") << "15/13/2024" << false;
        // This row and the next pin the lower limit: 1901 is the first year accepted.
        QTest::newRow("year 1900") << "01/01/1900" << false;
        QTest::newRow("year 1901") << "01/01/1901" << true;
        QTest::newRow("2000 is a leap year (divisible by 400)") << "29/02/2000" << true;
        QTest::newRow("2100 is no leap year") << "29/02/2100" << false;
        QTest::newRow("empty date box") << "__/__/____" << false;
        // The day "1_" is read as 1, the digits before the first prompt, which makes this 1 March
        // 2024.
        QTest::newRow("half-typed day counts by its digits") << "1_/03/2024" << true;
        QTest::newRow("separators are not examined") << "01-02-2024" << true;
        // By the same reading "20__" is the year 20, far below the limit of 1901.
        QTest::newRow("half-typed year") << "01/03/20__" << false;
        // A prompt in front ends the number before it has begun, so the day has no value. The next
        // row shows that a blank in the same place does no harm.
        QTest::newRow("prompt before the digit") << "_1/03/2024" << false;
        QTest::newRow("blanks ignored") << " 1/03/2024" << true;
        QTest::newRow("empty text") << "" << false;
    }
    void isValidDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDate(text), valid);
    }

    void checkFieldOnLeave_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("newTabIndex"); // the box's own tab index is 5
        QTest::addColumn<QString>("newTag");
        QTest::addColumn<bool>("movingBackBefore");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("movingBackAfter");

        QTest::newRow("blank required box left backwards")
            << "T2,T0"
            << "T" << 2 << "" << 3 << "" << false << true << true;
        QTest::newRow("blank required box left forwards")
            << "T2,T0"
            << "T" << 2 << "" << 6 << "" << true << false << false;
        // Going back means a strictly lower tab index. Here 5 against 5 is not lower, so the blank
        // box is refused and the flag is cleared.
        QTest::newRow("same tab index counts as forwards")
            << "T2"
            << "T" << 2 << "" << 5 << "" << true << false << false;
        QTest::newRow("towards exit: flag unchanged")
            << "T2"
            << "T" << 2 << "" << 6 << "exit" << true << true << true;
        // Tab index 1 lies before 5, which would set the flag for an ordinary target. It stays
        // false, so the tag decides before the direction does.
        QTest::newRow("towards cancel: flag unchanged")
            << "T2"
            << "T" << 2 << "" << 1 << "cancel" << false << true << false;
        QTest::newRow("towards search") << "T2"
                                        << "T" << 2 << "" << 6 << "search" << false << true << false;
        // Tags are compared with their case. "Exit" is an ordinary target, and the blank box is
        // refused as in any move forwards.
        QTest::newRow("Exit is not exit") << "T2"
                                          << "T" << 2 << "" << 6 << "Exit" << true << false << false;
        QTest::newRow("T1 found inside T12") << "T12,T0"
                                             << "T" << 1 << "" << 6 << "" << false << false << false;
        QTest::newRow("T1 not in T2,T0") << "T2,T0"
                                         << "T" << 1 << "" << 6 << "" << true << true << false;
        // A blank text box lets the focus go to "save", although the same box is refused towards
        // an untagged control. Dates differ: the row "blank required date towards save" expects a
        // refusal.
        QTest::newRow("blank required text towards save")
            << "T2"
            << "T" << 2 << "" << 6 << "save" << false << true << false;
        QTest::newRow("blanks only are blank") << "T2"
                                               << "T" << 2 << "   " << 6 << "" << false << false << false;
        QTest::newRow("filled required text") << "T2"
                                              << "T" << 2 << "ABC" << 6 << "" << false << true << false;
        QTest::newRow("blank required date forwards")
            << "M0"
            << "M" << 0 << "__/__/____" << 6 << "" << false << false << false;
        QTest::newRow("blank required date towards save")
            << "M0"
            << "M" << 0 << "__/__/____" << 6 << "save" << false << false << false;
        QTest::newRow("impossible required date")
            << "M0"
            << "M" << 0 << "31/04/2024" << 6 << "" << false << false << false;
        QTest::newRow("valid required date") << "T1,M0"
                                             << "M" << 0 << "29/02/2024" << 6 << "" << false << true << false;
        // Dates are examined only when the list requires them, so 31 April passes here and is
        // refused in the row "impossible required date".
        QTest::newRow("date not required, impossible")
            << "T1"
            << "M" << 0 << "31/04/2024" << 6 << "" << false << true << false;
        // The flag starts as true and must end as false: a box that need not be filled still
        // clears it when left forwards.
        QTest::newRow("box not in the list, blank") << "T2,T0"
                                                    << "C" << 1 << "" << 6 << "" << true << true << false;
        QTest::newRow("check box kind, blank") << "H0"
                                               << "H" << 0 << "" << 6 << "" << false << false << false;
    }
    void checkFieldOnLeave()
    {
        QFETCH(QString, required);
        QFETCH(QString, kind);
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(int, newTabIndex);
        QFETCH(QString, newTag);
        QFETCH(bool, movingBackBefore);
        QFETCH(bool, result);
        QFETCH(bool, movingBackAfter);
        TestEnv env;
        // The flag is a global that the check may set, clear or leave alone. It is given a known
        // value before each call, since the "flag unchanged" rows could prove nothing otherwise.
        FocusMovingBack = movingBackBefore;
        // The kind travels as a one-letter string because that is the column's type, and the check
        // takes the letter itself. The 5 is the tab index of the box being left, against which
        // newTabIndex is measured.
        QCOMPARE(CheckFieldOnLeave(required, kind.at(0), index, 5, value, newTabIndex, newTag), result);
        QCOMPARE(FocusMovingBack, movingBackAfter);
        // This check only returns its verdict. The message the operator sees on a refusal comes
        // with checkBoxOnLeave, as leavingBoxes shows.
        QVERIFY(env.messages().isEmpty());
    }

    void checkMandatoryFields_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // The heading ends in a carriage return, and each reported name adds one more, so the
        // expected texts are the heading followed by "name\r" for each empty field.
        const QString head = QStringLiteral("Values of the following field(s) are missing or invalid \r");
        QTest::newRow("count 0") << QStringList{} << "T0,T1" << 0 << true << ""
                                 << "";
        QTest::newRow("all filled") << QStringList{"T0=A1", "T1=Ravi", "M0=01/03/2024"} << "T0,T1,M0" << 3
                                    << true << ""
                                    << "";
        // C0 and H0 are left as the window creates them, and L0 has no control at all; neither
        // case stops the check from passing.
        QTest::newRow("combo, check and list entries are never reported")
            << QStringList{"T0=A1"} << "T0,C0,H0,L0" << 4 << true << ""
            << "";
        QTest::newRow("blanks only are empty")
            << QStringList{"T0=A1", "T1=   "} << "T0,T1" << 2 << false << head + "Member Name\r"
            << "T1";
        // One digit is enough for a date to count as filled. Whether the date exists is the
        // business of the check made on leaving the box.
        QTest::newRow("partly typed date is not empty")
            << QStringList{"M0=1_/__/____"} << "M0" << 1 << true << ""
            << "";
        // T0 is filled, so M1 and T2 remain. Names follow the order of the list, not of the
        // window, where T2 comes before M1.
        QTest::newRow("two empty fields in list order, focus on the first")
            << QStringList{"T0=A1"} << "M1,T0,T2" << 3 << false << head + "Date of Birth\rAddress\r"
            << "M1";
        // T1 is blank, but a count of 1 ends the check after T0.
        QTest::newRow("only the first count entries") << QStringList{"T0=A1"} << "T0,T1" << 1 << true << ""
                                                      << "";
    }
    void checkMandatoryFields()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        EntryWindow w;
        QVERIFY(w.showActive());
        w.fill(values);
        // The focus starts on a control that no list names. A check that passes must leave it
        // there, and one that fails must be seen to move it.
        w.save->setFocus();

        QCOMPARE(CheckMandatoryFields(w.arrays, list, count), result);
        // An empty message column means the check must be silent, which covers the passing rows.
        if (message.isEmpty()) {
            QVERIFY(env.messages().isEmpty());
            QCOMPARE(QApplication::focusWidget(), w.save);
        } else {
            QCOMPARE(env.messages().size(), 1);
            QCOMPARE(env.messages().first().text, message);
            QCOMPARE(env.messages().first().caption, QStringLiteral("Message"));
            QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
            QCOMPARE(QApplication::focusWidget(), w.arrays.widget(focus));
        }
    }

    void sqlSafeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        // Each apostrophe becomes a backtick, one character for one. Blanks are cut at both ends
        // only, so the two between the words stay.
        QTest::newRow("two apostrophes, outer blanks") << "  O'Brien's  shop  "
                                                       << "O`Brien`s  shop";
        QTest::newRow("no apostrophe") << " Ravi Kumar "
                                       << "Ravi Kumar";
        QTest::newRow("injection text stays text") << "x' OR '1'='1"
                                                   << "x` OR `1`=`1";
        // Only the space character is trimmed: the trailing space goes and the leading tab stays.
        QTest::newRow("tabs are not blanks") << "\tA "
                                             << "\tA";
    }
    void sqlSafeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(SqlSafeText(text), safe);
    }

    void dateBoxTexts()
    {
        DateBox date;
        QCOMPARE(date.maskedText(), QStringLiteral("__/__/____"));
        QVERIFY(date.isBlank());
        QTest::keyClicks(&date, QStringLiteral("1"));
        QCOMPARE(date.maskedText(), QStringLiteral("1_/__/____"));
        // Puts the box back to bare prompts, so the next keys start at the first position and not
        // after the 1 typed above.
        date.clearToPrompts();
        // Eight digits without separators: the mask keeps its slashes, and typing steps over them.
        QTest::keyClicks(&date, QStringLiteral("29022024"));
        QCOMPARE(date.maskedText(), QStringLiteral("29/02/2024"));
        date.setMaskedText(QStringLiteral("1_/03/2024"));
        QCOMPARE(date.maskedText(), QStringLiteral("1_/03/2024"));
        // Eight digits and two slashes make ten characters.
        QCOMPARE(date.maxLength(), 10);

        DateBox time(QString(DateBox::TimeMask));
        QCOMPARE(time.maskedText(), QStringLiteral("__:__"));
        QTest::keyClicks(&time, QStringLiteral("0930"));
        QCOMPARE(time.maskedText(), QStringLiteral("09:30"));
    }

    // The arrays resolve the references of the field lists.
    void controlArraysResolveReferences()
    {
        EntryWindow w;
        QCOMPARE(w.arrays.widget(QStringLiteral("T2")), w.text.at(2));
        QCOMPARE(w.arrays.widget(QStringLiteral("M1")), w.mskdt.at(1));
        QCOMPARE(w.arrays.widget(QStringLiteral("C0")), w.cmb);
        QCOMPARE(w.arrays.widget(QStringLiteral("H0")), w.chk);
        // An index never registered and a kind with no controls both give a null pointer, so
        // callers have to test what they get.
        QCOMPARE(w.arrays.widget(QStringLiteral("T7")), nullptr);
        QCOMPARE(w.arrays.widget(QStringLiteral("L0")), nullptr);
        QCOMPARE(w.arrays.referenceOf(w.mskdt.at(1))->toString(), QStringLiteral("M1"));
        // The way back from control to reference gives an empty result for a control outside the
        // arrays, so the result must be tested before it is dereferenced as in the line above.
        QVERIFY(!w.arrays.referenceOf(w.save));
    }

    // Leaving boxes by Tab and Shift+Tab, as an operator does: the watcher reports each box left, and the
    // shared leave check refuses a blank required box going forwards.
    // The order found from the box outwards is the order of the window's tab ranks, for every pair of its
    // controls under a tab order of its own; no control, or one of another window, comes before.
    void tabOrderAgreesWithTabRanks()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QList<QWidget*> controls;
        for (int i = 0; i < 5; ++i) {
            controls << new QLineEdit(&window);
            layout->addWidget(controls.last());
        }
        controls << new QPushButton(QStringLiteral("OK"), &window);
        layout->addWidget(controls.last());
        // setTabOrder moves its second control to just after its first. By index the chain 0 1 2 3
        // 4 5 becomes 0 2 3 4 1 5 here, and 2 3 4 1 5 0 after the next call, so tab order and
        // creation order no longer agree.
        QWidget::setTabOrder(controls[4], controls[1]);
        QWidget::setTabOrder(controls[5], controls[0]);
        // The window joins the list as a target only; the loop skips it as a box. Seven targets
        // for six boxes give 42 comparisons, among them each box with itself, where both sides
        // must be false.
        controls << &window;
        for (QWidget* box : std::as_const(controls)) {
            for (QWidget* target : std::as_const(controls)) {
                if (box == &window)
                    continue;
                QCOMPARE(comesBeforeInTabOrder(target, box), tabRank(target) < tabRank(box));
            }
            QWidget other;
            // Declared after its parent, so it is destroyed first and leaves the parent's list of
            // children. In the other order the parent would try to delete an object on the stack.
            QLineEdit elsewhere(&other);
            QVERIFY(comesBeforeInTabOrder(&elsewhere, box));
            QVERIFY(comesBeforeInTabOrder(nullptr, box));
        }
    }

    void leavingBoxes()
    {
        TestEnv env;
        EntryWindow w;
        const QString required = QStringLiteral("T0,M0");
        QList<LeaveVerdict> verdicts;
        // The callback holds references to w, required and verdicts, so all three are declared
        // before the watcher and outlive it. It adds one verdict for each box reported as left.
        FieldLeaveWatcher watcher(
            w.arrays, [&](QWidget* box) { verdicts << checkBoxOnLeave(w.arrays, required, box); });
        QVERIFY(w.showActive());

        // Blank required text(0) towards text(1): refused, focus back, message.
        w.text.at(0)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Exactly one verdict is expected: putting the focus back into text(0) must not be
        // reported as leaving text(1).
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::Refused});
        QCOMPARE(QApplication::focusWidget(), w.text.at(0));
        QCOMPARE(env.lastMessage(), QStringLiteral("Information should be entered"));
        QCOMPARE(env.messages().last().caption, QStringLiteral("Message"));
        QCOMPARE(env.messages().last().icon, Messages::Icon::Information);

        // Filled, it may be left; text(1) is not required and may be left blank.
        verdicts.clear();
        // The messages must be empty from here to the step with the cancel button, which checks
        // that nothing was shown in between.
        env.clearMessages();
        w.text.at(0)->setText(QStringLiteral("A1"));
        QTest::keyClick(w.text.at(0), Qt::Key_Tab);
        QTest::keyClick(w.text.at(1), Qt::Key_Tab);
        QCOMPARE(verdicts, (QList<LeaveVerdict>{LeaveVerdict::Passed, LeaveVerdict::Passed}));
        QCOMPARE(QApplication::focusWidget(), w.text.at(2));

        // Back with Shift+Tab from a blank box: nothing checked further, the flag reset for text boxes.
        verdicts.clear();
        w.text.at(0)->clear();
        // The focus is already on text(2) after the two Tabs, so this reports nothing and the
        // single verdict below belongs to Shift+Tab.
        w.text.at(2)->setFocus();
        QTest::keyClick(w.text.at(2), Qt::Key_Backtab);
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::MovedBack});
        QVERIFY(!FocusMovingBack);

        // Towards the control tagged "cancel" nothing is checked.
        w.text.at(0)->setFocus();
        // Cleared after setFocus, not before: the move from text(1) to text(0) is itself a box
        // being left and would add a verdict.
        verdicts.clear();
        // text(0) is blank and required, so an ordinary target further on would be refused. Only
        // the tag of the target makes the difference.
        w.cancel->setFocus(Qt::TabFocusReason);
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::NotChecked});
        QVERIFY(env.messages().isEmpty());

        // A blank required date box cannot be left forwards, not even towards "save".
        w.mskdt.at(0)->setFocus();
        verdicts.clear();
        // The button lies behind the date box in the tab order, so this is a move forwards from a
        // blank required date.
        w.save->setFocus(Qt::TabFocusReason);
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::Refused});
        QCOMPARE(QApplication::focusWidget(), w.mskdt.at(0));
    }

    // With another window active the box's window is not the one the operator works in: no check.
    void leavingWhileAnotherWindowIsActive()
    {
        TestEnv env;
        EntryWindow w;
        QVERIFY(w.showActive());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Called directly, without a watcher, to test the condition on the active window alone. T0
        // is blank and required, so the verdict comes from the other window being active and not
        // from what the box holds.
        QCOMPARE(checkBoxOnLeave(w.arrays, QStringLiteral("T0"), w.text.at(0)), LeaveVerdict::NotChecked);
        QVERIFY(env.messages().isEmpty());
    }

    // Inside the main window: leaving a box for a box of the same child window is checked; moving into
    // another child window is not.
    void leavingInsideTheMainWindow()
    {
        TestEnv env;
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        // Created on the heap because the test has to choose when the two go; see the deletes at
        // the end.
        auto* first = new EntryWindow;
        auto* second = new EntryWindow;
        area->addSubWindow(&first->window);
        area->addSubWindow(&second->window);
        QList<LeaveVerdict> verdicts;
        // Only the first window is watched, so verdicts come from boxes of that window alone.
        FieldLeaveWatcher watcher(first->arrays, [&](QWidget* box) {
            verdicts << checkBoxOnLeave(first->arrays, QStringLiteral("T0"), box);
        });
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // addSubWindow has wrapped the window in a QMdiSubWindow, which is now its parent. It is
        // made the active one so that the focus set next takes effect.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->window.parentWidget()));
        first->text.at(0)->setFocus();
        QTest::keyClick(first->text.at(0), Qt::Key_Tab);
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::Refused});
        QCOMPARE(QApplication::focusWidget(), first->text.at(0));

        verdicts.clear();
        env.clearMessages();
        // text(0) of the first window is still blank and was refused a moment ago. The one change
        // is that the target lies in another child window, and there the focus must stay.
        QTest::mouseClick(second->text.at(1), Qt::LeftButton);
        QCOMPARE(verdicts, QList<LeaveVerdict>{LeaveVerdict::NotChecked});
        QVERIFY(env.messages().isEmpty());
        QCOMPARE(QApplication::focusWidget(), second->text.at(1));
        // Both must go before main does. Each window is a member of its EntryWindow and at the
        // same time a child of a subwindow; destroying it here takes it out of that parent, which
        // would otherwise delete it as if it were a separate heap object.
        delete first;
        delete second;
    }

    // Supplies the backend column fetched below, so all the lookups are repeated for each row
    // added.
    void checkCode_data() { TestDatabase::addBackendRows(); }
    void checkCode()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        // CheckCode is handed no connection, so the global one has to be set first. The next line
        // already works through it.
        ownDbConnection(TestDatabase::fresh(backend, env.folder()));
        createUsersTable(*DbConnection);

        // message is the caller's own text, and shown is the text that must appear; an empty shown
        // means no message is allowed.
        struct Case {
            const char* name;
            QString mode;
            QString value;
            QString message;
            bool result;
            QString shown;
        };
        // The names differ in case from those in the INSERT statements, and the lookup must still
        // find the table and column. The two empty parts are the extra condition and the order,
        // which the mascat lookups below fill in.
        const CodeColumn users{QStringLiteral("masuser"), QStringLiteral("Fusername"), {}, {}};
        // Mode "A" passes when no row has the code, "E" when one has, and other modes pass either
        // way. For example "o'brien  " in mode "E" must find O'BRIEN, since case and trailing
        // blanks do not count.
        const QList<Case> cases{
            {"A, code exists", "A", "ADMIN", "", false, "Code already exists."},
            {"A, new code", "A", "CLERK", "", true, ""},
            {"E, code exists", "E", "ADMIN", "", true, ""},
            {"E, no such code", "E", "CLERK", "", false, "Enter valid code."},
            {"E, own message", "E", "CLERK", "Invalid User Name", false, "Invalid User Name"},
            {"A, own message", "A", "ADMIN", "User Name already exists", false, "User Name already exists"},
            {"blank message counts as none", "A", "ADMIN", "   ", false, "Code already exists."},
            {"other mode, code exists", "X", "ADMIN", "", true, ""},
            {"other mode, no code", "X", "CLERK", "", true, ""},
            {"apostrophe found literally", "E", "O'BRIEN", "", true, ""},
            {"apostrophe exists", "A", "O'BRIEN", "", false, "Code already exists."},
            {"case and trailing blanks ignored", "E", "o'brien  ", "", true, ""},
            {"quote trick is a plain value", "E", "x' OR '1'='1", "", false, "Enter valid code."},
            {"quote trick does not find a row", "A", "' OR ''='", "", true, ""},
        };
        for (const Case& c : cases) {
            // Messages pile up in env, and each case expects none or exactly one, so the earlier
            // ones have to go first.
            env.clearMessages();
            QVERIFY2(CheckCode(users, c.mode, c.value, c.message) == c.result, c.name);
            if (c.shown.isEmpty()) {
                QVERIFY2(env.messages().isEmpty(), c.name);
            } else {
                QCOMPARE(env.messages().size(), 1);
                QCOMPARE(env.messages().first().text, c.shown);
                QCOMPARE(env.messages().first().caption, QStringLiteral("Message"));
                QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
            }
        }

        // The rows found stay in CheckRecordset.
        QVERIFY(CheckCode(users, QStringLiteral("E"), QStringLiteral("O'BRIEN")));
        QCOMPARE(CheckRecordset.recordCount(), 1);
        // The row holds the code as stored. Since CheckRecordset is replaced by later lookups, it
        // has to be read before the next call to CheckCode.
        QCOMPARE(CheckRecordset.text(QStringLiteral("FUSERNAME")), QStringLiteral("O'BRIEN"));

        // An extra condition with its own bound value, and an order.
        const CodeColumn dvd{QStringLiteral("mascat"),
                             QStringLiteral("fcatcode"),
                             {QStringLiteral("fprefix = ?"), {QStringLiteral("DV")}},
                             QStringLiteral("fcatdesc")};
        // Code D was inserted with the prefix DV, so the code and the extra condition both hold.
        QVERIFY(CheckCode(dvd, QStringLiteral("E"), QStringLiteral("D")));
        const CodeColumn other{QStringLiteral("mascat"),
                               QStringLiteral("fcatcode"),
                               {QStringLiteral("fprefix = ?"), {QStringLiteral("VC")}},
                               {}};
        QVERIFY(!CheckCode(other, QStringLiteral("E"), QStringLiteral("D")));
        // Code D exists, but not with the prefix VC. The recordset must be empty now and must not
        // keep the row found by the lookup before.
        QVERIFY(CheckRecordset.isEmpty());

        // A database error passes to the caller.
        const CodeColumn missing{QStringLiteral("masuser"), QStringLiteral("fnosuchcolumn"), {}, {}};
        // A column that does not exist must surface as an exception; a plain false would look the
        // same as a code that was not found.
        QVERIFY_THROWS_EXCEPTION(DbError, CheckCode(missing, QStringLiteral("E"), QStringLiteral("A")));
    }
};

// Creates the application object that the widgets need and runs the slots. The .moc file has to be
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_fieldchecks)
#include "tst_fieldchecks.moc"
