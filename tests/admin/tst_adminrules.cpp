// The rules and statements behind the administration windows, without windows, on both backends.

#include "FakeSmsGateway.h"
#include "ScreenFixture.h"

#include "DatabaseBackup.h"
#include "Passwords.h"
#include "ProfileFile.h"
#include "UserAccounts.h"
#include "control/ControlRecord.h"
#include "password/PasswordChange.h"
#include "reindex/TableReindex.h"
#include "restore/DatabaseRestore.h"
#include "settings/DisplayColumns.h"
#include "sms/GeneralSms.h"
#include "sms/PhoneBookModel.h"
#include "sms/SmsGateway.h"
#include "users/UserStore.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

// Calls the store and rule classes behind the administration windows directly, then reads the
// tables back to see what was really written. A test takes its backend from its data row, and
// start() builds the fixture for it; every other helper reaches the database through that fixture,
// so start() has to come first. cleanup() drops the fixture again before the next row. Tests that
// write open a transaction or let the class under test write, then query the tables and compare
// the stored text rather than trusting the return value alone.
class tst_adminrules : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Stands outside the private slots, so Qt Test does not run it as a test of its own.
    void start()
    {
        // Reads the row being run, so the test's _data function must supply a column named backend
        // of type Backend, even where it adds other columns.
        QFETCH(Backend, backend);
        f = std::make_unique<ScreenFixture>(backend);
    }
    // A QVERIFY that fails here returns from this helper only: the failure is recorded, but the
    // calling test goes on without the user.
    void addUser(const QString& name)
    {
        Transaction t(f->db());
        QVERIFY(UserStore::insertUser(t, name, QStringLiteral("DESK"), QString()));
        t.commit();
    }
    // toLongLong() turns a null or non-numeric scalar into 0, so a 0 from here does not by itself
    // prove that rows were counted.
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return f->scalar(sql, params).toLongLong();
    }

