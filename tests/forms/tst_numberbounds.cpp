// Every number a window takes into a cell or a box is one its save can store: for each number cell of every
// grid and each amount box that is saved into a DECIMAL column, the largest value the field takes is saved
// on both backends, and the next one up is refused with its rule in a message: a money field refuses the
// key that would make it (a digit too many, a third decimal, a minus sign) as it is pressed, any other
// number field refuses the value when it is left, the save refusing it again with nothing written. Driven
// from the keyboard on the real windows.

#include "ConfirmUserStub.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "Clock.h"
#include "Dialect.h"
#include "MASCUST.h"
#include "MemberScreens.h"
#include "PaymentScreens.h"
#include "RETURN1.h"
#include "RETURNS.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"
#include "advance/CUSTADV.h"
#include "balance/COLLECTBAL.h"
#include "edit/UPDCUSTADD.h"
#include "fields/ColumnBounds.h"
#include "media/MASMEDIA.h"
#include "prefixes/PREFIXDET.h"
#include "rates/RENTDET.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

namespace
{

// The number fields, each named by its window and caption.
enum class Field {
    RentPerDay,      // Rental Details, grid "Rent / Day": RENTDET.FRENT
    LastNumber,      // Media Code Prefixes, grid "Last No.": MASPREFIX.FLASTNO
    ReturnPaid,      // Return, grid "Paid": RECDETL.FPAID
    ReturnDiscount,  // Return, grid "Disc.": RECDETL.FDISCOUNT
    Rating,          // Return, grid "Rating / 5": CIRCULATE.FRATING
    BalancePaid,     // Collect Balance, grid "Paid": RECDETL.FPAID
    BalanceDiscount, // Collect Balance, grid "Disc.": RECDETL.FDISCOUNT
    // The money boxes, from here on.
    Price,         // Media Details, box "Price": MASMEDIA.FPRICE
    Deposit,       // Customer Details, box "Deposit": MASCUST.FDEPOSIT
    EditedDeposit, // Update Customer Details, box "Deposit": MASCUST.FDEPOSIT
    Advance,       // Advance Entry, box "Amount": RECDETL.FAMOUNT, FPAYABLE and FPAID
    MiscFine,      // Single Return, box "Paid": CIRCULATE.FPAID
};

} // namespace

Q_DECLARE_METATYPE(Field)

