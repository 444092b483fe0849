// The rental-rates window driven from the keyboard: taking the category, the checks of the language code,
// the save by line status and mark, and the faults mended (a rent typed into an open cell is saved, the
// key of a loaded line stays locked, duplicates are checked again at the save), on each backend.

#include "DatabaseOutage.h"
#include "LookupStub.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "SpreadGrid.h"
#include "mainwindow/CommandWords.h"
#include "rates/RENTDET.h"

#include <QAction>
#include <QLineEdit>

#include <memory>

class tst_rentdet : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<RENTDET> w;
    SpreadGrid* grid = nullptr;

    // Category D has rents for EN (10), HI (12.5) and TA (7); V has none. MASLANG knows EN, HI, TA and KA.
    bool start(Backend backend = Backend::Sqlite)
    {
        return startOn(std::make_unique<ScreenFixture>(backend));
    }
    bool startOn(std::unique_ptr<ScreenFixture> fixture)
    {
        f = std::move(fixture);
        const QStringList rows{
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')",
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('HI', 'Hindi')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('TA', 'Tamil')",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('KA', 'Kannada')",
            "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'TA', 7)",
            "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10)",
            "INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'HI', 12.5)",
        };
        for (const QString& row : rows)
            f->exec(row);
        if (!f->showMainWindow())
            return false;
        registerCatalogueScreens();
        w = f->open<RENTDET>(QStringLiteral("N1A"));
        grid = w ? w->grid() : nullptr;
        return w != nullptr;
    }

    void openCategory(Qt::Key command, const QString& category) { f->openWith(command, category); }
    void key(int k) { f->press(k); }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }

    // The category's rents as "code=rent", in code order.
    QStringList rents(const QString& category = QStringLiteral("D"))
    {
        Recordset rs = f->db().query(
            QStringLiteral("SELECT FLANGCODE, FRENT FROM RENTDET WHERE FCATCODE = ? ORDER BY FLANGCODE"),
            {category});
        QStringList list;
        for (; !rs.eof(); rs.moveNext())
            list << rs.text(QStringLiteral("FLANGCODE")) + QLatin1Char('=') +
                        rs.money(QStringLiteral("FRENT")).toString();
        return list;
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        w = nullptr;
    }

    // A category load that fails (the server down, the database unreadable) keeps the clerk in the
    // category box with the code he typed and the header open; once the database answers again, Enter
    // loads the category's rents into the grid.
    void aFailedCategoryLoadKeepsTheClerkInTheBox_data() { TestDatabase::addBackendRows(); }
    void aFailedCategoryLoadKeepsTheClerkInTheBox()
    {
        QFETCH(Backend, backend);
        DatabaseOutage outage(backend);
        QVERIFY(outage.ready());
        QVERIFY(startOn(outage.fixture()));
        key(Qt::Key_F5);
        f->type(QStringLiteral("D"));
        QVERIFY(outage.begin());
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{outage.text()});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(w->text(0)->text(), QStringLiteral("D"));
        QVERIFY(w->frame(0)->isEnabled());
        QCOMPARE(grid->text(1, 1), QString());

        QVERIFY(outage.end());
        f->env.clearMessages();
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(grid->text(1, 1), QStringLiteral("EN"));
        QCOMPARE(grid->text(3, 2), QStringLiteral("12.50"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QVERIFY(!w->frame(0)->isEnabled());
    }

    void takingTheCategoryLoadsItsRatesInCodeOrder()
    {
        QVERIFY(start());
        QCOMPARE(w->windowTitle(), QStringLiteral("Rental Details . . ."));
        openCategory(Qt::Key_F5, QStringLiteral("d"));
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QCOMPARE(w->text(0)->text(), QStringLiteral("D"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("EN"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("English"));
        QCOMPARE(grid->text(3, 2), QStringLiteral("12.50"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("TA"));
        QCOMPARE(w->rowStatus(3), QStringLiteral("E"));
        QCOMPARE(active(), qMakePair(1, 1));
        // The key cell of a loaded line stays locked, also where the cursor stands.
        QVERIFY(grid->isLocked(1, 1));
        QVERIFY(!grid->isCellEditable(1, 1));
    }

    void anUnknownCategoryIsRefusedAndTheGridKept()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F7, QStringLiteral("D"));
        QCOMPARE(grid->dataRowCount(), 3);
        w->text(0)->setFocus();
        w->text(0)->setText(QStringLiteral("ZZ"));
        key(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Media Category"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(grid->dataRowCount(), 3);
    }

    void saveDeletesInsertsAndUpdatesByLine_data() { TestDatabase::addBackendRows(); }
    void saveDeletesInsertsAndUpdatesByLine()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_F7); // TA ticked
        QVERIFY(w->isRowMarked(3));
        key(Qt::Key_Up);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(active(), qMakePair(3, 2));
        key(Qt::Key_F2); // typing would go after the rent shown
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Backspace);
        f->type(QStringLiteral("15"));
        key(Qt::Key_Return); // into the mark column: HI changed and accepted
        QCOMPARE(w->rowStatus(2), QStringLiteral("U"));
        QCOMPARE(w->rowStatus(1), QStringLiteral("E"));
        key(Qt::Key_F4); // the ticked line passes; a new line is appended
        QCOMPARE(active(), qMakePair(1, 4));
        f->type(QStringLiteral("ka"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // rent left empty; into the mark column: a further new line
        QCOMPARE(active(), qMakePair(1, 5));
        f->type(QStringLiteral("TE"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        f->type(QStringLiteral("12.5"));
        // Another workstation changes EN meanwhile: the save writes nothing for that "E" line.
        f->exec(QStringLiteral("UPDATE RENTDET SET FRENT = 11 WHERE FCATCODE = 'D' AND FLANGCODE = 'EN'"));
        key(Qt::Key_F6); // the rent cell is still open: its rent is saved with the line
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(rents(), (QStringList{"EN=11.00", "HI=15.00", "KA=0.00", "TE=12.50"}));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(grid->dataRowCount(), 0);
        QCOMPARE(grid->maxRows(), 1);
    }

    void aRentTypedIntoAnOpenCellOfALoadedLineIsSaved_data() { TestDatabase::addBackendRows(); }
    void aRentTypedIntoAnOpenCellOfALoadedLineIsSaved()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_F2);
        for (int i = 0; i < 6; ++i)
            key(Qt::Key_Backspace);
        f->type(QStringLiteral("11.75"));
        QVERIFY(grid->isEditing());
        QCOMPARE(w->rowStatus(1), QStringLiteral("E"));
        key(Qt::Key_F6);
        QCOMPARE(rents(), (QStringList{"EN=11.75", "HI=12.50", "TA=7.00"}));
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    // A first click from the category box into the grid takes the category (its lines load) and lands on
    // the clicked cell: line 1's rent, typed over and saved. A category the box refuses keeps the focus:
    // the click does nothing in the grid.
    void aFirstClickFromTheHeaderLandsOnItsCell_data() { TestDatabase::addBackendRows(); }
    void aFirstClickFromTheHeaderLandsOnItsCell()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QRect rent = grid->visualRect(grid->model()->index(0, 2));
        key(Qt::Key_F5);
        f->type(QStringLiteral("ZZ"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rent.center());
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Media Category"});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(grid->dataRowCount(), 0);
        f->env.clearMessages();

        w->text(0)->setText(QStringLiteral("D"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rent.center());
        QCOMPARE(f->env.messageTexts(), QStringList());
        QVERIFY(grid->owns(QApplication::focusWidget()));
        QCOMPARE(grid->dataRowCount(), 3);
        QCOMPARE(active(), qMakePair(3, 1));
        // The status bar tells the clicked cell, as when the cursor is walked onto it.
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Enter Rent / Day"));
        QCOMPARE(w->statusPanelText(2), DataEntryForm::EditHint);
        f->type(QStringLiteral("9"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(rents(), (QStringList{"EN=9.00", "HI=12.50", "TA=7.00"}));
    }

    void aTickedNewLineIsNotStoredAndABlankOneIsPassedOver()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("V")); // no rents: one new line
        QCOMPARE(w->rowStatus(1), QStringLiteral("A"));
        f->type(QStringLiteral("EN"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        f->type(QStringLiteral("5"));
        key(Qt::Key_Tab); // a second new line
        f->type(QStringLiteral("HI"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        f->type(QStringLiteral("6"));
        key(Qt::Key_Tab); // a third, left blank
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        key(Qt::Key_F7); // an earlier new line can be ticked
        QVERIFY(w->isRowMarked(1));
        key(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(rents(QStringLiteral("V")), QStringList{"HI=6.00"});
    }

    void duplicateCodesAreRefusedWhereTheyAreFound_data() { TestDatabase::addBackendRows(); }
    void duplicateCodesAreRefusedWhereTheyAreFound()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        QCOMPARE(active(), qMakePair(1, 4));
        f->type(QStringLiteral("HI")); // stored for the category
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Code already exist!!"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(grid->text(1, 4), QString());
        QCOMPARE(active(), qMakePair(1, 4));

        f->env.clearMessages();
        f->type(QStringLiteral("KA"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // accepted; a new line
        f->type(QStringLiteral("KA"));
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{"Language Code already defined"});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));

        // Another workstation stores KA before this save: the save checks again and writes nothing.
        f->env.clearMessages();
        f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'KA', 3)"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Code already exist!!"});
        QCOMPARE(rents(), (QStringList{"EN=10.00", "HI=12.50", "KA=3.00", "TA=7.00"}));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QVERIFY(!f->db().inTransaction());
    }

    void anEmptyCodeCellIsRefusedByTheCellAndTheRowCheck()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F4, QStringLiteral("V"));
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{"Language Code should be entered"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        f->env.clearMessages();
        key(Qt::Key_F2);
        key(Qt::Key_Escape); // opened and closed: the line edit is pending
        key(Qt::Key_F4);
        QCOMPARE(f->env.messageTexts(), QStringList{"Language Code should be entered"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
    }

    void f1NeverChangesTheKeyOfALoadedLine()
    {
        QVERIFY(start());
        LookupStub lookup;
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        lookup.choose(QStringLiteral("KA"), QStringLiteral("Kannada"));
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 0);
        QCOMPARE(grid->text(1, 1), QStringLiteral("EN"));

        key(Qt::Key_F4); // a new line: F1 fills its code and name
        QCOMPARE(active(), qMakePair(1, 4));
        key(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 1);
        QCOMPARE(grid->text(1, 4), QStringLiteral("KA"));
        QCOMPARE(grid->text(2, 4), QStringLiteral("Kannada"));
        key(Qt::Key_F1); // left with Esc: code and name emptied
        QCOMPARE(grid->text(1, 4), QString());
        QCOMPARE(grid->text(2, 4), QString());
    }

    void saveWithoutRowsSaysSoAndACategoryWithoutRatesWritesNothing()
    {
        QVERIFY(start());
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("ZZ"));
        key(Qt::Key_F6); // the focus is still in the box
        QCOMPARE(f->env.messageTexts(), (QStringList{"Invalid Media Category", "No rows found to save"}));
        QCOMPARE(f->env.messages().last().caption, QStringLiteral("Message"));

        f->env.answer(Messages::Answer::Yes);
        key(Qt::Key_F11);
        f->env.clearMessages();
        openCategory(Qt::Key_F5, QStringLiteral("V"));
        key(Qt::Key_F6);
        QVERIFY(f->env.messages().isEmpty());
        QCOMPARE(rents(QStringLiteral("V")), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
    }

    void f1InTheCategoryBoxLeftWithEscapeEmptiesIt()
    {
        QVERIFY(start());
        LookupStub lookup;
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("D"));
        key(Qt::Key_F1);
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASCAT"));
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Media Category, Maximum length 4"));
    }
};

QTEST_MAIN(tst_rentdet)
#include "tst_rentdet.moc"
