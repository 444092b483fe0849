// The media-code prefix window driven from the keyboard: the category prefix of new and loaded categories,
// the save by line status and mark, the checks of the language prefix, and the last number that a stale
// screen must never lower, on each backend.

#include "LookupStub.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "SpreadGrid.h"
#include "prefixes/PREFIXDET.h"

#include <QLineEdit>

#include <memory>

// A test calls start(), opens a category with a command key (F4 to add, F5 to edit, F7 to delete),
// types into the grid and saves with F6. The outcome is then read from MASPREFIX through
// prefixes() and not from the screen, so it shows what was really written.
class tst_prefixdet : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Does not own the window. QPointer turns null by itself when the window is deleted, whereas
    // grid is a plain pointer that is good only as long as the window lives.
    QPointer<PREFIXDET> w;
    SpreadGrid* grid = nullptr;

    // Category D (MASCAT prefix now "D") holds prefixes E (null last number) and K (11), stored under the
    // category prefix "X"; V (prefix "V") and N (no prefix) hold none.
    bool start(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        // K goes in before E, so a grid that shows E first has sorted its lines. The "D" in MASCAT
        // differs from the stored "X", which lets a test see which of the two was taken.
        const QStringList rows{
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'DVD', 'D')",
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'VCD', 'V')",
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('N', 'New', NULL)",
            "INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES ('KAN', 'Kannada', 'K')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('K', 'X', 11, 'D')",
            "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES ('E', 'X', NULL, 'D')",
        };
        for (const QString& row : rows)
            f->exec(row);
        // False stops the test, as callers wrap start() in QVERIFY; without a main window there is
        // nothing to open the screen in.
        if (!f->showMainWindow())
            return false;
        // The screen is opened by its menu code, so the registry has to be filled first.
        registerCatalogueScreens();
        w = f->open<PREFIXDET>(QStringLiteral("N17"));
        grid = w ? w->grid() : nullptr;
        return w != nullptr;
    }

    void openCategory(Qt::Key command, const QString& category) { f->openWith(command, category); }
    void key(int k) { f->press(k); }
    // Column first, then row, as in the grid's own calls.
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }

    // The category's rows as "category prefix/prefix=last number", in prefix order.
    QStringList prefixes(const QString& category)
    {
        Recordset rs = f->db().query(
            QStringLiteral(
                "SELECT FCATPREFIX, FPREFIX, FLASTNO FROM MASPREFIX WHERE FCATCODE = ? ORDER BY FPREFIX"),
            {category});
        QStringList list;
        // A null last number is written as "null" to keep it apart from a stored 0, a difference
        // that several tests depend on.
        for (; !rs.eof(); rs.moveNext())
            list << rs.text(QStringLiteral("FCATPREFIX")) + QLatin1Char('/') +
                        rs.text(QStringLiteral("FPREFIX")) + QLatin1Char('=') +
                        (rs.isNull(QStringLiteral("FLASTNO"))
                             ? QStringLiteral("null")
                             : QString::number(rs.number(QStringLiteral("FLASTNO"))));
        return list;
    }

    // Opens the last-number cell of the active line and types a new number over it.
    void retypeLastNumber(const QString& number)
    {
        // Ten backspaces are more than the numbers in these tests have digits; the surplus ones
        // find the cell empty.
        key(Qt::Key_F2);
        for (int i = 0; i < 10; ++i)
            key(Qt::Key_Backspace);
        f->type(number);
    }