class tst_numberbounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    std::unique_ptr<UPDCUSTADD> dialog;
    QPointer<QWidget> window;
    SpreadGrid* grid = nullptr;
    int cellCol = 0; // the field's cell, in a grid window
    int cellRow = 1;
    QPointer<QLineEdit> box; // the field's box, in a record window or dialog

    template <class Screen> Screen* screen() const { return qobject_cast<Screen*>(window.data()); }

    QWidget* activeChild() const
    {
        QMdiSubWindow* sub = MdiMainMenu::instance()->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // The field's window with its rows, the field current and empty, ready for typing.
    bool reach(Field field, Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        confirm = std::make_unique<ConfirmUserStub>();
        seed(field);
        if (!f->showMainWindow())
            return false;
        registerCatalogueScreens();
        registerReturnScreens();
        registerPaymentScreens();
        registerMemberScreens();
        switch (field) {
        case Field::RentPerDay:
            window = f->open<RENTDET>(QStringLiteral("N1A"));
            f->openWith(Qt::Key_F4, QStringLiteral("E"));
            f->keys(QStringLiteral("EN{Tab}{Tab}"));
            return onCell(screen<RENTDET>()->grid(), 3);
        case Field::LastNumber:
            window = f->open<PREFIXDET>(QStringLiteral("N17"));
            f->openWith(Qt::Key_F4, QStringLiteral("V"));
            f->keys(QStringLiteral("K{Tab}"));
            return onCell(screen<PREFIXDET>()->grid(), 2);
        case Field::ReturnPaid:
        case Field::ReturnDiscount:
        case Field::Rating: {
            window = f->open<RETURN1>(QStringLiteral("N22"));
            f->keys(QStringLiteral("{F4}{Return}{Return}0005{Return}"));
            f->press(Qt::Key_Space); // "Rec?" ticked
            const int col = field == Field::ReturnPaid       ? RETURN1::PaidColumn
                            : field == Field::ReturnDiscount ? RETURN1::DiscountColumn
                                                             : RETURN1::RatingColumn;
            screen<RETURN1>()->grid()->activateCell(col, 1);
            return onCell(screen<RETURN1>()->grid(), col);
        }
        case Field::BalancePaid:
        case Field::BalanceDiscount:
            f->press(Qt::Key_B, Qt::ControlModifier);
            window = activeChild();
            f->keys(QStringLiteral("{F4}0001{Return}"));
            if (field == Field::BalanceDiscount)
                f->press(Qt::Key_Tab);
            return screen<COLLECTBAL>() &&
                   onCell(screen<COLLECTBAL>()->grid(), field == Field::BalancePaid ? 8 : 9);
        case Field::Price:
            window = f->open<MASMEDIA>(QStringLiteral("N14"));
            f->press(Qt::Key_F9);
            f->press(Qt::Key_F5);
            return inBox(screen<MASMEDIA>()->text(6));
        case Field::Deposit:
            window = f->open<MASCUST>(QStringLiteral("N15"));
            window->setFocus();
            f->openWith(Qt::Key_F5, QStringLiteral("0001"));
            return inBox(screen<MASCUST>()->text(10));
        case Field::EditedDeposit:
            EditCustCode = QStringLiteral("0001");
            dialog = std::make_unique<UPDCUSTADD>();
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog.get()) ||
                !QTest::qWaitFor([] { return EditCustCode.isEmpty(); }))
                return false;
            window = dialog.get();
            return inBox(dialog->text(10));
        case Field::Advance:
            f->press(Qt::Key_D, Qt::ControlModifier);
            window = activeChild();
            f->keys(QStringLiteral("{F4}{Return}0001{Return}"));
            return screen<CUSTADV>() && inBox(screen<CUSTADV>()->text(2));
        case Field::MiscFine:
            window = f->open<RETURNS>(QStringLiteral("RETURNS"));
            f->keys(QStringLiteral("{F4}D{Return}DK1{Return}"));
            return inBox(screen<RETURNS>()->text(5));
        }
        return false;
    }

    bool onCell(SpreadGrid* g, int col)
    {
        grid = g;
        cellCol = col;
        cellRow = 1;
        return grid && grid->activeCol() == col && grid->activeRow() == 1 && grid->text(col, 1).isEmpty();
    }

    // The box takes the focus with its text selected, so typing replaces it.
    bool inBox(QLineEdit* b)
    {
        box = b;
        if (!box)
            return false;
        box->setFocus();
        box->selectAll();
        return QApplication::focusWidget() == box;
    }

    void seed(Field field)
    {
        switch (field) {
        case Field::RentPerDay:
            f->exec(QStringLiteral(
                "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('E', 'EXTRA', 'E')"));
            f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')"));
            return;
        case Field::LastNumber:
            f->exec(
                QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')"));
            f->exec(QStringLiteral(
                "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', 'Kannada', 'K')"));
            return;
        case Field::ReturnPaid:
        case Field::ReturnDiscount:
        case Field::Rating: {
            // DK3 out with 0005 DEV for three days at 10 a day; the receipt carries the server's date.
            const QDate today =
                SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow()))
                    .date();
            f->env.setNow(QDateTime(today, QTime(10, 30)));
            f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0005', 'DEV')"));
            f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')"));
            f->exec(
                QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FLANGCODE, FTAKEN) "
                               "VALUES ('D', 'DK3', 'TITLE 3', 'EN', '0005')"));
            f->exec(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FRENT, FEMPCODE) VALUES ('00008', '0005', 'D', 'DK3', ?, 10, 'D')"),
                    {QDateTime(today.addDays(-3), QTime(18, 45))});
            return;
        }
        case Field::BalancePaid:
        case Field::BalanceDiscount: {
            // 0001 ASHA owes 60 of a charge of 100 on M001.
            const QDate today =
                SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow()))
                    .date();
            f->env.setNow(QDateTime(today, QTime(10, 0)));
            f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME) "
                                   "VALUES ('V', 'M001', 'SHOLAY')"));
            f->exec(
                QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                               "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                               "FUSERNAME) VALUES ('00001', ?, 'D0001', '0001', 'V', 'M001', 100, 100, 0, "
                               "40, 60, 'D', 'CLERK')"),
                {SqlValue::date(QDate(2024, 3, 10))});
            return;
        }
        case Field::Price:
            f->exec(
                QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')"));
            f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', "
                                   "'Kannada', 'K')"));
            f->exec(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'Action')"));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FMOVIETYPE, "
                                   "FLANGCODE, FACTOR, FPRICE, FLOCATION) VALUES ('DK00001', 'D', 'First', "
                                   "'AC', 'KAN', 'Cast', 150, 'R1')"));
            return;
        case Field::Deposit:
        case Field::EditedDeposit:
            f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')"));
            f->exec(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES ('ENG', 'Engineer')"));
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FPROFCODE, FDOM, "
                                   "FDEPOSIT) VALUES ('0001', 'RAVI', 'Street 1', 'ENG', ?, 100)"),
                    {SqlValue::date(QDate(2024, 1, 10))});
            f->exec(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'D')"));
            return;
        case Field::Advance:
            f->exec(QStringLiteral("UPDATE CONTROL SET FRECNO = '41'"));
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
            return;
        case Field::MiscFine:
            // DK1 out with 0001 ASHA for three days at 10 a day.
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA')"));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FTAKEN) "
                                   "VALUES ('D', 'DK1', 'ALPHA', '0001')"));
            f->exec(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FRENT) VALUES ('00007', '0001', 'D', 'DK1', ?, 10)"),
                    {Clock::today().addDays(-3).startOfDay()});
            return;
        }
    }

    // Leaves the field as the operator goes on: Tab from a cell, Enter from a box, Tab from the advance,
    // the last box of its window, where Enter stays.
    void leave(Field field) { f->press(box && field != Field::Advance ? Qt::Key_Return : Qt::Key_Tab); }

    bool stillInField() const
    {
        if (box)
            return QApplication::focusWidget() == box;
        return grid->activeCol() == cellCol && grid->activeRow() == cellRow;
    }

    void save(Field field)
    {
        confirm->confirmAs(QStringLiteral("CLERK"));
        if (field == Field::EditedDeposit)
            QTest::mouseClick(dialog->cmd(0), Qt::LeftButton);
        else
            f->press(Qt::Key_F6);
    }

    // What the field's column holds, as plain decimal text; "none" where no row holds it.
    QString stored(Field field)
    {
        static const QMap<Field, QString> reads{
            {Field::RentPerDay, "SELECT FRENT FROM RENTDET WHERE FCATCODE = 'E' AND FLANGCODE = 'EN'"},
            {Field::LastNumber, "SELECT FLASTNO FROM MASPREFIX WHERE FCATCODE = 'V' AND FPREFIX = 'K'"},
            {Field::ReturnPaid, "SELECT FPAID FROM RECDETL WHERE FMEDIACODE = 'DK3'"},
            {Field::ReturnDiscount, "SELECT FDISCOUNT FROM RECDETL WHERE FMEDIACODE = 'DK3'"},
            {Field::Rating, "SELECT FRATING FROM CIRCULATE WHERE FMEDIACODE = 'DK3'"},
            {Field::BalancePaid, "SELECT FPAID FROM RECDETL WHERE FRECNO = '00042'"},
            {Field::BalanceDiscount, "SELECT FDISCOUNT FROM RECDETL WHERE FRECNO = '00042'"},
            {Field::Price, "SELECT FPRICE FROM MASMEDIA WHERE FMEDIACODE = 'DK00001'"},
            {Field::Deposit, "SELECT FDEPOSIT FROM MASCUST WHERE FCUSTCODE = '0001'"},
            {Field::EditedDeposit, "SELECT FDEPOSIT FROM MASCUST WHERE FCUSTCODE = '0001'"},
            {Field::Advance, "SELECT FPAID FROM RECDETL WHERE FRECNO = '00042'"},
            {Field::MiscFine, "SELECT FPAID FROM CIRCULATE WHERE FMEDIACODE = 'DK1'"},
        };
        const Recordset rs = f->db().query(reads.value(field));
        if (rs.isEmpty())
            return QStringLiteral("none");
        return rs.value(0).isNull() ? QStringLiteral("null") : Money::fromVariant(rs.value(0)).plainText();
    }

    // The fields, their largest values and their rules.
    struct FieldCase {
        const char* name;
        Field field;
        const char* largest;
        const char* saved;
        const char* nextUp;
        const char* before; // what the column holds while nothing is saved
        const char* rule;
        const char* caption; // the name the field's messages give it
        int decimals;
    };
    static bool isMoney(Field field) { return field != Field::LastNumber && field != Field::Rating; }
    static bool isBox(Field field) { return field >= Field::Price; }
    static const QList<FieldCase>& fieldCases()
    {
        static const QList<FieldCase> fields{
            {"Rent / Day", Field::RentPerDay, "9999999999.99", "9999999999.99", "10000000000", "none",
             "Rent / Day takes rupees with at most two decimals from 0 to 9999999999.99", "Rent / Day", 2},
            {"Last No.", Field::LastNumber, "99999999", "99999999", "100000000", "none",
             "Last No. takes whole numbers from 0 to 99999999", "Last No.", 0},
            {"return Paid", Field::ReturnPaid, "9999", "9999", "10000", "none",
             "Paid takes whole rupees from 0 to 9999", "Paid", 0},
            {"return Disc.", Field::ReturnDiscount, "9999", "9999", "10000", "none",
             "Disc. takes whole rupees from 0 to 9999", "Disc.", 0},
            {"Rating / 5", Field::Rating, "5", "5", "5.1", "null",
             "Rating / 5 takes numbers with at most one decimal from 1 to 5", "Rating / 5", 1},
            {"balance Paid", Field::BalancePaid, "9999", "9999", "9999.01", "none",
             "Paid takes rupees with at most two decimals from 0 to 9999", "Paid", 2},
            {"balance Disc.", Field::BalanceDiscount, "9999", "9999", "9999.01", "none",
             "Disc. takes rupees with at most two decimals from 0 to 9999", "Disc.", 2},
            {"Price", Field::Price, "99999999.99", "99999999.99", "100000000", "150",
             "Price takes rupees from 0 to 99999999.99", "Price", 2},
            {"Deposit", Field::Deposit, "9999999999.99", "9999999999.99", "10000000000", "100",
             "Deposite takes rupees from 0 to 9999999999.99", "Deposite", 2},
            {"edited Deposit", Field::EditedDeposit, "9999999999.99", "9999999999.99", "10000000000", "100",
             "Deposite takes rupees from 0 to 9999999999.99", "Deposite", 2},
            {"Advance", Field::Advance, "9999999999.99", "9999999999.99", "10000000000", "none",
             "Advance amount takes rupees from 0 to 9999999999.99", "Advance amount", 2},
            {"single return Paid", Field::MiscFine, "9999999999.99", "9999999999.99", "10000000000", "null",
             "Misc. Fine takes rupees from 0 to 9999999999.99", "Misc. Fine", 2},
        };
        return fields;
    }

