// The customer search: its one statement on both backends, and the dialog driven from the keyboard.

#include "MembersFixture.h"
#include "PreviewRecorder.h"
#include "ScannerKeys.h"
#include "ScreenFixture.h"

#include "MemberEdit.h"
#include "MemberScreens.h"
#include "cancel/MASCUSTCAN.h"
#include "fields/CodedComboItem.h"
#include "search/CUSTSEARCH.h"
#include "search/CustomerSearchData.h"
#include "search/MemberListView.h"
#include "search/PENDCDSEARCH.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <memory>

using namespace MembersFixture;

// Lets a test table carry the criteria as a column: searches_data() stores them and QFETCH in
// searches() reads them back by type. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(CustomerSearchCriteria)

namespace
{

// RAO has no phone and RAMESH no category: neither is ever found. RAJESH holds three discs (one at rent
// 0), the suspended KIRAN two. ANITA's code holds "00" after its first character.
void addSearchFixture(Connection& db)
{
    // The two categories entered here are what fills the dialog's member-type list after its "All"
    // entry, so a third one would change the count of 3 that the dialog tests expect.
    addCodeTables(db);
    // Sorted by name, the members that can be found are 1002, 0005, 0004, 0001, 0007, and the row
    // numbers in the tests below rest on that order. 0008 has a phone and a category but no name,
    // and no expected list holds it, not even the one for codes that begin with "00".
    const Member members[] = {
        {"0001", "RAJESH KUMAR", "2345", Null, "98200 11111", {"D"}, {}},
        {"0002", "SURESH RAO", Null, Null, Null, {"D"}, {}},
        {"0003", "RAMESH", "111", Null, Null, {}, {}},
        {"0004", "O'BRIEN PAT", Null, Null, "999", {"V"}, {}},
        {"0005", "KIRAN RAI", Null, "777", Null, {"D", "V"}, "T"},
        {"1002", "ANITA", "5555", Null, Null, {"D"}, {}},
        {"0007", "ZARA", "6666", Null, Null, {"D"}, {}},
        {"0008", Null, "8888", Null, Null, {"D"}, {}},
    };
    for (const Member& m : members)
        addMember(db, m);
    addDisc(db, "DE00001", "D", "ALPHA", "EN", "KIM");
    addDisc(db, "DE00002", "D", "BRAVO", "EN");
    addDisc(db, "DH00003", "D", "CHARLIE", "HI");
    addDisc(db, "DE00004", "D", "DELTA", "EN");
    addDisc(db, "DE00005", "D", "ECHO", "EN");
    // An invalid QTime beside a valid date gives midnight. The loan at rent 0 further down still
    // counts as a disc out, while DE00004 was brought back by 0001 on 3 February and is then lent
    // to 0005, so 0001 holds three discs and not four.
    addLoan(db, "0001", "DE00001", "D", QDateTime(QDate(2024, 3, 1), QTime()), "10");
    addLoan(db, "0001", "DE00002", "D", QDateTime(QDate(2024, 3, 2), QTime()), "0");
    addLoan(db, "0001", "DH00003", "D", QDateTime(QDate(2024, 3, 3), QTime()), "10");
    addLoan(db, "0001", "DE00004", "D", QDateTime(QDate(2024, 2, 1), QTime()), "10", QDate(2024, 2, 3));
    addLoan(db, "0005", "DE00004", "D", QDateTime(QDate(2024, 3, 4), QTime()), "10");
    addLoan(db, "0005", "DE00005", "D", QDateTime(QDate(2024, 3, 5), QTime()), "10");
}

// Takes the fields in the order type, code, name, contact. The dialog numbers its boxes otherwise:
// text(1) is the code, text(0) the name and text(2) the contact.
CustomerSearchCriteria criteria(const char* type, const char* code, const char* name, const char* contact)
{
    return {QString::fromUtf8(type), QString::fromUtf8(code), QString::fromUtf8(name),
            QString::fromUtf8(contact)};
}

} // namespace