private Q_SLOTS:
    // Qt Test calls this after every data row, after a failed one too, so the next row never meets
    // the old fixture. Resetting an empty pointer does nothing.
    void cleanup() { f.reset(); }

    // ---- users

    void newUserStoresAHashOfTheName_data() { TestDatabase::addBackendRows(); }
    void newUserStoresAHashOfTheName()
    {
        start();
        {
            // The inner scope ends this transaction before the row is read back through the plain
            // connection.
            Transaction t(f->db());
            // The blanks around the name and the section are deliberate: the row must be found as
            // CLERK and hold COUNTER, and the unpadded name must then count as a duplicate.
            QVERIFY(UserStore::insertUser(t, QStringLiteral(" CLERK "), QStringLiteral(" COUNTER "),
                                          QStringLiteral("N1*N16*N161*")));
            // Checked again under the lock: a second add of the name writes nothing.
            QVERIFY(!UserStore::insertUser(t, QStringLiteral("CLERK"), QStringLiteral("X"), QString()));
            t.commit();
        }
        const Recordset row = UserStore::byName(f->db(), QStringLiteral("CLERK"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text("FSECTION"), QStringLiteral("COUNTER"));
        QVERIFY(row.text("FPASSWD").startsWith(QLatin1String("pbkdf2-sha256$")));
        // The first password is the user's name. passwordMatches() takes the encoded form, not the
        // typed text, hence EncodePassword().
        QVERIFY(UserAccounts::passwordMatches(f->db(), QStringLiteral("CLERK"), EncodePassword("CLERK")));

        {
            Transaction t(f->db());
            // Editing passes a section and permissions but no password; the hash read before the
            // edit is kept in row for the comparison below.
            UserStore::updateUser(t, QStringLiteral("CLERK"), QStringLiteral("BACK"), QStringLiteral("N2*"));
            t.commit();
        }
        const Recordset edited = UserStore::byName(f->db(), QStringLiteral("CLERK"));
        QCOMPARE(edited.text("FPERMISSION"), QStringLiteral("N2*"));
        // Equal text means the hash was left alone: editing a user must not put the password back
        // to the name.
        QCOMPARE(edited.text("FPASSWD"), row.text("FPASSWD"));

        QVERIFY(!UserStore::hasEncodedForm(QString(300, QLatin1Char('Z'))));
        QVERIFY(UserStore::hasEncodedForm(QStringLiteral("O'BRIEN")));
    }

    // ---- password change

    void passwordChange_data()
    {
        // typed holds the old password, the new one and its confirmation, in that order. focus is
        // the index of the box the refusal points to, counted from 0 in the same order, and -1
        // stands for a successful change.
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray n = TestDatabase::backendName(b);
            // A single blank counts as nothing entered, the same as an empty box.
            QTest::addRow("%s/blank old", n.data())
                << b << QStringList{" ", "", ""} << "Information Should be Entered" << 0;
            // NEW1 and an empty confirmation differ as well, so this row also fixes the order of
            // the checks: a missing entry is reported before a mismatch.
            QTest::addRow("%s/blank confirmation", n.data())
                << b << QStringList{"clerk", "NEW1", ""} << "Information Should be Entered" << 2;
            // One character longer than the right password, so a comparison that stopped at the
            // stored length would let it through.
            QTest::addRow("%s/wrong old", n.data())
                << b << QStringList{"CLERKS", "NEW1", "NEW1"} << "Invalid Password" << 0;
            // The new password and its confirmation are compared with case, although the old
            // password is accepted here as clerk for CLERK.
            QTest::addRow("%s/case differs", n.data())
                << b << QStringList{"clerk", "New1", "NEW1"} << "Mismatch - Confirm New Password" << 1;
            // Both entries are identical, so the mismatch check passes and the rule about outer
            // blanks is the one that answers.
            QTest::addRow("%s/outer blank", n.data()) << b << QStringList{"clerk", " NEW1", " NEW1"}
                                                      << "Password should not begin or end with a blank" << 1;
            QTest::addRow("%s/no encoded form", n.data())
                << b << QStringList{"clerk", "AB\u00FF", "AB\u00FF"}
                << "Password holds a character that cannot be used" << 1;
            // Typed in lower case and with an apostrophe: the test later looks for O'NEW, so the
            // change must fold the case and carry the quote into the database intact.
            QTest::addRow("%s/changed", n.data()) << b << QStringList{"clerk", "o'new", "o'new"}
                                                  << "Password has been changed Successfully" << -1;
        }
    }
    void passwordChange()
    {
        start();
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(int, focus);
        addUser(QStringLiteral("CLERK"));
        // The user name comes with trailing blanks and must still find the stored CLERK.
        const PasswordChange::Outcome outcome = PasswordChange::change(
            f->db(), QStringLiteral("CLERK  "), {typed.at(0), typed.at(1), typed.at(2)});
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.focusBox, focus);
        // One flag drives both password checks. After a refusal the old password still matches and
        // the new one does not; after a change it is the other way round, so a half-done change
        // fails either way.
        const bool changed = focus < 0;
        QCOMPARE(outcome.changed, changed);
        QCOMPARE(UserAccounts::passwordMatches(f->db(), "CLERK", EncodePassword("CLERK")), !changed);
        QCOMPARE(UserAccounts::passwordMatches(f->db(), "CLERK", EncodePassword("O'NEW")), changed);
    }

    // ---- control row

    void controlRow_data() { TestDatabase::addBackendRows(); }
    void controlRow()
    {
        start();
        // Lower case against upper case is the point: only the capital T reads as on, so smsActive
        // comes back false and smsAll true.
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 't', FSMSRECALL = 'T'"));
        std::optional<ControlValues> v = ControlRecord::read(f->db());
        // Has to pass before the lines below dereference the optional.
        QVERIFY(v);
        QVERIFY(!v->smsActive);
        QVERIFY(v->smsAll);
        v->name = QStringLiteral("  O'Brien Videos ");
        v->year = QStringLiteral(" 2024");
        v->smsUser = QStringLiteral(" shop ");
        // Exactly 10 characters with the blank, the longest sender name that is accepted.
        v->smsSender = QStringLiteral("GALAXY VID");
        QVERIFY(!ControlRecord::refusal(*v));
        ControlRecord::save(f->db(), *v);
        const Recordset row = f->db().query(QStringLiteral("SELECT * FROM CONTROL"));
        QCOMPARE(row.text("FUNIVNAME"), QStringLiteral("O'Brien Videos"));
        QCOMPARE(row.text("FYEAR"), QStringLiteral("2024"));
        // The 't' was read as off, so saving writes a plain F in its place.
        QCOMPARE(row.text("FSMSACTIVE"), QStringLiteral("F"));
        QCOMPARE(row.text("FSMSRECALL"), QStringLiteral("T"));
        // Unlike the name and the year, the SMS user keeps its leading blank. Comparing only the
        // start leaves room for blanks after it.
        QVERIFY(f->scalar(QStringLiteral("SELECT FSMSUSER FROM CONTROL"))
                    .toString()
                    .startsWith(QLatin1String(" shop")));

        // One character more, 11, is the first length to be refused.
        v->smsSender = QStringLiteral("GALAXY VIDS");
        const std::optional<ControlRecord::Refusal> refusal = ControlRecord::refusal(*v);
        QVERIFY(refusal);
        QCOMPARE(refusal->box, 8);
        QCOMPARE(refusal->message, QStringLiteral("SMS Name can hold at most 10 characters"));

        // An empty table gets its row.
        f->exec(QStringLiteral("DELETE FROM CONTROL"));
        QVERIFY(!ControlRecord::read(f->db()));
        // Back to a sender name within the limit, so the values saved into the empty table are
        // valid ones.
        v->smsSender = QStringLiteral("GALAXY");
        ControlRecord::save(f->db(), *v);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CONTROL")), 1);
    }

    // ---- display settings

    void displaySettings_data() { TestDatabase::addBackendRows(); }
    void displaySettings()
    {
        start();
        std::optional<DisplayColumns> shown = DisplaySettingsStore::read(f->db());
        QVERIFY(shown);
        QCOMPARE(shown->values[0], QStringLiteral("Tahoma"));
        QCOMPARE(shown->values[2], QStringLiteral("&H80000008"));
        QCOMPARE(shown->values[5], QStringLiteral("&H808000"));
        // The values above were defaults standing in for null columns; reading them must not write
        // them to the table.
        QVERIFY(f->scalar(QStringLiteral("SELECT FFONT FROM CONTROL")).isNull());

        // Now the same defaults are stored, so the columns that were null hold text.
        DisplaySettingsStore::write(f->db(), DisplayColumns::defaults());
        QCOMPARE(f->scalar(QStringLiteral("SELECT FFONT FROM CONTROL")).toString(), QStringLiteral("Tahoma"));
        QCOMPARE(f->scalar(QStringLiteral("SELECT FLBFONTCOL FROM CONTROL")).toString(),
                 QStringLiteral("&HFFFFFF"));

        // The number has red in its lowest byte, then green, then blue. For QColor(0, 128, 128)
        // that is 128 * 65536 + 128 * 256 + 0 = 8421376, and pure red is just 255.
        QCOMPARE(DisplaySettingsStore::decimalColour(Qt::white), QStringLiteral("16777215"));
        QCOMPARE(DisplaySettingsStore::decimalColour(QColor(0, 128, 128)), QStringLiteral("8421376"));
        QCOMPARE(DisplaySettingsStore::decimalColour(QColor(255, 0, 0)), QStringLiteral("255"));
        // Sizes become whole numbers with a half rounded up, 10.5 to 11. A size of 100 has no text
        // at all, so callers must handle the empty optional.
        QCOMPARE(DisplaySettingsStore::fontSizeText(10.5), std::optional<QString>(QStringLiteral("11")));
        QCOMPARE(DisplaySettingsStore::fontSizeText(8), std::optional<QString>(QStringLiteral("8")));
        QVERIFY(!DisplaySettingsStore::fontSizeText(100));
    }

    // ---- re-index

    void reindexTables_data() { TestDatabase::addBackendRows(); }
    void reindexTables()
    {
        start();
        const QStringList tables = TableReindex::userTables(f->db());
        QVERIFY(tables.contains(QStringLiteral("MASUSER")));
        QVERIFY(tables.contains(QStringLiteral("CONTROL")));
        // Sorting a copy and comparing it with the list proves the order without naming every
        // table of the schema.
        QStringList sorted = tables;
        sorted.sort();
        QCOMPARE(tables, sorted);
        for (const QString& table : tables)
            QCOMPARE(table, table.toUpper());
        QVERIFY(!tables.contains(QStringLiteral("FEEBALV"))); // a view

        // The injector sees the SQL of a statement and answers with the error to raise, or nullopt
        // to let it run. The two tables get different error numbers, because re-indexing treats
        // them differently.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("CONTROL")) && sql.startsWith(QLatin1String("REINDEX")))
                return DbError(DbErrorNumber::StatementError, QStringLiteral("syntax"));
            if (sql.contains(QLatin1String("MASUSER")) && sql.startsWith(QLatin1String("REINDEX")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("gone"));
            return std::nullopt;
        });
        QStringList done;
        const auto finished = [&done](const QString& table) { done << table; };
        // CONTROL fails with a statement error, yet it is reported as finished and nothing is
        // thrown: such an error costs one table, not the run.
        TableReindex::reindex(f->db(), {QStringLiteral("CIRCULATE"), QStringLiteral("CONTROL")}, {},
                              finished);
        QCOMPARE(done, (QStringList{"CIRCULATE", "CONTROL"}));
        done.clear();
        // A general failure ends the run instead. MASUSER comes first, so the exception leaves
        // before either table is reported and done stays empty.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 TableReindex::reindex(f->db(), {"MASUSER", "CONTROL"}, {}, finished));
        QVERIFY(done.isEmpty());
        // Takes the injected errors away, so later statements on this connection run normally.
        f->db().setFailureInjector({});
    }

    // ---- general SMS

    void generalSms_data() { TestDatabase::addBackendRows(); }
    void generalSms()
    {
        start();
        FakeSmsGateway gateway;
        gateway.configure();
        // Sender and credentials are set but FSMSACTIVE is not, which leaves SMS off for the first
        // half of the test.
        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSSENDER = ?, FSMSUSER = ?, FSMSPASSWD = ?"),
                {QStringLiteral("GALAXY"), QStringLiteral("shop"), QStringLiteral("secret")});
        // A row queued by somebody else. It must survive both the refusals and the real send, and
        // it is why the counts below start at 1.
        f->exec(
            QStringLiteral(
                "INSERT INTO TMPSENDSMS (FCUSTCODE, FMOBILENO, FMESSAGE, FQUEUEOWNER) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("C9"), QStringLiteral("9000000000"), QStringLiteral("theirs"),
             QStringLiteral("other")});

        // Refused before anything is queued, SMS on or off.
        const auto refusalOf = [&](const QString& numbers, const QString& message) {
            return GeneralSms::send(f->db(), numbers, message).refusal;
        };
        QCOMPARE(refusalOf(QStringLiteral("  "), QStringLiteral("Hi")), QStringLiteral("Enter Mobile No."));
        // A single bad number is refused without being repeated; in a list the message names the
        // one at fault, whether it is too short or too long.
        QCOMPARE(refusalOf(QStringLiteral("98765"), QStringLiteral("Hi")),
                 QStringLiteral("Enter Proper Mobile No."));
        QCOMPARE(refusalOf(QStringLiteral("9876543210"), QStringLiteral("   ")),
                 QStringLiteral("Enter Message"));
        QCOMPARE(refusalOf(QStringLiteral("9876543210,98765"), QStringLiteral("Hi")),
                 QStringLiteral("Enter Proper Mobile No. 98765"));
        QCOMPARE(refusalOf(QStringLiteral("9876543210,98765432101"), QStringLiteral("Hi")),
                 QStringLiteral("Enter Proper Mobile No. 98765432101"));
        // Number and message are both fine here, so only now does the check for activated SMS
        // answer: the input rules come before it.
        QCOMPARE(refusalOf(QStringLiteral("9876543210"), QStringLiteral("Hi")),
                 QStringLiteral("SMS is not activated!!. Contact Administrator"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS")), 1);
        QVERIFY(gateway.requests().isEmpty());

        f->exec(QStringLiteral("UPDATE CONTROL SET FSMSACTIVE = 'T'"));
        QStringList queuing;
        // The blanks around the numbers are trimmed, while those in front of the message belong to
        // the text and must reach the gateway and the queue unchanged.
        const GeneralSms::Outcome sent = GeneralSms::send(f->db(), QStringLiteral(" 9876543210 , 9876543211"),
                                                          QStringLiteral("  O'Brien's offer"),
                                                          [&queuing](const QString& n) { queuing << n; });
        QVERIFY(sent.refusal.isEmpty());
        QCOMPARE(queuing, (QStringList{"9876543210", "9876543211"}));
        QCOMPARE(sent.job.queued, 2);
        QCOMPARE(sent.job.accepted, 2);
        QCOMPARE(sent.minutesTaken, 0);
        QCOMPARE(GeneralSms::timeTakenText(sent.minutesTaken), QStringLiteral("Time taken: <= 0 Minutes"));
        QCOMPARE(gateway.requests().size(), 2);
        // The gateway gets the ten digits with 91 in front: 9876543210 goes out as 919876543210.
        QCOMPARE(gateway.requests().at(0).attributes.value("ADDRESS.TO"), QStringLiteral("919876543210"));
        QCOMPARE(gateway.requests().at(1).attributes.value("ADDRESS.TO"), QStringLiteral("919876543211"));
        QCOMPARE(gateway.requests().at(0).attributes.value("SMS.TEXT"), QStringLiteral("  O'Brien's offer"));
        // Ordered by number, so the text checks below look at the row for 9876543210.
        Recordset own = f->db().query(QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, "
                                                     "FMESSAGE, FSMSUSER, FSMSPASSWD FROM TMPSENDSMS "
                                                     "WHERE FQUEUEOWNER <> 'other' ORDER BY FMOBILENO"));
        QCOMPARE(own.recordCount(), 2);
        QCOMPARE(own.text("FCUSTCODE"), QStringLiteral("U9999"));
        QCOMPARE(own.text("FCUSTNAME"), QStringLiteral("UN KNOWN"));
        QCOMPARE(own.text("FNAME"), QStringLiteral("GALAXY"));
        QCOMPARE(own.text("FTAG"), QStringLiteral("SINGLESMS"));
        QCOMPARE(own.text("FMESSAGE"), QStringLiteral("  O'Brien's offer"));
        // The credentials stand in CONTROL, but must not be copied into the queue rows.
        QVERIFY(own.isNull("FSMSUSER") && own.isNull("FSMSPASSWD"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TMPSENDSMS WHERE FQUEUEOWNER = 'other'")), 1);

        // A refusal by the gateway shows in the job's result, unlike the input refusals above,
        // which stop the send before anything is queued.
        gateway.setAnswer(FakeSmsGateway::Answer::Refuse);
        const GeneralSms::Outcome refused =
            GeneralSms::send(f->db(), QStringLiteral("9876543210"), QStringLiteral("Hi"));
        QVERIFY(!refused.job.allAccepted());
    }

    void phoneBook_data() { TestDatabase::addBackendRows(); }
    void phoneBook()
    {
        start();
        // Only numbers of ten digits are kept, after trimming: C003 loses its trailing blank and
        // stays, while the 5-digit, 11-digit and empty ones drop out. The rows are inserted out of
        // order to show that the model sorts them.
        const QList<QStringList> members = {{"C003", "9876543213 ", "CHARLES"},
                                            {"C001", "9876543211", "O'BRIEN"},
                                            {"C002", "98765", "SHORT"},
                                            {"C004", "98765432100", "LONG"},
                                            {"C005", "", "EMPTY"},
                                            {"C000", "9876543210", "FIRST"}};
        for (const QStringList& m : members)
            f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FMOBILE, FCUSTNAME) VALUES (?, ?, ?)"),
                    {m.at(0), m.at(1), m.at(2)});
        PhoneBookModel model;
        model.load(f->db());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(),
                 QStringLiteral("9876543210     C000     FIRST"));
        // Loading checks nobody; numbers are chosen only by an explicit check.
        QVERIFY(model.checkedNumbers().isEmpty());
        model.setAllChecked(true);
        QCOMPARE(model.checkedNumbers(), (QStringList{"9876543210", "9876543211", "9876543213"}));
        // Row 1 is 9876543211 in the sorted list, so exactly that number must go missing.
        model.setData(model.index(1), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(model.checkedNumbers(), (QStringList{"9876543210", "9876543213"}));
    }

    // ---- restore

    void restoreChecksTheCopy_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("kind");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray n = TestDatabase::backendName(b);
            for (const char* kind : {"good", "truncated", "foreign", "no control"})
                QTest::addRow("%s/%s", n.data(), kind) << b << QString::fromLatin1(kind);
        }
    }
    void restoreChecksTheCopy()
    {
        start();
        QFETCH(QString, kind);
        addUser(QStringLiteral("ADMIN"));
        // DatabaseRestore::run() is handed only the backup file, so on Postgres the server of the
        // test's own connection is written to the profile file as host:port.
        if (f->backend() == Backend::Postgres)
            ProfileFile(f->env.file("Quellbar.INI"))
                .write(QStringLiteral("APATH"), QStringLiteral("SERVERNAME"),
                       QStringLiteral("%1:%2").arg(f->db().settings().host).arg(f->db().settings().port));
        const QString file = f->env.file("KZ4backup.bak");
        // The row is missing only while the backup is made and is put back right after it, so the
        // copy lacks it and the live database does not.
        if (kind == QLatin1String("no control"))
            f->exec(QStringLiteral("DELETE FROM CONTROL"));
        DatabaseBackup::backup(f->db(), file);
        if (kind == QLatin1String("no control"))
            insertDefaultControlRow(f->db());
        if (kind == QLatin1String("truncated")) {
            // Cutting the file in half keeps its genuine beginning, so a check of the first bytes
            // alone would not notice the damage.
            QFile backup(file);
            QVERIFY(backup.open(QIODevice::ReadWrite));
            QVERIFY(backup.resize(backup.size() / 2));
        } else if (kind == QLatin1String("foreign")) {
            QFile backup(file);
            QVERIFY(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
            backup.write("not a backup of anything");
        }
        // This change and the user LATER come after the backup, so they tell the two outcomes
        // apart: a real restore removes both, a refused one must leave both.
        f->exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?"), {QStringLiteral("CHANGED")});
        addUser(QStringLiteral("LATER"));

        QVERIFY(DatabaseRestore::databaseHasControlRow(f->db()));
        // A failure comes back as a value, not as an exception; an empty optional means the
        // restore went through.
        const std::optional<DbError> failure = DatabaseRestore::run(file);

        if (kind == QLatin1String("good")) {
            QVERIFY2(!failure, failure ? qPrintable(failure->text()) : "");
            QVERIFY(DbConnection); // on the restored database until the program has ended
            QCOMPARE(f->scalar(QStringLiteral("SELECT FUNIVNAME FROM CONTROL")).toString(),
                     QStringLiteral("Quorvel"));
            // Only ADMIN was there when the backup was made; LATER is gone with the restore.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MASUSER")), 1);
            return;
        }
        QVERIFY(failure);
        QVERIFY(DbConnection); // working again, on the unchanged database
        QCOMPARE(f->scalar(QStringLiteral("SELECT FUNIVNAME FROM CONTROL")).toString(),
                 QStringLiteral("CHANGED"));
        // ADMIN and LATER are both still there: a bad copy is turned down without losing anything
        // entered since the backup.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MASUSER")), 2);
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(tst_adminrules)
#include "tst_adminrules.moc"