private Q_SLOTS:
    void cleanup()
    {
        dialog.reset();
        confirm.reset();
        f.reset();
        grid = nullptr;
        box = nullptr;
    }

    void everyNumberFieldTakesWhatItsColumnStores_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");     // put into the box as a paste is, past the keys
        QTest::addColumn<QString>("saved");   // what the column holds after the save
        QTest::addColumn<QString>("refusal"); // the message refusing the value; none when it is saved
        for (Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b = TestDatabase::backendName(backend);
            for (const FieldCase& c : fieldCases()) {
                QTest::newRow(b + ": " + c.name + ", largest")
                    << backend << c.field << c.largest << false << c.saved << QString();
                // A money cell never holds the next one up (everyMoneyFieldRefusesAtTheKey); a pasted one
                // reaches a box, which refuses it when it is left.
                if (!isMoney(c.field) || isBox(c.field))
                    QTest::newRow(b + ": " + c.name + ", next one up")
                        << backend << c.field << c.nextUp << isBox(c.field) << c.before << c.rule;
            }
            // A box never rounds what was pasted into it: a third decimal is refused in the rule's words.
            for (const FieldCase& c : fieldCases()) {
                if (isBox(c.field))
                    QTest::newRow(b + ": " + c.name + ", a third decimal")
                        << backend << c.field << "12.345" << true << c.before
                        << QString::fromLatin1(c.caption) + " takes rupees with at most two decimals";
            }
        }
    }
    void everyNumberFieldTakesWhatItsColumnStores()
    {
        QFETCH(Backend, backend);
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, saved);
        QFETCH(QString, refusal);
        QVERIFY(reach(field, backend));
        if (pasted)
            box->insert(typed);
        else
            f->type(typed);
        leave(field);
        if (refusal.isEmpty()) {
            QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
            save(field);
            // The advance window names the receipt it saved; the others say nothing.
            QCOMPARE(f->env.messageTexts(),
                     field == Field::Advance ? QStringList{"New Receipt No. is : 00042"} : QStringList());
            QCOMPARE(stored(field), saved);
            return;
        }
        QCOMPARE(f->env.messageTexts(), QStringList{refusal});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QVERIFY(stillInField());
        // A cell went back to what it held: nothing of the refused value is left to be saved. A box keeps
        // the text, and the save refuses it again.
        if (!isBox(field)) {
            QCOMPARE(grid->text(cellCol, cellRow), QString());
            return;
        }
        f->env.clearMessages();
        save(field);
        QCOMPARE(f->env.messageTexts(), QStringList{refusal});
        QVERIFY(stillInField());
        QCOMPARE(stored(field), saved);
        QVERIFY(!f->db().inTransaction());
    }

    // A money field refuses at the key what its amount's rule refuses, in a message naming the rule it
    // breaks, and keeps what it held: a minus sign, a decimal more than it keeps (a point where only whole
    // rupees go), a digit past the largest amount its column stores. What it holds is then left without a
    // word and saved as it stands.
    void everyMoneyFieldRefusesAtTheKey_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("refusals");
        for (Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b = TestDatabase::backendName(backend);
            for (const FieldCase& c : fieldCases()) {
                if (!isMoney(c.field))
                    continue;
                const QString name = QString::fromLatin1(c.caption);
                const QString rule = QString::fromLatin1(c.rule);
                QTest::newRow(b + ": " + c.name + ", a minus sign")
                    << backend << c.field << "-5"
                    << "5" << QStringList{name + " takes no negative amounts"};
                if (c.decimals == 2)
                    QTest::newRow(b + ": " + c.name + ", a third decimal")
                        << backend << c.field << "12.345"
                        << "12.34" << QStringList{name + " takes rupees with at most two decimals"};
                else
                    QTest::newRow(b + ": " + c.name + ", a point") << backend << c.field << "12.5"
                                                                   << "125" << QStringList{rule};
                const QString whole = QString::fromLatin1(c.largest).section(u'.', 0, 0);
                QTest::newRow(b + ": " + c.name + ", a digit past the largest")
                    << backend << c.field << whole + "9" << whole << QStringList{rule};
            }
        }
    }
    void everyMoneyFieldRefusesAtTheKey()
    {
        QFETCH(Backend, backend);
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(QStringList, refusals);
        QVERIFY(reach(field, backend));
        f->type(typed);
        QCOMPARE(f->env.messageTexts(), refusals);
        for (const Messages::Message& message : f->env.messages()) {
            QCOMPARE(message.caption, QStringLiteral("Message"));
            QCOMPARE(message.icon, Messages::Icon::Exclamation);
        }
        QCOMPARE(box ? box->text() : grid->text(cellCol, cellRow), held);
        QVERIFY(stillInField());

        f->env.clearMessages();
        leave(field);
        QCOMPARE(f->env.messageTexts(), QStringList());
        save(field);
        QCOMPARE(f->env.messageTexts(),
                 field == Field::Advance ? QStringList{"New Receipt No. is : 00042"} : QStringList());
        QCOMPARE(stored(field), Money::parse(held)->plainText());
    }

    // The return's Paid of "12.555", each message answered before the next key (the keys typed while a
    // message stands are its own: tst_typingpace): the point is refused at the key and so is the digit past
    // 9999; the cell never holds a point, and leaving it works out the line's balance from what it holds.
    void theReturnsPaidRefusesAtTheKeyAndKeepsItsBalance_data() { TestDatabase::addBackendRows(); }
    void theReturnsPaidRefusesAtTheKeyAndKeepsItsBalance()
    {
        QFETCH(Backend, backend);
        QVERIFY(reach(Field::ReturnPaid, backend));
        f->type(QStringLiteral("12.555"));
        const QString rule = QStringLiteral("Paid takes whole rupees from 0 to 9999");
        QCOMPARE(f->env.messageTexts(), (QStringList{rule, rule}));
        QCOMPARE(grid->text(RETURN1::PaidColumn, 1), QStringLiteral("1255"));
        f->press(Qt::Key_Tab);
        QCOMPARE(grid->activeCol(), RETURN1::DiscountColumn);
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), QStringLiteral("-1225")); // 30 for three days
    }

    // The return's Paid holding 7, "34.567" pasted over it: the paste is refused as a whole in the rule's
    // words, the cell keeps 7, its line's balance follows 7, and the save stores 7, nothing of the paste.
    void theReturnsPaidRefusesAPasteAsAWhole_data() { TestDatabase::addBackendRows(); }
    void theReturnsPaidRefusesAPasteAsAWhole()
    {
        QFETCH(Backend, backend);
        QVERIFY(reach(Field::ReturnPaid, backend));
        f->type(QStringLiteral("7"));
        f->press(Qt::Key_Tab);
        f->press(Qt::Key_Left);
        QCOMPARE(grid->activeCol(), cellCol);
        QGuiApplication::clipboard()->setText(QStringLiteral("34.567"));
        f->press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"Paid takes whole rupees from 0 to 9999"});
        QCOMPARE(grid->text(RETURN1::PaidColumn, 1), QStringLiteral("7"));
        f->env.clearMessages();
        f->press(Qt::Key_Tab);
        QCOMPARE(grid->activeCol(), RETURN1::DiscountColumn);
        QCOMPARE(grid->text(RETURN1::BalanceColumn, 1), QStringLiteral("23")); // 30 for three days
        save(Field::ReturnPaid);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(stored(Field::ReturnPaid), QStringLiteral("7"));
    }

    // A money cell left holding no amount (a point alone) is refused with its rule and goes back to the
    // value it had, its line's balance with it; a second try is left as typed.
    void aRefusedMoneyCellGoesBackToItsValue_data() { TestDatabase::addBackendRows(); }
    void aRefusedMoneyCellGoesBackToItsValue()
    {
        QFETCH(Backend, backend);
        QVERIFY(reach(Field::BalancePaid, backend));
        f->type(QStringLiteral("40"));
        f->press(Qt::Key_Tab);
        f->press(Qt::Key_Left);
        QCOMPARE(grid->activeCol(), cellCol);
        f->type(QStringLiteral("."));
        QCOMPARE(grid->text(cellCol, cellRow), QStringLiteral("."));
        f->press(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Paid takes rupees with at most two decimals from 0 to 9999"});
        QVERIFY(stillInField());
        QCOMPARE(grid->text(cellCol, cellRow), QStringLiteral("40"));
        f->env.clearMessages();
        f->type(QStringLiteral("25.5"));
        f->press(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(grid->text(cellCol, cellRow), QStringLiteral("25.5"));
    }

    // The largest number of a column, counted in units of the decimals a field writes it with.
    void aColumnsLargestNumberComesFromItsDefinition_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("largest");
        QTest::newRow("12,2 in paise") << "FRENT DECIMAL(12,2)" << 2 << qint64(999999999999);
        QTest::newRow("12,2 whole") << "FLASTNO DECIMAL(12,2)" << 0 << qint64(9999999999);
        QTest::newRow("12,2 in tenths") << "FRATING DECIMAL(12,2)" << 1 << qint64(99999999999);
        QTest::newRow("10,2 in paise") << "FPRICE DECIMAL(10,2)" << 2 << qint64(9999999999);
        QTest::newRow("4 whole") << "FDAYS DECIMAL(4)" << 0 << qint64(9999);
    }
    void aColumnsLargestNumberComesFromItsDefinition()
    {
        QFETCH(QString, definition);
        QFETCH(int, decimals);
        QFETCH(qint64, largest);
        QCOMPARE(ColumnDef::parse(definition).largestNumber(decimals), largest);
    }

    // A field bound to a column the schema does not hold, or one that would round its decimals away, is a
    // fault of the window, found when it is built.
    void aFieldBoundToNoSuchColumnIsAFault()
    {
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 savedInto(SpreadCellFormat::number(0, 0, 9), {{"RENTDET", "FNOSUCH"}}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 savedInto(SpreadCellFormat::number(3, 0, 9), {{"RENTDET", "FRENT"}}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, amountFits("1", {{"RENTDET", "FLANGCODE"}}));
        QCOMPARE(savedInto(SpreadCellFormat::amount(2, -1e15, 1e15), {{"MASMEDIA", "FPRICE"}}).minimum,
                 qint64(-9999999999));
    }

    // The steps of the report: twelve digits and more are refused in words, eleven too, where the save used
    // to fail with the database's truncation error; the cell holds the ten digits its column stores.
    void theRentOfTheReportIsRefusedAtTheCell_data() { TestDatabase::addBackendRows(); }
    void theRentOfTheReportIsRefusedAtTheCell()
    {
        QFETCH(Backend, backend);
        const QString rule =
            QStringLiteral("Rent / Day takes rupees with at most two decimals from 0 to 9999999999.99");
        for (const QString& typed : {QStringLiteral("123456789012345"), QStringLiteral("99999999999")}) {
            QVERIFY(reach(Field::RentPerDay, backend));
            f->type(typed);
            QCOMPARE(f->env.messageTexts(), QStringList(typed.size() - 10, rule));
            QCOMPARE(grid->text(cellCol, cellRow), typed.left(10));
            f->env.clearMessages();
            f->press(Qt::Key_Tab);
            QCOMPARE(f->env.messageTexts(), QStringList());
            cleanup();
        }
    }
};

QTEST_MAIN(tst_numberbounds)
#include "tst_numberbounds.moc"