private Q_SLOTS:
    void cleanup()
    {
        f.reset();
        w = nullptr;
    }

    void aNewCategoryTakesTheMasterPrefix_data() { TestDatabase::addBackendRows(); }
    void aNewCategoryTakesTheMasterPrefix()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // The small letter still opens category V.
        openCategory(Qt::Key_F4, QStringLiteral("v"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("V"));
        QCOMPARE(active(), qMakePair(1, 1));
        // Status "A" marks a line that is new and not yet in the table.
        QCOMPARE(w->rowStatus(1), QStringLiteral("A"));
        f->type(QStringLiteral("k"));
        key(Qt::Key_Tab);
        f->type(QStringLiteral("12"));
        key(Qt::Key_Tab);             // a further line
        f->type(QStringLiteral("E")); // its last number left empty
        key(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        // The small k was stored as K, and the last number left empty as 0, not as null.
        QCOMPARE(prefixes(QStringLiteral("V")), (QStringList{"V/E=0", "V/K=12"}));
        // After a save the screen is back in mode "Z" with its boxes empty.
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(w->text(1)->text(), QString());
    }

    void aLoadedCategoryKeepsItsStoredPrefix_data() { TestDatabase::addBackendRows(); }
    void aLoadedCategoryKeepsItsStoredPrefix()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        // The prefix comes from the stored lines, not from the "D" that MASCAT holds by now.
        QCOMPARE(w->text(1)->text(), QStringLiteral("X"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("E"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("0"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("11"));
        QVERIFY(grid->isLocked(1, 1) && grid->isLocked(1, 2));
        QCOMPARE(active(), qMakePair(1, 3));
        f->type(QStringLiteral("T"));
        key(Qt::Key_Tab);
        f->type(QStringLiteral("4"));
        key(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(prefixes(QStringLiteral("D")), (QStringList{"X/E=null", "X/K=11", "X/T=4"}));
    }

    void aNullMasterPrefixStoresAnEmptyOne()
    {
        QVERIFY(start());
        openCategory(Qt::Key_F5, QStringLiteral("N"));
        f->type(QStringLiteral("K"));
        key(Qt::Key_F6);
        // Nothing stands before the slash, as the category has no prefix, and the last number that
        // was not visited becomes 0.
        QCOMPARE(prefixes(QStringLiteral("N")), QStringList{"/K=0"});
    }

    void aChangedLastNumberIsSavedAlsoFromAnOpenCell_data() { TestDatabase::addBackendRows(); }
    void aChangedLastNumberIsSavedAlsoFromAnOpenCell()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        // Lines are in prefix order, so E is row 1 and K row 2; Right then leads to the last
        // number in column 2.
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        QCOMPARE(active(), qMakePair(2, 2));
        retypeLastNumber(QStringLiteral("25"));
        key(Qt::Key_F6); // the cell is still open
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(prefixes(QStringLiteral("D")), (QStringList{"X/E=null", "X/K=25"}));
    }

    void aStaleLastNumberNeverLowersTheCounter_data() { TestDatabase::addBackendRows(); }
    void aStaleLastNumberNeverLowersTheCounter()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        // Another workstation's register draws two codes of the pair meanwhile.
        f->exec(QStringLiteral("UPDATE MASPREFIX SET FLASTNO = 13 WHERE FCATCODE = 'D' AND FPREFIX = 'K'"));

        // Opened and left unchanged: nothing is written, the advanced number stays.
        key(Qt::Key_F2);
        key(Qt::Key_Return);
        // Opening the cell is enough for status "U", even with the same value. The status alone
        // therefore does not tell whether a number has changed, and the save must not write the
        // old 11 over 13.
        QCOMPARE(w->rowStatus(2), QStringLiteral("U"));
        key(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(prefixes(QStringLiteral("D")), (QStringList{"X/E=null", "X/K=13"}));

        // Changed from the stale 11: refused with a message, nothing written, the screen kept.
        openCategory(Qt::Key_F5, QStringLiteral("D"));
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        // The screen was opened again and has read 13. The table moves on to 14 and the user types
        // 12, so saving would hand out used numbers again.
        f->exec(QStringLiteral("UPDATE MASPREFIX SET FLASTNO = 14 WHERE FCATCODE = 'D' AND FPREFIX = 'K'"));
        retypeLastNumber(QStringLiteral("12"));
        key(Qt::Key_F6);
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(f->env.lastMessage().contains(QLatin1String("changed at another workstation")));
        QCOMPARE(prefixes(QStringLiteral("D")), (QStringList{"X/E=null", "X/K=14"}));
        // Still in edit mode with the typed 12 in place, so the entry is not lost.
        QCOMPARE(w->formMode(), QStringLiteral("E"));
        QCOMPARE(grid->text(2, 2), QStringLiteral("12"));
        // The refused save has to end its transaction, or later work on this connection would run
        // inside it.
        QVERIFY(!f->db().inTransaction());
    }

    void tickedLinesAreDeletedWhateverTheirStatus_data() { TestDatabase::addBackendRows(); }
    void tickedLinesAreDeletedWhateverTheirStatus()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        openCategory(Qt::Key_F7, QStringLiteral("D"));
        QCOMPARE(w->formMode(), QStringLiteral("D"));
        // F7 opened the category for deletion; pressed again inside the grid, it ticks the active
        // line, here E in row 1. K is not ticked and stays.
        key(Qt::Key_F7); // E ticked
        key(Qt::Key_F6);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(prefixes(QStringLiteral("D")), QStringList{"X/K=11"});
    }

    void repeatedPrefixesAreRefused()
    {
        QVERIFY(start());
        LookupStub lookup;
        openCategory(Qt::Key_F4, QStringLiteral("D"));
        // The answer is laid down before F1 asks for it, so no lookup window waits for input.
        lookup.choose(QStringLiteral("K"), QStringLiteral("K"));
        key(Qt::Key_F1);
        QCOMPARE(lookup.requests().constFirst().code.expression, QStringLiteral("FPREFIX"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("K"));
        // K is already stored for this category. Leaving the cell checks it, gives the message and
        // empties the cell again.
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Code already exist!!"});
        QCOMPARE(grid->text(1, 3), QString());

        // Cleared so that the next comparison sees the second message alone.
        f->env.clearMessages();
        f->type(QStringLiteral("T"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // accepted: a further line
        f->type(QStringLiteral("T"));
        // The first T is on the screen but not yet saved, so this repeat is found among the grid's
        // lines and has its own message.
        key(Qt::Key_Tab);
        QCOMPARE(f->env.messageTexts(), QStringList{"Language Prefix already defined"});
        QCOMPARE(f->env.messages().constFirst().caption, QStringLiteral("Message"));
    }
};

QTEST_MAIN(tst_prefixdet)
#include "tst_prefixdet.moc"
