/*
 * Works the disc window by key presses and checks what it shows, what it stores and how many
 * exchanges with the server it costs. start() fills a new fixture's tables, then shows the main
 * window and opens the disc window; typeNewDisc() takes it to a filled-in new disc, which F6
 * saves. Results are read from the window's boxes, from the messages the fixture collects, and
 * from the tables through counter(), discs() and direct queries. Messages pile up until cleared,
 * so tests with several steps clear them in between. Tests whose rows carry a backend repeat on
 * each available one; the others use SQLite.
 */
#include "LookupStub.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "DateBox.h"
#include "mainwindow/CommandWords.h"
#include "media/MASMEDIA.h"
#include "prefixes/PREFIXDET.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>

#include <memory>

using namespace CommandWords;

// Boxes are addressed by index: text(0) is the disc code, 1 the movie name, 2 the category, 3 the
// movie type, 4 the language, 5 the actors, 6 the price and 7 the location. Boxes 15, 16 and 17
// show the names belonging to the codes in 2, 3 and 4, and mskdt(0) is the purchase date.
class tst_masmedia : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // A plain pointer obtained from the fixture, so cleanup() has to set it back by hand once the
    // fixture is gone.
    MdiMainMenu* main = nullptr;
    // Turns null by itself when the window is destroyed, which is why cleanup() leaves it alone.
    QPointer<MASMEDIA> w;

    // Categories D (prefix D), X (prefix D as well) and V (no prefix rows); languages KAN and KON share the
    // prefix K, ENG has E, TEL has T. Prefix rows: pair DK at 11 in D and in X, DE with a null counter, and
    // in D a row for T without a category prefix (the pair "T").
    bool start(Backend backend = Backend::Sqlite, const std::function<void()>& data = {})
    {
        f = std::make_unique<ScreenFixture>(backend);
        const QStringList rows{
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')",
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('X', 'Box set', 'D')",
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', 'Kannada', 'K')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KON', 'Konkani', 'K')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('ENG', 'English', 'E')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('TEL', 'Telugu', 'T')",
            "INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES ('AC', 'Action')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('K', 'D', 11, 'D')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('K', 'D', 11, 'X')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('E', 'D', NULL, 'D')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('T', '', 4, 'D')",
        };
        for (const QString& row : rows)
            f->exec(row);
        // Runs after the standard rows are in and before the window opens. A test can therefore
        // delete or add rows here and have the reads the window makes while opening see the
        // result.
        if (data)
            data();
        main = f->showMainWindow();
        if (!main)
            return false;
        registerCatalogueScreens();
        w = f->open<MASMEDIA>(QStringLiteral("N14"));
        return w != nullptr;
    }

    // Written straight into the table, so the counters in MASPREFIX stay at 11 and the next code
    // drawn for the pair DK is DK00012, whatever codes are stored this way. The purchase date and
    // FSUSPEND are left null.
    void addStoredDisc(const QString& code, const QString& name)
    {
        f->exec(
            QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FMOVIETYPE, FLANGCODE, "
                           "FACTOR, FPRICE, FLOCATION) VALUES (?, 'D', ?, 'AC', 'KAN', 'Cast', 150, 'R1')"),
            {code, name});
    }

    // F4 and the new disc's boxes typed the way the operator walks them.
    void typeNewDisc(const QString& category, const QString& language,
                     const QString& name = QStringLiteral("Movie"))
    {
        // Expected walk: category (2), then name (1), movie type (3), language (4), actors (5) and
        // the date, where the focus stays. A failed QCOMPARE in here ends only this helper; the
        // calling test goes on, already marked as failed.
        f->press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->type(category);
        f->press(Qt::Key_Return); // the category is checked; the code box is passed over
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        f->type(name);
        f->press(Qt::Key_Return);
        // Typed in small letters; the saved disc is expected to hold AC.
        f->type(QStringLiteral("ac"));
        f->press(Qt::Key_Return);
        f->type(language);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("Cast"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
    }

    QString counter(const QString& category, const QString& prefix)
    {
        const QVariant value =
            f->scalar(QStringLiteral("SELECT FLASTNO FROM MASPREFIX WHERE FCATCODE = ? AND FPREFIX = ?"),
                      {category, prefix});
        return value.isNull() ? QStringLiteral("null") : QString::number(value.toDouble());
    }
    // Counts the whole table, so discs put in by addStoredDisc() are included in the expected
    // numbers.
    int discs() { return f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")).toInt(); }

    // The exchanges with the server the action makes (none on the embedded database).
    qint64 exchanges(const std::function<void()>& action)
    {
        // The server's running total is read before and after, so whatever the test did earlier,
        // such as opening the window, is not counted.
        const qint64 before = f->db().serverExchanges();
        action();
        return f->db().serverExchanges() - before;
    }
    // Lets one comparison serve each backend: onTheServer(1) is 1 on Postgres and 0 elsewhere.
    qint64 onTheServer(qint64 count) const { return f->backend() == Backend::Postgres ? count : 0; }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        main = nullptr;
    }

    void newDiscsDrawTheirCodesFromThePrefixPair_data() { TestDatabase::addBackendRows(); }
    void newDiscsDrawTheirCodesFromThePrefixPair()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        QCOMPARE(w->windowTitle(), QStringLiteral("Media Details . . ."));
        // Category D has the prefix D and language KAN the prefix K, so the pair is DK. Its
        // counter stands at 11; the save makes it 12 and pads it to five digits, giving DK00012.
        typeNewDisc(QStringLiteral("d"), QStringLiteral("kan"));
        // A placeholder stands in the code box until the save draws the number, so leaving the
        // form half-filled uses up no code.
        QCOMPARE(w->text(0)->text(), QStringLiteral("MOVID"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("DVD"));
        QCOMPARE(w->text(17)->text(), QStringLiteral("Kannada"));
        // The date box starts with the day the tests count as today: a later test has 16/03/2024
        // refused as lying after it.
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        w->text(6)->setText(QStringLiteral("199.5"));
        // Ticked although the disc is new, so the null FSUSPEND read back below shows that adding
        // leaves the tick out.
        w->chk(0)->setChecked(true);
        f->press(Qt::Key_F6);

        QCOMPARE(f->env.messageTexts(), QStringList{"D No. is: DK00012"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QCOMPARE(counter("D", "K"), QStringLiteral("12"));
        QCOMPARE(counter("X", "K"), QStringLiteral("12")); // the pair's other category counts on too
        // The row for E belongs to the same category but to another pair, so it must not move.
        QCOMPARE(counter("D", "E"), QStringLiteral("null"));
        Recordset disc = f->db().query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = 'DK00012'"));
        QCOMPARE(disc.recordCount(), 1);
        QCOMPARE(disc.text("FMEDIATYPE"), QStringLiteral("D"));
        QCOMPARE(disc.text("FMEDIANAME"), QStringLiteral("Movie"));
        QCOMPARE(disc.text("FMOVIETYPE"), QStringLiteral("AC"));
        QCOMPARE(disc.text("FLANGCODE"), QStringLiteral("KAN"));
        QCOMPARE(disc.money("FPRICE"), Money::fromPaise(19950));
        QCOMPARE(disc.date("FDOP"), QDate(2024, 3, 15));
        QCOMPARE(disc.text("FUSERNAME"), QStringLiteral("ADMIN"));
        QVERIFY(disc.isNull("FSUSPEND")); // a new disc is never suspended
        // Z is the mode the window returns to after a completed save; while a disc is being added
        // it is A. Refused saves are recognised further down by the mode still being A.
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(w->statusPanelText(2), DataEntryForm::ResetHint);

        // The next add carries the values over; a language of the same prefix counts on.
        f->env.clearMessages();
        f->press(Qt::Key_F4);
        QCOMPARE(w->text(0)->text(), QStringLiteral("MOVID"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("D"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Movie"));
        QCOMPARE(w->text(3)->text(), QStringLiteral("AC"));
        QCOMPARE(w->text(4)->text(), QStringLiteral("KAN"));
        QCOMPARE(w->text(5)->text(), QStringLiteral("Cast"));
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("15/03/2024"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("199.5"));
        // The codes are carried over but not the name beside the category, which was filled in
        // when the category box was left and has not been looked up again.
        QCOMPARE(w->text(15)->text(), QString());
        QVERIFY(!w->chk(0)->isChecked());
        // KON has the prefix K as well, so this disc draws from the same pair DK and gets 13, not
        // a series of its own.
        w->text(4)->setText(QStringLiteral("KON"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"D No. is: DK00013"});
        QCOMPARE(counter("D", "K"), QStringLiteral("13"));
        QCOMPARE(discs(), 2);
    }

    void aNullCounterStartsAtOne()
    {
        QVERIFY(start());
        // The pair is DE, whose counter is null. The null counts as 0, so the first code is 0 + 1,
        // written DE00001, and the row then holds 1.
        typeNewDisc(QStringLiteral("D"), QStringLiteral("ENG"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"D No. is: DE00001"});
        QCOMPARE(counter("D", "E"), QStringLiteral("1"));
    }

    void refusedCodesStoreNothing_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codeBox");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            // The row for T has an empty category prefix, so the pair is the single letter T. Its
            // counter of 4 would give 5, and T00005 has six characters where a code from a full
            // pair has seven. The code box keeps the refused code.
            QTest::newRow(name + ", one-character pair") << b << "D"
                                                         << "TEL"
                                                         << "Not a valid No."
                                                         << "T00005";
            // Category V has no row in MASPREFIX, so no number is drawn at all and the placeholder
            // stays in the code box.
            QTest::newRow(name + ", no prefix row") << b << "V"
                                                    << "KAN"
                                                    << "Prefix is not Created for this Category / Language"
                                                    << "MOVID";
        }
    }
    void refusedCodesStoreNothing()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, category);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, codeBox);
        QVERIFY(start(backend));
        typeNewDisc(category, language);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(discs(), 0);
        // Still 4, even in the row where the code box shows T00005: a refused save must not use up
        // a number.
        QCOMPARE(counter("D", "T"), QStringLiteral("4"));
        QCOMPARE(counter("D", "K"), QStringLiteral("11"));
        // A transaction left open by the refusal would carry over into whatever the window writes
        // next.
        QVERIFY(!f->db().inTransaction());
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(0)->text(), codeBox);
        QCOMPARE(w->text(1)->text(), QStringLiteral("Movie"));
        // With the window still adding and Save still offered, the operator can correct the boxes
        // and press F6 again.
        QVERIFY(main->toolbarButton(Save)->isEnabled());
    }

    // The location box takes more than its column holds: the database's refusal shows, number and text. A
    // price its column cannot hold (pasted: typed, its keys are refused) is refused in the words of the
    // box's rule before anything is written. Either way the window stays as it was with nothing written.
    void valuesTooLongOrLargeAreRefused_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal"); // empty: the database's truncation error
        const QString priceRule = QStringLiteral("Price takes rupees from 0 to 99999999.99");
        for (Backend backend : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(backend);
            // The empty refusal selects the branch that expects the database's own error, whose
            // text may differ between backends.
            QTest::newRow(name + ": location of 11 characters") << backend << 7 << "SHELF-A-123" << QString();
            QTest::newRow(name + ": price of nine digits") << backend << 6 << "123456789" << priceRule;
            // Rounded to two decimals this would become 100000000.00, one digit too many. It is
            // refused for its third decimal, so the message differs from that of the row above.
            QTest::newRow(name + ": price rounding up to nine digits")
                << backend << 6 << "99999999.999"
                << QStringLiteral("Price takes rupees with at most two decimals");
        }
    }
    void valuesTooLongOrLargeAreRefused()
    {
        QFETCH(Backend, backend);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QVERIFY(start(backend));
        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        w->text(box)->setFocus();
        // f->type() sends key presses, which the price box filters, while insert() puts the text
        // in without them, as pasting does.
        if (refusal.isEmpty())
            f->type(value);
        else
            w->text(box)->insert(value);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts().size(), 1);
        const QString shown = f->env.messageTexts().constFirst();
        if (refusal.isEmpty()) {
            // The message begins with the error number and two blanks. The size check makes sure
            // that some text follows them.
            const QString number = QString::number(DbErrorNumber::DataTruncated) + QStringLiteral("  ");
            QVERIFY2(shown.startsWith(number) && shown.size() > number.size(), qPrintable(shown));
        } else {
            QCOMPARE(shown, refusal);
            // A refusal by the box's own rule leads the operator back to that box.
            QCOMPARE(QApplication::focusWidget(), w->text(box));
        }
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(box)->text(), value);
        // Neither the disc nor the advanced counter may remain: 11 shows that the number was not
        // used up by the failed save.
        QCOMPARE(discs(), 0);
        QCOMPARE(counter("D", "K"), QStringLiteral("11"));
        QVERIFY(!f->db().inTransaction());
    }

    void theDateIsCheckedWhenTheSaveFindsTheFocusInIt_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        // One day past the 15/03/2024 the box starts with, so the earliest date that must fail.
        QTest::newRow("after today") << "16/03/2024"
                                     << "Invalid Purchase Date";
        // February 2024 has 29 days. The text fits the mask, so the calendar has to be checked
        // separately from the format.
        QTest::newRow("impossible") << "31/02/2024"
                                    << "Invalid date format";
    }
    void theDateIsCheckedWhenTheSaveFindsTheFocusInIt()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        QVERIFY(start());
        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        // typeNewDisc() leaves the focus in the date box. F6 does not move it away, so a check
        // made just on leaving the box would never run; the save has to make it.
        w->mskdt(0)->setMaskedText(date);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QCOMPARE(discs(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        // Today and the empty date pass; the empty date is stored as null.
        f->env.clearMessages();
        // The window is still adding after the refusal, so the same disc is saved without
        // retyping. It gets DK00012, the first number after 11, which shows that the refused save
        // took none.
        w->mskdt(0)->setMaskedText(DateBox::EmptyDate);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"D No. is: DK00012"});
        QVERIFY(f->scalar(QStringLiteral("SELECT FDOP FROM MASMEDIA")).isNull());
    }

    void leaveChecksOfTheCodeBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("nameBox");
        QTest::addColumn<QString>("name");
        // A failed check changes nothing else: the name box keeps the name it showed.
        QTest::newRow("unknown category") << 2 << "Q"
                                          << "Invalid Media Category" << 15 << "DVD";
        QTest::newRow("unknown movie type") << 3 << "ZZ"
                                            << "Invalid Category Code" << 16 << "Action";
        QTest::newRow("unknown language") << 4 << "URD"
                                          << "Invalid maslang Code" << 17 << "Kannada";
        // An empty message stands for acceptance: no message is expected, and the name box shows
        // the name found, here for a code typed in small letters.
        QTest::newRow("known movie type") << 3 << "ac"
                                          << "" << 16 << "Action";
        // The name changes from the Kannada that typeNewDisc() left there, so this row proves that
        // the name is looked up again.
        QTest::newRow("known language") << 4 << "kon"
                                        << "" << 17 << "Konkani";
    }
    void leaveChecksOfTheCodeBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(int, nameBox);
        QFETCH(QString, name);
        QVERIFY(start());
        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        w->text(box)->setFocus();
        // typeNewDisc() has already filled this box; it is emptied so that it holds the new value
        // alone when Return leaves it.
        w->text(box)->clear();
        f->type(value);
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(w->text(nameBox)->text(), name);
        if (!message.isEmpty())
            QCOMPARE(QApplication::focusWidget(), w->text(box));
    }

    // A new shop: where the table of a code box is still empty, the refusals say so and where it is made,
    // from the reads the window makes anyway (as it opens, as the box is left, as the save draws the code);
    // where the table holds rows, the refusals stay as they are, and the reads cost what they cost.
    void anEmptyCodeTableIsToldWithWhereToMakeIt_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            // refusal holds the words expected while the table has rows, empty the words expected
            // when it has none. Either way the typed code is unknown, so just the wording tells
            // the two states apart.
            const struct {
                const char* table;
                int box;
                const char* refusal;
                const char* empty;
            } tables[] = {
                {"MASCAT", 2, "Invalid Media Category",
                 "No media category is set up yet: make one in Masters, Media Category"},
                {"MOVIETYPE", 3, "Invalid Category Code",
                 "No movie type is set up yet: make one in Masters, Movie Type"},
                {"MASLANG", 4, "Invalid maslang Code",
                 "No language is set up yet: make one in Masters, Language"},
            };
            for (const auto& t : tables) {
                QTest::newRow(name + ", " + t.table + " empty") << b << t.table << t.box << true << t.empty;
                QTest::newRow(name + ", " + t.table + " set up")
                    << b << t.table << t.box << false << t.refusal;
            }
        }
    }
    void anEmptyCodeTableIsToldWithWhereToMakeIt()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, table);
        QFETCH(int, box);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        // The deletion happens before the window opens, since part of what the window knows about
        // an empty table comes from its reads at opening.
        QVERIFY(start(backend, [&] {
            if (empty)
                f->exec(QStringLiteral("DELETE FROM %1").arg(table));
        }));
        // The boxes walked as a clerk does up to the one of the table, where a code is typed: refused in one
        // exchange, by the words of the table's state.
        f->press(Qt::Key_F4);
        const QStringList walk{QStringLiteral("D"), QStringLiteral("Movie"), QStringLiteral("ac")};
        // Walks the boxes before the one tested: none for the category (box 2), D and Movie for
        // the movie type (box 3), and ac in addition for the language (box 4).
        for (int i = 0; i < (box == 2 ? 0 : box - 1); ++i) {
            f->type(walk.at(i));
            f->press(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), w->text(box));
        // ZZ is in none of the three tables, so it is refused whether or not the table has been
        // emptied.
        f->type(QStringLiteral("ZZ"));
        // The code was typed before the count begins, so the one exchange is the check made when
        // Return leaves the box.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_Return); }), onTheServer(1));
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(box));

        // F6 with the boxes empty: every required box is listed, the words of the empty table under them,
        // known without asking the database again.
        for (int i : {1, 2, 3, 4, 5})
            w->text(i)->clear();
        f->env.clearMessages();
        // Plain 0 and not onTheServer(), because this save must cost no exchange on any backend.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F6); }), 0);
        // The lines are separated by carriage returns, and one more sets the words of the empty
        // table apart. The line for the category reads the same even in the rows where MASCAT was
        // emptied, so its examples do not come from the table.
        QCOMPARE(f->env.messageTexts(),
                 QStringList{
                     QStringLiteral("Values of the following field(s) are missing or invalid \rMedia Type, "
                                    "D - DVD, V - VCD\rMovie Name\rMovie Category\rLanguage\rActors\r") +
                     (empty ? QStringLiteral("\r") + message : QString())});
        QCOMPARE(discs(), 0);
    }

    // The save of the shop's first disc where no prefix is set up at all says where to make one; the
    // save costs the exchanges it costs where the prefix exists.
    void noPrefixYetIsToldAtTheSave_data() { TestDatabase::addBackendRows(); }
    void noPrefixYetIsToldAtTheSave()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] { f->exec(QStringLiteral("DELETE FROM MASPREFIX")); }));
        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        // The exchanges of this refused save are kept as the measure for the second one. On SQLite
        // both are 0, so there the comparison holds by itself.
        const qint64 refused = exchanges([this] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList{"No prefix is set up yet: make one in Masters, Prefix"});
        QCOMPARE(discs(), 0);
        QCOMPARE(w->formMode(), QStringLiteral("A"));

        // The new row is for E in category V. The table is no longer empty, but D with KAN still
        // has no prefix, so the refusal must change to the ordinary wording.
        f->exec(QStringLiteral(
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('E', 'D', 1, 'V')"));
        f->env.clearMessages();
        // The window is still adding with its boxes filled, so F6 repeats the same save. An equal
        // count means that telling an empty table from a missing prefix needs no extra exchange.
        QCOMPARE(exchanges([this] { f->press(Qt::Key_F6); }), refused);
        QCOMPARE(f->env.messageTexts(), QStringList{"Prefix is not Created for this Category / Language"});
        QCOMPARE(discs(), 0);
    }

    void hintsAndTyping()
    {
        QVERIFY(start());
        QCOMPARE(w->statusPanelText(2), QStringLiteral(" F4-Add, F5-Edit, F6-Save, F7-Delete, F11-Cancel"));
        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        w->text(1)->setFocus();
        // Panel 1 describes the box in focus, while panel 2 lists the keys that work in the
        // present mode.
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Movie Name,Maximum length 100"));
        QCOMPARE(w->statusPanelText(2), QStringLiteral(" F6-Save, F11-Cancel "));
        // Entering a box selects its text, so the typing below replaces Movie instead of adding to
        // it.
        QCOMPARE(w->text(1)->selectedText(), QStringLiteral("Movie"));

        // A typed apostrophe becomes a backquote in this box.
        f->type(QStringLiteral("O'Brien's"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("O`Brien`s"));
        w->text(6)->setFocus();
        // The price box drops the letter and the apostrophe and keeps the digits and the point:
        // 12a'.5 leaves 12.5.
        f->type(QStringLiteral("12a'.5"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("12.5"));
        // A pasted text keeps its apostrophes and reaches the database literally.
        w->text(5)->setText(QStringLiteral("x' OR '1'='1"));
        f->press(Qt::Key_F6);
        // Had the text been joined into the statement, its quotes would have ended the value
        // early. Reading it back unchanged shows that it was passed as data.
        QCOMPARE(f->scalar(QStringLiteral("SELECT FACTOR FROM MASMEDIA")).toString(),
                 QStringLiteral("x' OR '1'='1"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA")).toString(),
                 QStringLiteral("O`Brien`s"));
    }

    void lookups()
    {
        QVERIFY(start());
        LookupStub lookup;
        f->press(Qt::Key_F4);
        // The choice is laid down before F1, because the lookup opened by the key takes its answer
        // from the stub. The language lookup below has none prepared and so ends as if left with
        // Esc.
        lookup.choose(QStringLiteral("D"), QStringLiteral("DVD"));
        f->press(Qt::Key_F1);
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASCAT"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("D"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("DVD"));
        // LookupCode is shared beyond this window, so it has to be empty again once the choice is
        // in its box; a leftover could be taken for the result of another lookup.
        QCOMPARE(LookupCode, QString());

        w->text(1)->setText(QStringLiteral("Movie"));
        w->text(0)->setFocus(); // leaving the category while adding goes on to the movie name
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        // The code box is passed over on the way forward but can still be reached from the name
        // with Up.
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->press(Qt::Key_F1); // no lookup of codes while adding
        // Still the one call made for the category: F1 in the code box opened nothing.
        QCOMPARE(lookup.calls(), 1);

        w->text(4)->setFocus();
        f->press(Qt::Key_F1); // left with Esc: both boxes emptied
        QCOMPARE(lookup.requests().last().table, QStringLiteral("MASLANG"));
        QCOMPARE(w->text(4)->text(), QString());
        QCOMPARE(w->text(17)->text(), QString());
    }

    // A title pasted with line breaks is one line: each CR LF pair, lone LF and lone CR one blank. A stored
    // title with a break shows as stored until its box is edited.
    void pastedLineBreaksBecomeBlanks_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("title");
        QTest::newRow("CR LF") << "Two\r\nLines"
                               << "Two Lines";
        QTest::newRow("LF") << "Two\nLines"
                            << "Two Lines";
        QTest::newRow("CR") << "Two\rLines"
                            << "Two Lines";
        // CR LF counts as one break and the LF after it as another, so two blanks are expected,
        // not three.
        QTest::newRow("two breaks") << "Two\r\n\nLines"
                                    << "Two  Lines";
    }
    void pastedLineBreaksBecomeBlanks()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, title);
        QVERIFY(
            start(Backend::Sqlite, [this] { addStoredDisc(QStringLiteral("DK00001"), "Stored\r\nTitle"); }));
        f->press(Qt::Key_F9);
        QCOMPARE(w->text(1)->text(), QStringLiteral("Stored\r\nTitle"));
        // With a disc on display F5 edits that disc, so the focus goes straight to its name and no
        // code is asked for.
        f->press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        QApplication::clipboard()->setText(pasted);
        // Selected as a whole so that the paste replaces the stored title together with its own
        // break.
        w->text(1)->selectAll();
        f->press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->text(1)->text(), title);
        f->press(Qt::Key_F6);
        // The query needs no condition, as the table holds this one disc.
        QCOMPARE(f->scalar(QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA")).toString(), title);
    }

    void browsingAndEditing_data() { TestDatabase::addBackendRows(); }
    void browsingAndEditing()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] {
            addStoredDisc(QStringLiteral("DK00001"), QStringLiteral("First"));
            addStoredDisc(QStringLiteral("DK00002"), QStringLiteral("Second"));
        }));
        QVERIFY(main->toolbarButton(Last)->isEnabled());
        f->press(Qt::Key_F9); // last
        QCOMPARE(w->text(0)->text(), QStringLiteral("DK00002"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Second"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("DVD"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("Action"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("150"));
        // addStoredDisc() sets no purchase date, and a null date shows as the empty mask.
        QCOMPARE(w->mskdt(0)->maskedText(), QStringLiteral("__/__/____"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::BrowseHint);
        // While browsing, the boxes are locked as a group through their frame.
        QVERIFY(!w->frame(0)->isEnabled());

        f->press(Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        w->text(1)->setText(QStringLiteral("Second Cut"));
        w->text(2)->setText(QStringLiteral("X")); // the category is never changed by a save
        w->chk(0)->setChecked(true);
        // Read day first: 01/02/2024 is 1 February, as the stored date below confirms.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/02/2024"));
        f->press(Qt::Key_F6);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        Recordset disc = f->db().query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = 'DK00002'"));
        QCOMPARE(disc.text("FMEDIANAME"), QStringLiteral("Second Cut"));
        QCOMPARE(disc.text("FMEDIATYPE"), QStringLiteral("D"));
        // A ticked box is stored as T when an existing disc is edited, unlike the tick on a new
        // disc, which is left out.
        QCOMPARE(disc.text("FSUSPEND"), QStringLiteral("T"));
        QCOMPARE(disc.date("FDOP"), QDate(2024, 2, 1));
        QCOMPARE(f->env.messageTexts(), QStringList());

        // Editing by a typed code needs the disc's own category.
        f->press(Qt::Key_F5);
        // The save took the disc off display, so this F5 has nothing to edit and starts by asking
        // for a category.
        QCOMPARE(QApplication::focusWidget(), w->text(2));
        f->type(QStringLiteral("X"));
        f->press(Qt::Key_Return);
        // DK00001 exists, but in category D. With X typed it must be refused like an unknown code,
        // and the focus stays in the code box.
        f->type(QStringLiteral("DK00001"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Movie Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
    }

    // A disc called up by its code (F5, its category, its code) comes in one exchange with the server, with
    // the names of its category, movie type and language, its codes taken without regard to case and to
    // blanks at either end; a code that names no disc of the category is refused after one exchange.
    void aDiscIsCalledUpInOneExchange_data() { TestDatabase::addBackendRows(); }
    void aDiscIsCalledUpInOneExchange()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] {
            addStoredDisc(QStringLiteral("DK00001"), QStringLiteral("First"));
            // Stored with a small d for the category, a blank before the movie type and a language
            // that MASLANG lacks. The first two must still find their names; the third must leave
            // its name empty without keeping the disc from being shown.
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FMOVIETYPE, "
                                   "FLANGCODE, FPRICE) VALUES ('DK00002', 'd', 'Second', ' ac', 'XYZ', 99)"));
        }));
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        // The typing is measured together with Return here, so the count also shows that no key
        // press in the code box asks the server by itself.
        QCOMPARE(exchanges([this] {
                     f->type(QStringLiteral("VK00001"));
                     f->press(Qt::Key_Return);
                 }),
                 onTheServer(1));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Movie Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));

        f->env.clearMessages();
        // Small letters again, this time for the disc's own code; the box then shows the code as
        // it is stored, DK00002.
        w->text(0)->setText(QStringLiteral("dk00002"));
        QCOMPARE(exchanges([this] { f->press(Qt::Key_Return); }), onTheServer(1));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->text(0)->text(), QStringLiteral("DK00002"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("Second"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("99"));
        QCOMPARE(w->text(15)->text(), QStringLiteral("DVD"));
        QCOMPARE(w->text(16)->text(), QStringLiteral("Action"));
        QCOMPARE(w->text(17)->text(), QString()); // no such language
        QCOMPARE(QApplication::focusWidget(), w->text(1));
    }

    // The browse list holds the codes only: each move reads the one disc on display by its code, and
    // neither switching windows nor saving reads the catalogue again.
    void browsingReadsOneDiscAtATime_data() { TestDatabase::addBackendRows(); }
    void browsingReadsOneDiscAtATime()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] {
            addStoredDisc(QStringLiteral("DK00001"), QStringLiteral("First"));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME) VALUES "
                                   "('VK00001', 'V', 'Video')"));
            addStoredDisc(QStringLiteral("DK00002"), QStringLiteral("Second"));
        }));
        // The statements that read or write the discs.
        auto recorded = std::make_shared<QStringList>();
        QStringList& statements = *recorded;
        // The hook meant for raising errors serves as a recorder here: it returns no error, so the
        // statements run as usual.
        f->db().setFailureInjector([recorded](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("MASMEDIA")))
                *recorded << sql;
            return std::nullopt;
        });
        // The list is in the order of the codes, DK00001, DK00002, VK00001, although VK00001 was
        // inserted second. F8 goes to the first, F3 to the next, F9 to the last and F2 to the one
        // before it.
        const QList<std::pair<Qt::Key, QString>> moves{{Qt::Key_F8, "DK00001"},
                                                       {Qt::Key_F3, "DK00002"},
                                                       {Qt::Key_F9, "VK00001"},
                                                       {Qt::Key_F2, "DK00002"}};
        for (const auto& [key, code] : moves) {
            statements.clear();
            f->press(key);
            QCOMPARE(w->text(0)->text(), code);
            // One statement for the disc and its names together; a second one would mean that the
            // list or a name was read separately.
            QCOMPARE(statements.size(), 1);
            QVERIFY2(statements.constFirst().endsWith(QLatin1String("WHERE MASMEDIA.FMEDIACODE = ?")),
                     qPrintable(statements.constFirst()));
        }

        QVERIFY(f->open<PREFIXDET>(QStringLiteral("N17")));
        // Cleared after the other window has opened, so that what follows records the return to
        // the disc window alone.
        statements.clear();
        main->openScreen(QStringLiteral("N14"));
        // The cast gives the pointer the type it is compared in; the window on display must be the
        // one opened by start(), not a second copy.
        QCOMPARE(ActiveChild, static_cast<CommandTarget*>(w.data()));
        QCOMPARE(statements, QStringList());

        typeNewDisc(QStringLiteral("D"), QStringLiteral("KAN"));
        statements.clear();
        f->press(Qt::Key_F6);
        // The number follows the counter in MASPREFIX, which stands at 11, and not the highest
        // code stored, DK00002.
        QCOMPARE(f->env.messageTexts(), QStringList{"D No. is: DK00012"});
        // The save has to write to MASMEDIA, so the record cannot be empty. A sorted read is what
        // would show that the browse list was fetched again.
        for (const QString& sql : std::as_const(statements))
            QVERIFY2(!sql.contains(QLatin1String("ORDER BY")), qPrintable(sql));
        QStringList codes;
        // NavRecordset is shared with the window, and this loop leaves it past its last row, so it
        // comes after the moves. The new code must stand in its sorted place, before VK00001,
        // without a fresh read.
        for (NavRecordset.moveFirst(); !NavRecordset.eof(); NavRecordset.moveNext())
            codes << NavRecordset.text(QStringLiteral("FMEDIACODE"));
        QCOMPARE(codes, QStringList({"DK00001", "DK00002", "DK00012", "VK00001"}));
    }

    void deletingADisc_data() { TestDatabase::addBackendRows(); }
    void deletingADisc()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend, [this] {
            addStoredDisc(QStringLiteral("DK00001"), QStringLiteral("Issued once"));
            addStoredDisc(QStringLiteral("DK00002"), QStringLiteral("Never issued"));
            // One row in CIRCULATE naming DK00001 is enough to keep that disc from being deleted,
            // while DK00002 has none.
            f->exec(QStringLiteral(
                        "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR) "
                        "VALUES ('00001', '0001', 'D', 'DK00001', ?, ?)"),
                    {QDate(2023, 1, 2), QDate(2023, 1, 5)});
        }));
        f->press(Qt::Key_F8); // first
        QCOMPARE(w->text(0)->text(), QStringLiteral("DK00001"));
        f->press(Qt::Key_F7);
        // The question comes first and counts as answered Yes; the issue details are looked at
        // after that, so the refusal is the second message.
        QCOMPARE(f->env.messageTexts(),
                 QStringList({"Confirm deletion", "Movie Data exist in Issue details"}));
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Delete"));
        QCOMPARE(discs(), 2);
        // A refused deletion ends the operation as a completed one does, with the window idle and
        // Add offered again.
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QVERIFY(main->toolbarButton(Add)->isEnabled());

        // By a typed code: the question follows once the disc is found; No keeps it.
        f->env.clearMessages();
        f->press(Qt::Key_F7);
        // No disc is on display any more, so F7 asks for one and starts in the code box; Up leads
        // to the category, which is needed as well.
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->press(Qt::Key_Up);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("DK00002"));
        // The answer is set before Return, since that key finds the disc and brings up the
        // question at once. It holds for one question: the next deletion is answered Yes again.
        f->env.answer(Messages::Answer::No);
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QCOMPARE(discs(), 2);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));

        f->press(Qt::Key_F9); // last
        // F9 has brought up DK00002, the last code and the one without an issue, so this deletion
        // goes through.
        f->press(Qt::Key_F7); // answered Yes
        QCOMPARE(discs(), 1);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QVERIFY(!w->frame(0)->isEnabled());
        QCOMPARE(NavRecordset.recordCount(), 1); // the deleted code left the browse list
    }
};

QTEST_MAIN(tst_masmedia)
#include "tst_masmedia.moc"
