// The pending-media search: its date range, the list of discs out with their accrued rent, and the
// member's pending list printed from a chosen row, on both backends.

#include "MembersFixture.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"

#include "DateBox.h"
#include "search/MemberListView.h"
#include "search/PENDCDSEARCH.h"
#include "search/PendingSearchData.h"

#include <memory>

using namespace MembersFixture;

namespace
{

QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// March 2009: discs of three members on three days, one returned, one on the last day in the evening,
// one issued under another category than its media row's, one a day too late. And three discs issued
// recently at a rent of 10, 10 and none.
void addPendingFixture(Connection& db)
{
    addCodeTables(db);
    addMember(db, {"0001", "RAJESH KUMAR", Null, Null, "98200", {"D"}, {}});
    addMember(db, {"0002", "ANITA", Null, Null, Null, {"D"}, {}});
    addMember(db, {"0003", "ZARA", Null, Null, "777", {"D"}, {}});
    const char* discs[][3] = {
        {"DE00001", "D", "ALPHA"},  {"DE00002", "D", "BRAVO"}, {"DE00003", "D", "CHARLIE"},
        {"DE00004", "D", "DELTA"},  {"VE00005", "V", "ECHO"},  {"DE00006", "D", "FOXTROT"},
        {"DE00007", "D", "GOLF"},   {"DE00008", "D", "HOTEL"}, {"DE00009", "D", "INDIA"},
        {"DE00010", "D", "JULIET"}, {"DE00011", "D", "KILO"}};
    for (const auto& d : discs)
        addDisc(db, d[0], d[1], d[2], "EN", "ACTOR");
    addLoan(db, "0003", "DE00001", "D", at(2009, 3, 1), "10");
    addLoan(db, "0001", "DE00002", "D", at(2009, 3, 1), "10");
    addLoan(db, "0002", "DE00003", "D", at(2009, 3, 15), "10");
    addLoan(db, "0002", "DE00004", "D", at(2009, 3, 15), "10", QDate(2009, 3, 20));
    addLoan(db, "0002", "VE00005", "D", at(2009, 3, 16), "10"); // the media row says "V"
    addLoan(db, "0001", "DE00006", "D", at(2009, 3, 31, 18), "10");
    addLoan(db, "0001", "DE00007", "D", at(2009, 4, 1), "10");
    addLoan(db, "0003", "DE00008", "D", at(2009, 2, 28, 23), "10");
    addLoan(db, "0001", "DE00009", "D", daysAgo(0), "10");
    addLoan(db, "0002", "DE00010", "D", daysAgo(5), "10");
    addLoan(db, "0003", "DE00011", "D", daysAgo(5), Null);
}

} // namespace

class tst_pendcdsearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<PENDCDSEARCH> dialog;

    void start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        f->env.setNow(QDateTime::currentDateTime()); // the server's date rules the days out
        addPendingFixture(f->db());
    }

    bool openDialog()
    {
        dialog = std::make_unique<PENDCDSEARCH>();
        dialog->show();
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }

    void press(int key) { f->press(key); }

    // Types both dates from the from box and leaves the to date with Enter.
    void searchRange(const QString& from, const QString& to)
    {
        dialog->mskdt(0)->setFocus();
        dialog->mskdt(0)->setMaskedText(from);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->mskdt(1));
        dialog->mskdt(1)->setMaskedText(to);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->list());
    }

    QStringList column(int col) const
    {
        QStringList values;
        for (int i = 0; i < dialog->list()->topLevelItemCount(); ++i)
            values << dialog->list()->topLevelItem(i)->text(col);
        return values;
    }

    void clickRow(int row)
    {
        MemberListView* list = dialog->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(row)).center());
    }