// Each test calls start() for a database with the rows above, then either questions
// CustomerSearchData directly or opens the dialog and drives it by keys. Qt Test calls cleanup()
// after each test function and each data row, so no rows, dialog or edit handler pass from one run
// to the next.
class tst_custsearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Declared after f so that, even without cleanup(), the dialog is destroyed before the fixture
    // it works on.
    std::unique_ptr<CUSTSEARCH> dialog;

    // Must run before openDialog() and before anything that uses f. cleanup() has already emptied
    // f by then, so the old fixture is gone before the new one is built.
    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        addSearchFixture(f->db());
    }

    bool openDialog()
    {
        dialog = std::make_unique<CUSTSEARCH>();
        dialog->show();
        dialog->activateWindow();
        // The tests check QApplication::focusWidget(), which is only set while a window of the
        // program is active, so the dialog has to be active before the first key. Gives false when
        // the wait runs out, which callers turn into a failure with QVERIFY.
        return QTest::qWaitForWindowActive(dialog.get());
    }

    void press(int key) { f->press(key); }

    // From the member-type list down to the contact box with Enter, typing on the way; then Enter.
    void search(int typeIndex, const QString& code, const QString& name, const QString& contact)
    {
        // Empty arguments type nothing, so a test can set the boxes first and then call this to
        // walk through them and search with what they hold.
        dialog->cmb(0)->setFocus();
        // Index 0 is "All", 2 is the category V, and -1 leaves no type chosen.
        dialog->cmb(0)->setCurrentIndex(typeIndex);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(1));
        f->type(code);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(0));
        f->type(name);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(2));
        f->type(contact);
        press(Qt::Key_Return);
        // The last Enter runs the search and leaves the focus in the contact box. Later tests rely
        // on this: a bare Enter after search() repeats the same search.
        QCOMPARE(QApplication::focusWidget(), dialog->text(2));
    }

    // Reads one column from the top row down, in the order shown, so it checks sorting as well as
    // content. Column 0 is the code, 1 the name, 3 the office phone, 4 the mobile and 5 the number
    // of discs out, blank when there are none.
    QStringList column(int col) const
    {
        QStringList values;
        for (int i = 0; i < dialog->list()->topLevelItemCount(); ++i)
            values << dialog->list()->topLevelItem(i)->text(col);
        return values;
    }

    // Gives the list the focus as well as the row, since Enter, F2, F6 and F7 are sent to whatever
    // has the focus.
    void selectRow(int row)
    {
        dialog->list()->setFocus();
        dialog->list()->setCurrentItem(dialog->list()->topLevelItem(row));
    }

