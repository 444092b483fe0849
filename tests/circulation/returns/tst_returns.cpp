// The single-item return window driven from the keyboard on an offscreen window, on both backends: the
// charge and the old balance it shows, the rows its save writes, the write-off inside the save, and the
// refusals.

#include "FarServer.h"
#include "LookupStub.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"

#include "DateBox.h"
#include "RETURNS.h"
#include "ReturnScreens.h"
#include "lookup/LookupQuery.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace
{

const QDate Today(2024, 3, 15); // the test clock's date

Money rupees(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

class tst_returns : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<RETURNS> w;

    // Members 0001 ASHA and 0002 RAVI; discs DK1 (out with 0001, 10 a day, issued three days ago), DK2 (in
    // the shop), SUS (suspended, out with 0001); 0001 returned DK2 once, charged 20 and unpaid.
    bool start(Backend backend) { return prepare(std::make_unique<ScreenFixture>(backend)) && openWindow(); }
    // The shop seeded and the main window shown, the window not yet open.
    bool prepare(std::unique_ptr<ScreenFixture> fixture)
    {
        f = std::move(fixture);
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA'), "
                               "('0002', 'RAVI')"));
        f->exec(QStringLiteral(
            "INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FACTOR, FTAKEN, FSUSPEND) "
            "VALUES ('D', 'DK1', 'ALPHA', 'A1', '0001', 'F'), ('D', 'DK2', 'BETA', 'B1', NULL, NULL), "
            "('D', 'SUS', 'GONE', NULL, '0001', 'T')"));
        f->exec(QStringLiteral(
                    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FRENT, "
                    "FDAYS, FFINE, FPAID) VALUES "
                    "('00007', '0001', 'D', 'DK1', ?, NULL, 10, NULL, NULL, NULL), "
                    "('00003', '0001', 'D', 'DK2', ?, ?, 10, 2, 20, 0), "
                    "('00007', '0001', 'D', 'SUS', ?, NULL, 10, NULL, NULL, NULL)"),
                {Today.addDays(-3), Today.addDays(-10), Today.addDays(-8), Today.addDays(-3)});
        if (!f->showMainWindow())
            return false;
        registerReturnScreens();
        return true;
    }
    bool openWindow()
    {
        w = f->open<RETURNS>(QStringLiteral("RETURNS"));
        return w != nullptr;
    }

    // A command, the category and the code typed, Enter: the disc loads and the focus goes to Paid.
    void loadDisc(int command, const QString& code)
    {
        f->press(command);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        f->type(code);
        f->press(Qt::Key_Return);
    }

    Recordset loan(const char* code, const char* doc = "00007")
    {
        return f->db().query(QStringLiteral("SELECT * FROM CIRCULATE WHERE FMEDIACODE = ? AND FDOCNO = ?"),
                             {QString::fromLatin1(code), QString::fromLatin1(doc)});
    }

    QStringList snapshot()
    {
        QStringList rows;
        for (const char* sql :
             {"SELECT FDOCNO, FMEDIACODE, FDOR, FDAYS, FFINE, FPAID, FADJUSTAMT, FIGNOREBAL "
              "FROM CIRCULATE ORDER BY FDOCNO, FMEDIACODE",
              "SELECT FMEDIACODE, FTAKEN FROM MASMEDIA ORDER BY FMEDIACODE"}) {
            Recordset rs = f->db().query(QString::fromLatin1(sql));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QStringList values;
                for (const QString& field : rs.fieldNames())
                    values << rs.text(field);
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        f.reset();
    }

    void chargeAndOldBalance_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("issuedDaysAgo");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("oldPaid");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("oldBalance");
        for (Backend b : TestDatabase::availableBackends()) {
            const char* n = TestDatabase::backendName(b);
            QTest::addRow("%s: issued today", n) << b << 0 << "10"
                                                 << "0"
                                                 << "1"
                                                 << "10"
                                                 << "20";
            QTest::addRow("%s: issued tomorrow", n) << b << -1 << "10"
                                                    << "0"
                                                    << ""
                                                    << "0"
                                                    << "20";
            QTest::addRow("%s: 33.33 for 3 days", n) << b << 3 << "33.33"
                                                     << "0"
                                                     << "3"
                                                     << "99.99"
                                                     << "20";
            QTest::addRow("%s: overpaid member", n) << b << 3 << "10"
                                                    << "25"
                                                    << "3"
                                                    << "30"
                                                    << "0";
        }
    }
    void chargeAndOldBalance()
    {
        QFETCH(Backend, backend);
        QFETCH(int, issuedDaysAgo);
        QFETCH(QString, rent);
        QFETCH(QString, oldPaid);
        QFETCH(QString, days);
        QFETCH(QString, amount);
        QFETCH(QString, oldBalance);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOI = ?, FRENT = ? WHERE FMEDIACODE = 'DK1'"),
                {Today.addDays(-issuedDaysAgo), QVariant::fromValue(*Money::parse(rent))});
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FPAID = ? WHERE FMEDIACODE = 'DK2'"),
                {QVariant::fromValue(*Money::parse(oldPaid))});

        loadDisc(Qt::Key_F4, QStringLiteral("dk1"));
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), w->text(5));
        QCOMPARE(w->text(0)->text(), QStringLiteral("DK1"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ALPHA"));
        QCOMPARE(w->text(7)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(21)->text(), QStringLiteral("ASHA"));
        QCOMPARE(w->text(3)->text(), days);
        QCOMPARE(w->text(4)->text(), amount);
        QCOMPARE(w->text(9)->text(), oldBalance);
        QCOMPARE(w->text(10)->text(), (*Money::parse(amount) + *Money::parse(oldBalance)).plainText());
        QCOMPARE(w->mskdt(1)->maskedText(), QStringLiteral("15/03/2024"));

        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        const Recordset dk1 = loan("DK1");
        QCOMPARE(dk1.date("FDOR"), Today);
        QCOMPARE(dk1.money("FFINE").plainText(), amount);
        QCOMPARE(dk1.integer("FDAYS"), days.toInt()); // an empty Days is stored as 0
        QCOMPARE(dk1.money("FPAID"), Money());
        QVERIFY(f->scalar(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = 'DK1'")).isNull());
    }

    void theWriteOffSettlesTheMember_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("nextOldBalance");
        for (Backend b : TestDatabase::availableBackends()) {
            QTest::addRow("%s: with Discount", TestDatabase::backendName(b)) << b << true << "0";
            QTest::addRow("%s: without", TestDatabase::backendName(b)) << b << false << "30";
        }
    }
    void theWriteOffSettlesTheMember()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, discount);
        QFETCH(QString, nextOldBalance);
        QVERIFY(start(backend));
        loadDisc(Qt::Key_F4, QStringLiteral("DK1"));
        QCOMPARE(w->text(10)->text(), QStringLiteral("50")); // 30 for three days and 20 owed
        f->type(QStringLiteral("20"));
        QCOMPARE(w->text(8)->text(), QStringLiteral("30"));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->chk(0));
        if (discount)
            f->press(Qt::Key_Space);
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());

        const Recordset dk1 = loan("DK1");
        QCOMPARE(dk1.money("FPAID"), rupees("20"));
        QCOMPARE(dk1.money("FADJUSTAMT"), discount ? rupees("30") : Money());
        QCOMPARE(dk1.text("FIGNOREBAL"), discount ? QStringLiteral("T") : QString());

        // The member's next return shows what is left.
        f->exec(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT) "
                           "VALUES ('00008', '0001', 'D', 'DK2', ?, 10)"),
            {Today});
        loadDisc(Qt::Key_F4, QStringLiteral("DK2"));
        QCOMPARE(w->text(9)->text(), nextOldBalance);
    }

    void editingRewritesTheLatestReturn_data() { TestDatabase::addBackendRows(); }
    void editingRewritesTheLatestReturn()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        // An older return of DK2 by RAVI; the latest (by 0001) is the one loaded.
        f->exec(QStringLiteral(
                    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                    "FRENT, FDAYS, FFINE, FPAID) VALUES ('00001', '0002', 'D', 'DK2', ?, ?, 10, 1, 10, 0)"),
                {Today.addDays(-30), Today.addDays(-29)});
        loadDisc(Qt::Key_F5, QStringLiteral("DK2"));
        QCOMPARE(w->text(7)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(4)->text(), QStringLiteral("20"));
        QCOMPARE(w->text(10)->text(), QStringLiteral("20")); // the row's Amount
        QCOMPARE(w->text(9)->text(), QString());
        QCOMPARE(w->mskdt(1)->maskedText(), Today.addDays(-8).toString("dd/MM/yyyy"));
        w->text(5)->selectAll();
        f->type(QStringLiteral("5"));
        QCOMPARE(w->text(8)->text(), QStringLiteral("15"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Space);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());

        const Recordset latest = loan("DK2", "00003");
        QCOMPARE(latest.money("FPAID"), rupees("5"));
        QCOMPARE(latest.money("FADJUSTAMT"), rupees("15")); // Amount less Paid
        QCOMPARE(latest.money("FFINE"), rupees("20"));
        QCOMPARE(latest.date("FDOR"), Today.addDays(-8));
        QCOMPARE(loan("DK2", "00001").money("FPAID"), Money());
        QVERIFY(loan("DK2", "00001").isNull("FADJUSTAMT"));
    }

    // On a server far from the counter each action of the window costs a bounded number of round trips:
    // opening it, a disc accepted with its loan, member and balance, a return saved with a write-off (its
    // disc set aside for a member waiting for its title), a return called up and its payment changed.
    void roundTripsOnAFarServer()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no server");
        FarServer far;
        RoundTripBounds trips(far);
        QVERIFY(prepare(std::make_unique<ScreenFixture>(far.freshDatabase())));
        f->exec(QStringLiteral("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, "
                               "FSTATUS, FUSERNAME) VALUES (1, ?, '0002', 'D', 'ALPHA', 'W', 'CLERK')"),
                {Today.addDays(-1)});
        trips.expect(QStringLiteral("window opened"), 2, [&] { QVERIFY(openWindow()); });
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("DK1"));
        trips.expect(QStringLiteral("disc with its loan"), 1, [&] { f->press(Qt::Key_Return); });
        QCOMPARE(w->text(21)->text(), QStringLiteral("ASHA"));
        QCOMPARE(w->text(9)->text(), QStringLiteral("20"));
        f->type(QStringLiteral("20"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Space);
        f->press(Qt::Key_Return);
        trips.expect(QStringLiteral("return saved"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(),
                 QStringList{"Reserved for 0002 RAVI since " + Today.addDays(-1).toString("dd/MM/yyyy") +
                             ": keep it aside"});
        QCOMPARE(loan("DK1").money("FADJUSTAMT"), rupees("30"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT FSTATUS FROM RESERVE")).toString(), QStringLiteral("R"));

        f->env.clearMessages();
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("DK1"));
        trips.expect(QStringLiteral("return called up"), 1, [&] { f->press(Qt::Key_Return); });
        w->text(5)->selectAll();
        f->type(QStringLiteral("25"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        trips.expect(QStringLiteral("payment changed"), 3, [&] { f->press(Qt::Key_F6); });
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(loan("DK1").money("FPAID"), rupees("25"));
        QVERIFY2(trips.overBounds().isEmpty(), qPrintable(trips.overBounds()));
    }

    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QStringList before = snapshot();

        loadDisc(Qt::Key_F4, QStringLiteral("SUS")); // suspended, though out
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Movie Id."});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->env.clearMessages();
        w->text(0)->selectAll();
        f->type(QStringLiteral("DK2")); // in the shop
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Movie is Not issued to receive"});
        f->press(Qt::Key_Escape);
        f->env.clearMessages();

        // Delete answered Yes changes nothing.
        f->env.answer(Messages::Answer::Yes);
        loadDisc(Qt::Key_F7, QStringLiteral("DK2"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Confirm deletion"});
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(snapshot(), before);
        f->env.clearMessages();

        // Returned meanwhile by another window.
        loadDisc(Qt::Key_F4, QStringLiteral("DK1"));
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FDOR = ? WHERE FMEDIACODE = 'DK1'"),
                {Today.addDays(-1)});
        const QStringList meanwhile = snapshot();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"This Movie is Not issued to receive"});
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(snapshot(), meanwhile);
    }

    void aFailedWriteOffLeavesTheReturnUnsaved_data() { TestDatabase::addBackendRows(); }
    void aFailedWriteOffLeavesTheReturnUnsaved()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QStringList before = snapshot();
        loadDisc(Qt::Key_F4, QStringLiteral("DK1"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Space);
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("FIGNOREBAL")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("injected"));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts().size(), 1);
        QVERIFY(f->env.messageTexts().constFirst().endsWith(QLatin1String("injected")));
        QCOMPARE(snapshot(), before);
        QCOMPARE(w->formMode(), QStringLiteral("A"));
    }

    void receivedOnMustBeADate_data() { TestDatabase::addBackendRows(); }
    void receivedOnMustBeADate()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        const QStringList before = snapshot();
        loadDisc(Qt::Key_F4, QStringLiteral("DK1"));
        w->mskdt(1)->setMaskedText(QStringLiteral("31/02/2024"));
        w->text(5)->setFocus();
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
        QCOMPARE(snapshot(), before);

        // Left backwards it is refused as no date.
        f->env.clearMessages();
        f->press(Qt::Key_Up);
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid date format"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
        f->press(Qt::Key_Return); // the last box of the walk keeps the focus
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
        f->env.clearMessages();
        w->mskdt(1)->setMaskedText(QStringLiteral("14/03/2024"));
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->chk(0));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(loan("DK1").date("FDOR"), QDate(2024, 3, 14));
        QCOMPARE(loan("DK1").money("FFINE"), rupees("30")); // days counted to the workstation's date
    }

    void lookupAndKeys_data() { TestDatabase::addBackendRows(); }
    void lookupAndKeys()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        LookupStub lookup;
        const auto listed = [&] {
            QStringList rows;
            for (const LookupRow& row : runLookup(f->db(), lookup.requests().constLast()))
                rows << row.code + QLatin1Char('|') + row.name;
            return rows;
        };
        f->press(Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w->text(6));
        QCOMPARE(w->mskdt(1)->maskedText(), QStringLiteral("15/03/2025")); // a year ahead until a disc loads
        f->press(Qt::Key_Up);                                              // the first box keeps the focus
        QCOMPARE(QApplication::focusWidget(), w->text(6));
        f->type(QStringLiteral("d"));
        QCOMPARE(w->text(6)->text(), QStringLiteral("D"));
        f->press(Qt::Key_Return);
        lookup.choose(QStringLiteral("DK1"), QStringLiteral("ALPHA [0001]"));
        f->press(Qt::Key_F1);
        QCOMPARE(listed(), (QStringList{"DK1|ALPHA [0001]", "SUS|GONE [0001]"})); // discs out
        QCOMPARE(w->text(0)->text(), QStringLiteral("DK1"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ALPHA [0001]"));
        f->press(Qt::Key_Escape);

        f->press(Qt::Key_F5);
        f->type(QStringLiteral("D"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_F1);                               // Esc empties both boxes
        QCOMPARE(listed(), QStringList{"DK2|BETA [0001]"}); // discs returned
        QCOMPARE(w->text(0)->text(), QString());
        QCOMPARE(w->text(1)->text(), QString());
    }

    void pendingList_data() { TestDatabase::addBackendRows(); }
    void pendingList()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        PreviewRecorder previews;
        f->press(Qt::Key_F4);
        w->cmd(0)->click(); // no disc loaded: nothing
        QVERIFY(previews.isEmpty());
        QCOMPARE(f->env.messageTexts(), QStringList());
        f->press(Qt::Key_Escape);

        f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('E', 'ENGLISH')"));
        f->exec(QStringLiteral("UPDATE MASMEDIA SET FLANGCODE = 'E'"));
        loadDisc(Qt::Key_F5, QStringLiteral("DK2")); // 0001 still holds DK1
        w->cmd(0)->click();
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastFile().endsWith(QLatin1String("SearchPend.prn")));
        f->exec(QStringLiteral("DELETE FROM CIRCULATE WHERE FDOR IS NULL"));
        f->env.clearMessages();
        w->cmd(0)->click();
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
    }
};

QTEST_MAIN(tst_returns)
#include "tst_returns.moc"