private Q_SLOTS:
    void cleanup()
    {
        dialog.reset();
        f.reset();
        PENDCDSEARCH::setPrintingSwitch(false);
    }

    void enterFromTheToDateListsTodaysDiscsOut_data() { TestDatabase::addBackendRows(); }
    void enterFromTheToDateListsTodaysDiscsOut()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(dialog->mskdt(0)->maskedText(), today);
        QCOMPARE(dialog->mskdt(1)->maskedText(), today);
        QCOMPARE(QApplication::focusWidget(), dialog->mskdt(0));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog->mskdt(1));
        QCOMPARE(dialog->list()->topLevelItemCount(), 0); // leaving the from date never searches
        press(Qt::Key_Return);
        QCOMPARE(column(0), QStringList{"0001"});
        QCOMPARE(column(1), QStringList{"RAJESH KUMAR"});
        QCOMPARE(column(2), QStringList{"98200"});
        QCOMPARE(column(3), QStringList{"D-DE00009"});
        QCOMPARE(column(4), QStringList{"INDIA"});
        QCOMPARE(column(5), QStringList{today});
        QCOMPARE(column(6), QStringList{"10"});
        QVERIFY(f->env.messages().isEmpty());
    }

    void aRangeInIssueDateThenMemberOrder_data() { TestDatabase::addBackendRows(); }
    void aRangeInIssueDateThenMemberOrder()
    {
        QFETCH(Backend, backend);
        start(backend);
        QVERIFY(openDialog());
        searchRange(QStringLiteral("01/03/2009"), QStringLiteral("31/03/2009"));
        QCOMPARE(column(3), (QStringList{"D-DE00002", "D-DE00001", "D-DE00003", "D-DE00006"}));
        QCOMPARE(column(0), (QStringList{"0001", "0003", "0002", "0001"}));
        QCOMPARE(column(5), (QStringList{"01/03/2009", "01/03/2009", "15/03/2009", "31/03/2009"}));

        // From after to: an empty list, no message.
        searchRange(QStringLiteral("31/03/2009"), QStringLiteral("01/03/2009"));
        QCOMPARE(dialog->list()->topLevelItemCount(), 0);
        QVERIFY(f->env.messages().isEmpty());
    }

    void totalRentIsTheRentRunUpSoFar_data() { TestDatabase::addBackendRows(); }
    void totalRentIsTheRentRunUpSoFar()
    {
        QFETCH(Backend, backend);
        start(backend);
        const PendingDateRange range{QDate::currentDate().addDays(-10), QDate::currentDate()};
        QStringList rents;
        for (const PendingSearchRow& row : searchPendingMedia(f->db(), range))
            rents << row.mediaCode + QLatin1Char(' ') + row.accrued.plainText();
        QCOMPARE(rents, (QStringList{"DE00010 50", "DE00011 0", "DE00009 10"}));
    }

    void datesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("message");
        QTest::newRow("to date emptied") << "01/03/2009"
                                         << "__/__/____" << true;
        QTest::newRow("from date emptied") << "__/__/____"
                                           << "31/03/2009" << true;
        QTest::newRow("impossible date") << "01/03/2009"
                                         << "31/02/2009" << true;
        QTest::newRow("half typed") << "01/03/2009"
                                    << "3_/03/____" << true;
        QTest::newRow("both emptied") << "__/__/____"
                                      << "__/__/____" << false;
    }
    void datesThatCannotBeRead()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, message);
        start(Backend::Sqlite);
        QVERIFY(openDialog());
        searchRange(QStringLiteral("01/03/2009"), QStringLiteral("31/03/2009"));
        searchRange(from, to);
        QCOMPARE(dialog->list()->topLevelItemCount(), 4); // the list is unchanged
        if (!message) {
            QVERIFY(f->env.messages().isEmpty());
            return;
        }
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
    }

    // A chosen row prints its member's pending list; Down, Page Down and Page Up set the printing switch,
    // which only a press of the left mouse button in the list clears, also across openings of the dialog.
    void choosingARowPrintsTheMembersPendingList_data() { TestDatabase::addBackendRows(); }
    void choosingARowPrintsTheMembersPendingList()
    {
        QFETCH(Backend, backend);
        start(backend);
        PreviewRecorder previews;
        QVERIFY(openDialog());
        searchRange(QStringLiteral("01/03/2009"), QStringLiteral("31/03/2009"));
        clickRow(2); // ANITA, 0002
        QCOMPARE(previews.count(), 1);
        const QStringList lines = previews.lastLines();
        QCOMPARE(lines.at(4), QString(34, u' ') + QStringLiteral("Pending CDs from ANITA - [0002]"));
        QCOMPARE(lines.at(7), QStringLiteral("Address  : ANITA - [0002]"));
        // The disc issued under another category is printed; the returned one is not.
        QStringList rows;
        for (const QString& line : lines.mid(24, 3))
            rows << line.mid(4, 7);
        QCOMPARE(rows, (QStringList{"DE00003", "VE00005", "DE00010"}));
        QCOMPARE(lines.at(26).mid(80), QStringLiteral(" 10      5      50"));
        QCOMPARE(lines.at(27), QString(100, u'='));

        press(Qt::Key_Down);
        QVERIFY(PENDCDSEARCH::printingSwitch());
        QCOMPARE(dialog->list()->currentItem(), dialog->list()->topLevelItem(3));
        press(Qt::Key_Up);
        QCOMPARE(dialog->list()->currentItem(), dialog->list()->topLevelItem(2));
        QCOMPARE(previews.count(), 1);

        // Closed and opened again: the switch holds until the left button is pressed in the list.
        press(Qt::Key_Escape);
        QVERIFY(openDialog());
        searchRange(QStringLiteral("01/03/2009"), QStringLiteral("31/03/2009"));
        QVERIFY(PENDCDSEARCH::printingSwitch());
        clickRow(0);
        QVERIFY(!PENDCDSEARCH::printingSwitch());
        QCOMPARE(previews.count(), 2);
        QCOMPARE(previews.lastLines().at(4).trimmed(),
                 QStringLiteral("Pending CDs from RAJESH KUMAR - [0001]"));
        press(Qt::Key_Down); // the switch is set before the move: nothing printed
        QCOMPARE(previews.count(), 2);
    }
};

QTEST_MAIN(tst_pendcdsearch)
#include "tst_pendcdsearch.moc"