private Q_SLOTS:
    // A member's card scanned into the code box, or where nothing is typed (the member type's list), finds
    // him at once by his code, of any member type, the boxes keeping what they held. In the name box it is
    // a name typed there, as a person's or a password manager's keys are.
    void aScannedCardFindsTheMember_data() { TestDatabase::addBackendRows(); }
    void aScannedCardFindsTheMember()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        // scan() is told only the code and not a widget, so the keys go where the focus is; a
        // focus window must exist first.
        QTRY_VERIFY(QGuiApplication::focusWindow());
        dialog->text(1)->setFocus();
        // "00" does not begin ANITA's code 1002, so finding her shows that the scan searches by
        // the scanned code and not by the text in the box, which must also stay "00".
        dialog->text(1)->setText(QStringLiteral("00"));
        ScannerKeys::scan(QStringLiteral("1002"));
        QCOMPARE(column(1), QStringList{"ANITA"});
        QCOMPARE(dialog->text(1)->text(), QStringLiteral("00"));
        dialog->cmb(0)->setFocus();
        // No type has been chosen since the dialog opened, and a typed search without a type finds
        // nobody. KIRAN is found all the same, and the index must not move.
        const int type = dialog->cmb(0)->currentIndex();
        ScannerKeys::scan(QStringLiteral("0005"));
        QCOMPARE(column(1), QStringList{"KIRAN RAI"});
        QCOMPARE(dialog->cmb(0)->currentIndex(), type);
        dialog->text(0)->setFocus();
        dialog->text(0)->setText(QStringLiteral("ZARA"));
        ScannerKeys::scan(QStringLiteral("1002"));
        // Here the scanned digits are ordinary typing and are added to the name: "ZARA" becomes
        // "ZARA1002".
        QCOMPARE(dialog->text(0)->text(), QStringLiteral("ZARA1002"));
        QVERIFY(dialog->isVisible());
        QVERIFY(f->env.messages().isEmpty());
    }

    void cleanup()
    {
        // The handler set by the F2 test refers to that test's local variables, which no longer
        // exist here, so it is dropped first. Then the dialog goes, and the fixture with the
        // database last.
        MemberEdit::setHandler({});
        dialog.reset();
        f.reset();
    }

    // ---- the statement, one table of searches on both backends

    void searches_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<CustomerSearchCriteria>("criteria");
        QTest::addColumn<QStringList>("codes");
        // Each case is a row name, the criteria and the codes expected, in order of name: "ra"
        // gives KIRAN RAI, RAJESH KUMAR, ZARA, so 0005, 0001, 0007. SURESH RAO and RAMESH match
        // the text but lack a phone or a category. "%" and "_" act as wildcards, so "Z_R" matches
        // the start of ZARA, while quotes are plain text.
        const QList<std::tuple<const char*, CustomerSearchCriteria, QStringList>> cases = {
            {"ra in the name, All", criteria("All", "", "ra", ""), {"0005", "0001", "0007"}},
            {"type named in any case", criteria("aLL", "", "ra", ""), {"0005", "0001", "0007"}},
            {"00 begins the code", criteria("All", "00", "", ""), {"0005", "0004", "0001", "0007"}},
            {"no type chosen", criteria("", "", "ra", ""), {}},
            {"one category", criteria("V", "", "ra", ""), {"0005"}},
            {"apostrophe", criteria("All", "", "O'B", ""), {"0004"}},
            {"percent matches everything",
             criteria("All", "", "%", ""),
             {"1002", "0005", "0004", "0001", "0007"}},
            {"underscore is one character", criteria("All", "", "Z_R", ""), {"0007"}},
            {"part of the mobile", criteria("All", "", "", "200 1"), {"0001"}},
            {"part of the office phone", criteria("D", "", "", "77"), {"0005"}},
            {"injection searched literally", criteria("All", "", "x' OR '1'='1", ""), {}},
        };
        // Each case is run once for every backend available on this machine, and the row name
        // starts with the backend so that a failure tells which one it was.
        for (Backend backend : TestDatabase::availableBackends())
            for (const auto& [name, c, codes] : cases)
                QTest::addRow("%s/%s", TestDatabase::backendName(backend), name) << backend << c << codes;
    }

    void searches()
    {
        QFETCH(Backend, backend);
        QFETCH(CustomerSearchCriteria, criteria);
        QFETCH(QStringList, codes);
        start(backend);
        QStringList found;
        for (const CustomerSearchRow& row : CustomerSearchData::search(f->db(), criteria))
            found << row.code;
        // Compares the order too, so a change to the statement's sorting fails here even if the
        // same members are found.
        QCOMPARE(found, codes);
    }

    void countsOfDiscsOut_data() { TestDatabase::addBackendRows(); }
    void countsOfDiscsOut()
    {
        QFETCH(Backend, backend);
        start(backend);
        // "%" finds everyone who can be found, by name: row 0 is ANITA, row 1 KIRAN, row 3 RAJESH.
        const QList<CustomerSearchRow> rows =
            CustomerSearchData::search(f->db(), criteria("All", "", "%", ""));
        QCOMPARE(rows.at(1).code, QStringLiteral("0005"));
        QCOMPARE(rows.at(1).discsOut, 2);
        QVERIFY(rows.at(1).suspended);
        QCOMPARE(rows.at(3).code, QStringLiteral("0001"));
        QCOMPARE(rows.at(3).discsOut, 3);
        QVERIFY(!rows.at(3).suspended);
        QCOMPARE(rows.at(3).phoneR, QStringLiteral("2345"));
        // A missing phone is read as an empty text; QCOMPARE treats null and empty strings as
        // equal.
        QCOMPARE(rows.at(3).phoneO, QString());
        QCOMPARE(rows.at(3).mobile, QStringLiteral("98200 11111"));
        QCOMPARE(rows.at(0).discsOut, 0);
    }

    // Codes match without regard to case: a category row and open loans stored under the member's code in
    // other capitals still count; a category row of another type and a returned loan do not.
    void codesMatchWithoutRegardToCase_data() { TestDatabase::addBackendRows(); }
    void codesMatchWithoutRegardToCase()
    {
        QFETCH(Backend, backend);
        start(backend);
        // Added without categories, so the lower-case row ('v', 'ab10') inserted next is the only
        // thing that can make her findable.
        addMember(f->db(), {"AB10", "MIRA", "4444", Null, Null, {}, {}});
        f->db().execute(QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('v', 'ab10')"));
        addLoan(f->db(), "ab10", "DE00002", "D", QDateTime(QDate(2024, 3, 6), QTime()), "10");
        addLoan(f->db(), "Ab10", "DE00003", "D", QDateTime(QDate(2024, 3, 7), QTime()), "10");
        // Already returned, so it is left out: the loans under "ab10" and "Ab10" make the 2
        // expected below.
        addLoan(f->db(), "AB10", "DE00001", "D", QDateTime(QDate(2024, 1, 7), QTime()), "10",
                QDate(2024, 1, 9));
        const QList<CustomerSearchRow> any =
            CustomerSearchData::search(f->db(), criteria("All", "ab", "", ""));
        QCOMPARE(any.size(), 1);
        QCOMPARE(any.at(0).code, QStringLiteral("AB10"));
        QCOMPARE(any.at(0).discsOut, 2);
        QCOMPARE(CustomerSearchData::search(f->db(), criteria("V", "ab", "", "")).size(), 1);
        // She has only the category V, so the same code prefix under D must find nobody.
        QVERIFY(CustomerSearchData::search(f->db(), criteria("D", "ab", "", "")).isEmpty());
    }

    // ---- the menu

    void menuItemsOpenTheMemberScreens()
    {
        start(Backend::Sqlite);
        registerMemberScreens();
        const std::pair<const char*, ScreenKind> items[] = {{"N24", ScreenKind::Modal},
                                                            {"N281", ScreenKind::Modal},
                                                            {"N26", ScreenKind::Modal},
                                                            {"n27", ScreenKind::Child}};
        for (const auto& [item, kind] : items) {
            const std::optional<ScreenRegistry::Entry> entry =
                ScreenRegistry::find(QString::fromLatin1(item));
            // Stops the test before an empty entry would be dereferenced on the next line.
            QVERIFY(entry);
            QCOMPARE(entry->kind, kind);
        }
        // The factory is given no parent, so the unique_ptr owns the window and destroys it at the
        // end of this test, before cleanup() takes the fixture away.
        std::unique_ptr<QWidget> search(ScreenRegistry::find(QStringLiteral("N281"))->factory(nullptr));
        QVERIFY(qobject_cast<CUSTSEARCH*>(search.get()));
        QCOMPARE(search->windowTitle(), QStringLiteral("Customer Search . . ."));
        std::unique_ptr<QWidget> pending(ScreenRegistry::find(QStringLiteral("N26"))->factory(nullptr));
        QVERIFY(qobject_cast<PENDCDSEARCH*>(pending.get()));
        std::unique_ptr<QWidget> cancellation(ScreenRegistry::find(QStringLiteral("n27"))->factory(nullptr));
        QCOMPARE(cancellation->windowTitle(), QStringLiteral("Cancel Receipt . . ."));
        // The registry is shared by the whole program, so the entries are taken out again for the
        // tests that follow.
        ScreenRegistry::clear();
    }

    // ---- the dialog

    void searchPaintsCountsAndSuspendedMembers_data() { TestDatabase::addBackendRows(); }
    void searchPaintsCountsAndSuspendedMembers()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        QComboBox* types = dialog->cmb(0);
        QCOMPARE(QApplication::focusWidget(), types);
        // "All" and the two rows of MASCAT.
        QCOMPARE(types->count(), 3);
        QCOMPARE(types->itemText(0), CodedComboItem::make("All", "All"));
        QCOMPARE(types->itemText(2), CodedComboItem::make("VCD", "V"));
        QCOMPARE(types->currentIndex(), -1);

        search(0, QString(), QStringLiteral("ra"), QString());
        QCOMPARE(column(0), (QStringList{"0005", "0001", "0007"}));
        QCOMPARE(column(1), (QStringList{"KIRAN RAI", "RAJESH KUMAR", "ZARA"}));
        QCOMPARE(column(3), (QStringList{"777", "", ""}));
        QCOMPARE(column(5), (QStringList{"2", "3", ""}));
        const QColor green(0, 192, 0);
        const QColor red(255, 0, 0);
        QTreeWidgetItem* suspended = dialog->list()->topLevelItem(0);
        // Being suspended colours the first five columns red, but the count of discs in column 5
        // stays green as for any holder.
        for (int col = 0; col < 5; ++col)
            QCOMPARE(suspended->foreground(col).color(), red);
        QCOMPARE(suspended->foreground(5).color(), green);
        QTreeWidgetItem* holder = dialog->list()->topLevelItem(1);
        for (int col = 0; col < 6; ++col)
            QCOMPARE(holder->foreground(col).color(), green);
        // ZARA has no disc out and is not suspended, so her row is given no colour of its own.
        QCOMPARE(dialog->list()->topLevelItem(2)->foreground(0).style(), Qt::NoBrush);
        QVERIFY(f->env.messages().isEmpty());

        // Only a type and blank boxes: nothing happens, the list keeps its rows.
        for (int i = 0; i < 3; ++i)
            dialog->text(i)->setText(QStringLiteral("  "));
        search(1, QString(), QString(), QString());
        QCOMPARE(column(0), (QStringList{"0005", "0001", "0007"}));

        // No type chosen: nobody.
        dialog->text(0)->setText(QStringLiteral("ra"));
        // The name box holds "ra", which found three members under "All"; with -1 the list must be
        // emptied, not left as it was.
        search(-1, QString(), QString(), QString());
        QCOMPARE(dialog->list()->topLevelItemCount(), 0);
    }

    void keysWalkTheBoxes()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        // The focus starts in the member-type list. Enter leads on to the code, name and contact
        // boxes, and Up goes the same way back, which is text(2), text(0), text(1), cmb(0).
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->text(1));
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dialog->cmb(0));
        dialog->text(2)->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dialog->text(0));
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dialog->text(1));
        press(Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // One direction for the whole list, flipped by the sorting columns; the phone columns sort again by
    // the current column and direction; cells compare as text.
    void headerClicksSortAsText()
    {
        start(Backend::Sqlite);
        // Ten loans give ZARA the count "10", the value that tells text order from number order:
        // as text "10" comes before "2", as a number after "3".
        for (int i = 0; i < 10; ++i)
            addLoan(f->db(), "0007", QStringLiteral("DX%1").arg(i), "D",
                    QDateTime(QDate(2024, 3, 1), QTime()), "1");
        QVERIFY(openDialog());
        search(0, QString(), QStringLiteral("%"), QString());
        MemberListView* list = dialog->list();
        // The first click is sent through the header's own signal, which also proves that the list
        // listens to it; the later ones call clickHeader() directly.
        list->header()->sectionClicked(5); // Pend: descending
        QCOMPARE(column(5), (QStringList{"3", "2", "10", "", ""}));
        list->clickHeader(5); // ascending
        QCOMPARE(column(5), (QStringList{"", "", "10", "2", "3"}));
        list->clickHeader(1); // another sorting column flips the one direction: descending by name
        QCOMPARE(column(1), (QStringList{"ZARA", "RAJESH KUMAR", "O'BRIEN PAT", "KIRAN RAI", "ANITA"}));
        list->clickHeader(4); // Mobile keeps column and direction
        QCOMPARE(column(1), (QStringList{"ZARA", "RAJESH KUMAR", "O'BRIEN PAT", "KIRAN RAI", "ANITA"}));
        // The click on Mobile must not be remembered as the sorting column: name, descending,
        // stays in force.
        QCOMPARE(list->sortColumnChosen(), 1);
        QCOMPARE(list->sortDirection(), Qt::DescendingOrder);
        // A new search shows the statement's order again.
        press(Qt::Key_Return);
        QCOMPARE(column(1), (QStringList{"ANITA", "KIRAN RAI", "O'BRIEN PAT", "RAJESH KUMAR", "ZARA"}));
    }

    void enterInTheListPrintsThePendingList_data() { TestDatabase::addBackendRows(); }
    void enterInTheListPrintsThePendingList()
    {
        QFETCH(Backend, backend);
        start(backend);
        PreviewRecorder previews;
        QVERIFY(openDialog());
        search(0, QString(), QStringLiteral("ra"), QString());
        dialog->list()->setFocus();
        press(Qt::Key_Return); // no row selected
        QVERIFY(previews.isEmpty());
        selectRow(1);
        press(Qt::Key_Return);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.lastFile(), f->env.file(QStringLiteral("SearchPend.prn")));
        const QStringList lines = previews.lastLines();
        // The heading is centred in 80 columns: its text is 38 characters long, and (80 - 38) / 2
        // = 21 blanks go before it.
        QCOMPARE(lines.at(4), QString(21, u' ') + QStringLiteral("Pending CDs from RAJESH KUMAR - [0001]"));
        QCOMPARE(lines.at(9).left(11), QStringLiteral(" 1  DE00001"));
        QCOMPARE(lines.at(9).mid(69), QStringLiteral("01/03/2024 (D)"));
        QCOMPARE(lines.at(11).left(11), QStringLiteral(" 3  DH00003"));
        QCOMPARE(lines.at(12), QString(80, u'='));
        // The print file is removed once the preview is done; the lines above come from what the
        // recorder kept.
        QVERIFY(!QFile::exists(f->env.file(QStringLiteral("SearchPend.prn"))));
        QCOMPARE(dialog->cmb(0)->currentIndex(), -1); // filled afresh when the preview closed
        // Chosen on purpose: a preview would reset the type to -1, so finding 0 at the end shows
        // that none was opened.
        dialog->cmb(0)->setCurrentIndex(0);

        // A member with no disc out: nothing written or shown.
        selectRow(2);
        // Mouse events for an item view go to its viewport, and visualItemRect() gives the row's
        // place in the viewport's coordinates.
        QTest::mouseDClick(dialog->list()->viewport(), Qt::LeftButton, {},
                           dialog->list()->visualItemRect(dialog->list()->topLevelItem(2)).center());
        QCOMPARE(previews.count(), 1);
        QVERIFY(f->env.messages().isEmpty());
        QCOMPARE(dialog->cmb(0)->currentIndex(), 0); // no preview opened over the dialog
    }

    void f2OpensTheMemberEditForTheSelectedMember()
    {
        start(Backend::Sqlite);
        QStringList edited;
        // Stands in for the edit screen. The member's code arrives in the global EditCustCode, so
        // it is noted before being cleared. The rename in the table shows later that the list was
        // not read again, since RAJESH KUMAR is still displayed.
        MemberEdit::setHandler([&] {
            edited << EditCustCode;
            EditCustCode.clear();
            f->exec(QStringLiteral("UPDATE MASCUST SET FCUSTNAME = 'RENAMED' WHERE FCUSTCODE = '0001'"));
        });
        QVERIFY(openDialog());
        search(0, QString(), QStringLiteral("ra"), QString());
        dialog->list()->setFocus();
        press(Qt::Key_F2); // no row selected
        QVERIFY(edited.isEmpty());
        selectRow(1);
        press(Qt::Key_F2);
        QCOMPARE(edited, QStringList{"0001"});
        // The list stays as it was; the member types are filled afresh without a choice.
        QCOMPARE(column(1), (QStringList{"KIRAN RAI", "RAJESH KUMAR", "ZARA"}));
        QCOMPARE(dialog->list()->selectedItems().value(0), dialog->list()->topLevelItem(1));
        // Still three entries: filling the list afresh replaces the old ones and does not add to
        // them.
        QCOMPARE(dialog->cmb(0)->count(), 3);
        QCOMPARE(dialog->cmb(0)->currentIndex(), -1);
    }

    // F6 and F7 after their questions: the next position after the greatest, a queued member kept, a gap
    // left behind, No writing nothing.
    void f6AndF7QueueForAddressPrint_data() { TestDatabase::addBackendRows(); }
    void f6AndF7QueueForAddressPrint()
    {
        QFETCH(Backend, backend);
        start(backend);
        // Gives "code=position" for the queued members only, ordered by code and not by position.
        const auto positions = [this] {
            QStringList list;
            Recordset rs =
                f->db().query(QStringLiteral("SELECT FCUSTCODE, FPRINTADD FROM MASCUST ORDER BY FCUSTCODE"));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                if (!rs.isNull(QStringLiteral("FPRINTADD")))
                    list << rs.text(QStringLiteral("FCUSTCODE")) + QLatin1Char('=') +
                                rs.text(QStringLiteral("FPRINTADD"));
            return list;
        };
        QVERIFY(openDialog());
        search(0, QString(), QStringLiteral("%"), QString()); // ANITA, KIRAN, O'BRIEN, RAJESH, ZARA
        dialog->list()->setFocus();
        press(Qt::Key_F6); // no row selected
        QVERIFY(f->env.messages().isEmpty());

        selectRow(3);
        // Answers the next question only. The F6 presses after it have no answer set and go
        // through as Yes.
        f->env.answer(Messages::Answer::No);
        press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Are you sure about selcting for address print"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Question);
        QCOMPARE(f->env.messages().constFirst().buttons, Messages::Buttons::YesNo);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QVERIFY(positions().isEmpty());
        press(Qt::Key_F6);
        QCOMPARE(positions(), QStringList{"0001=0001"});

        // Leaves positions 1, 3 and 5 taken. The next member gets 0006, one past the greatest;
        // neither the number of queued members nor the free places 2 and 4 matter.
        f->exec(QStringLiteral("UPDATE MASCUST SET FPRINTADD = '0005' WHERE FCUSTCODE = '0005'"));
        f->exec(QStringLiteral("UPDATE MASCUST SET FPRINTADD = '0003' WHERE FCUSTCODE = '0004'"));
        selectRow(4);
        press(Qt::Key_F6);
        QCOMPARE(positions(), (QStringList{"0001=0001", "0004=0003", "0005=0005", "0007=0006"}));
        selectRow(2); // O'BRIEN keeps his place
        press(Qt::Key_F6);
        QCOMPARE(positions(), (QStringList{"0001=0001", "0004=0003", "0005=0005", "0007=0006"}));

        f->env.clearMessages();
        // O'BRIEN's row is still selected, so his place 0003 is cleared and the others keep their
        // numbers.
        press(Qt::Key_F7);
        QCOMPARE(f->env.messageTexts(), QStringList{"Are you sure about removing from address print"});
        QCOMPARE(positions(), (QStringList{"0001=0001", "0005=0005", "0007=0006"}));
        QCOMPARE(EditCustCode, QStringLiteral("0004"));
        QCOMPARE(column(0),
                 (QStringList{"1002", "0005", "0004", "0001", "0007"})); // the list is not read again
    }

    void aFailedSearchShowsItsTextAndNumber()
    {
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        search(0, QString(), QStringLiteral("ra"), QString());
        // Fails only statements that mention MEMTYPE, as the search does; returning nullopt lets
        // others run as usual. It is set after the first search so that the list already has rows
        // to lose.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("MEMTYPE")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk I/O error"));
            return std::nullopt;
        });
        // The focus is still in the contact box, so this repeats the search, now failing.
        press(Qt::Key_Return);
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts(), QStringList{"disk I/O error -2147467259"});
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        // The rows of the earlier search stay when a new one fails.
        QCOMPARE(column(0), (QStringList{"0005", "0001", "0007"}));
    }
};

// Supplies main() with the application object the widgets need. The test class is declared in this
// .cpp, so its moc file has to be included here as well.
QTEST_MAIN(tst_custsearch)
#include "tst_custsearch.moc"
