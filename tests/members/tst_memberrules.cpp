// The member register's rules without a window: codes, the address-label queue, categories, the member's
// row and its delete, on both backends.

#include "TestDatabase.h"
#include "TestEnv.h"

#include "AddressPrintQueue.h"
#include "MemberCode.h"
#include "MemberData.h"
#include "startup/SchemaBuilder.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// Builds the schema before adding the control row, since that row needs its table. The codes tests
// rely on the row being there, because they set the counter with an UPDATE, which changes nothing
// in an empty table. The caller owns the connection. The tests declare it after their TestEnv, so
// it is destroyed before the environment whose folder it was opened in.
std::unique_ptr<Connection> memberDatabase(Backend backend, const QString& folder)
{
    auto c = TestDatabase::fresh(backend, folder);
    buildSchema(*c);
    insertDefaultControlRow(*c);
    return c;
}

// Leaving out the position binds an invalid QVariant, so FPRINTADD is null and the member is not
// queued. The name is derived from the code, "Member 0001" for 0001, and memberRowIsStoredAsGiven
// counts on that when it checks that a row was left untouched.
void addMember(Connection& c, const QString& code, const QVariant& position = {})
{
    c.execute(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FPRINTADD) VALUES (?, ?, ?)"),
              {code, QStringLiteral("Member ") + code, position});
}

// Reads the column straight from the table, so the queue tests check what was stored and not only
// what AddressPrintQueue returned.
QVariant positionOf(Connection& c, const QString& code)
{
    return c.scalar(QStringLiteral("SELECT FPRINTADD FROM MASCUST WHERE FCUSTCODE = ?"), {code});
}

// A filled-in record whose values mostly differ from field to field, so that a value landing in a
// neighbouring column shows up. The third address line is null while the fourth is set, which
// leaves a gap in the middle. The deposit of 1250 paise is 12.50.
MemberRecord record(const QString& code)
{
    MemberRecord r;
    r.code = code;
    r.name = QStringLiteral("ANITA RAO");
    r.address = {QStringLiteral("12 MG Road"), QStringLiteral("Line 2"), QString(), QStringLiteral("Line 4")};
    r.phoneResidence = QStringLiteral("2221111");
    r.phoneOffice = QStringLiteral("2222222");
    r.mobile = QStringLiteral("9845012345");
    r.email = QStringLiteral("anita@example.in");
    r.profession = QStringLiteral("ENG");
    r.deposit = Money::fromPaise(1250);
    r.memberSince = QDate(2024, 3, 15);
    r.referrer = QStringLiteral("0001");
    r.referrerName = QStringLiteral("RAVI");
    r.referrerAddress = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                         QStringLiteral("R4")};
    r.referrerPhoneResidence = QStringLiteral("1");
    r.referrerPhoneOffice = QStringLiteral("2");
    r.referrerMobile = QStringLiteral("3");
    r.referrerEmail = QStringLiteral("ravi@example.in");
    return r;
}

} // namespace

// The class has no fields: each database test builds its own environment and database, so the
// tests can run in any order. Qt runs the matching _data slot first, and QFETCH finds its columns
// by name and type, so a column renamed or retyped there must be changed in the test as well.
class tst_memberrules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the counter before the draw, the code drawn and the counter afterwards. The
    // code is padded to four digits but the counter is stored without padding: 41 gives code 0042
    // and leaves 42. Four digits is a minimum width, so 9999 goes on to 10000. A null or empty
    // counter counts as zero and gives 0001.
    void codes_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        const QList<std::tuple<const char*, QVariant, const char*, const char*>> cases = {
            {"null counter", QVariant(), "0001", "1"},
            {"empty counter", QVariant(QString()), "0001", "1"},
            {"41", QVariant(QStringLiteral("41")), "0042", "42"},
            {"9999", QVariant(QStringLiteral("9999")), "10000", "10000"},
        };
        // Every case runs once for each backend, and the backend's name in front keeps the row
        // names distinct.
        for (Backend backend : TestDatabase::availableBackends())
            for (const auto& [name, counter, code, stored] : cases)
                QTest::newRow(QStringLiteral("%1 %2").arg(TestDatabase::backendName(backend), name).toUtf8())
                    << backend << counter << QString::fromLatin1(code) << QString::fromLatin1(stored);
    }
    void codes()
    {
        QFETCH(Backend, backend);
        QFETCH(QVariant, counter);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        db->execute(QStringLiteral("UPDATE CONTROL SET FCUSTCODE = ?"), {counter});
        Transaction transaction(*db);
        QCOMPARE(MemberCode::draw(transaction).code, code);
        transaction.commit();
        // Read after the commit, so this checks the counter the next draw will start from.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FCUSTCODE FROM CONTROL")).toString(), stored);
    }

    void queue_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QStringList>("stored"); // positions of members 0001, 0002 ... ("-" for null)
        QTest::addColumn<QString>("member");     // put in
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("position");
        // The next position is the highest four-digit one plus one, and gaps stay open: 0001 and
        // 0003 give 0004, not 0002. Values of another shape don't count, so 12, AB and 0002 give
        // 0003. A999 has the right length but is no number, so beside 999 the count still starts
        // at 0001. After 9999 there is no fifth digit as there is for member codes: the queue is
        // full and the member stays out.
        const QList<std::tuple<const char*, QStringList, const char*, AddressPrintQueue::PutIn, const char*>>
            cases = {
                {"none queued", {"-", "-"}, "0002", AddressPrintQueue::PutIn::Queued, "0001"},
                {"after 0001 and 0003",
                 {"0001", "0003", "-"},
                 "0003",
                 AddressPrintQueue::PutIn::Queued,
                 "0004"},
                {"a queued member keeps his place",
                 {"0001", "0007"},
                 "0001",
                 AddressPrintQueue::PutIn::AlreadyQueued,
                 "0001"},
                {"other shapes passed over",
                 {"12", "AB", "0002", "-"},
                 "0004",
                 AddressPrintQueue::PutIn::Queued,
                 "0003"},
                {"only other shapes", {"999", "A999", "-"}, "0003", AddressPrintQueue::PutIn::Queued, "0001"},
                {"full at 9999", {"9999", "-"}, "0002", AddressPrintQueue::PutIn::Full, "-"},
            };
        for (Backend backend : TestDatabase::availableBackends())
            for (const auto& [name, stored, member, outcome, position] : cases)
                QTest::newRow(QStringLiteral("%1 %2").arg(TestDatabase::backendName(backend), name).toUtf8())
                    << backend << stored << QString::fromLatin1(member) << int(outcome)
                    << QString::fromLatin1(position);
    }
    void queue()
    {
        QFETCH(Backend, backend);
        QFETCH(QStringList, stored);
        QFETCH(QString, member);
        QFETCH(int, outcome);
        QFETCH(QString, position);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        // The place in the list decides the code, so the first entry belongs to 0001. The member
        // named in a data row must therefore be one of the listed entries.
        for (int i = 0; i < stored.size(); ++i)
            addMember(*db, MemberCode::format(i + 1),
                      stored.at(i) == QLatin1String("-") ? QVariant() : QVariant(stored.at(i)));
        Transaction transaction(*db);
        const AddressPrintQueue::PutInResult result = AddressPrintQueue::putIn(transaction, member);
        transaction.commit();
        QCOMPARE(int(result.outcome), outcome);
        // A null position is turned back into "-", the same sign the data rows use, so one
        // comparison covers both a queued member and one refused because the queue is full.
        const QVariant now = positionOf(*db, member);
        QCOMPARE(now.isNull() ? QStringLiteral("-") : now.toString(), position);
        // Putting one member in must not renumber or tidy the others, and that includes odd values
        // such as 12 or AB.
        for (int i = 0; i < stored.size(); ++i) {
            const QString code = MemberCode::format(i + 1);
            if (code == member)
                continue;
            const QVariant other = positionOf(*db, code);
            QCOMPARE(other.isNull() ? QStringLiteral("-") : other.toString(), stored.at(i));
        }
    }

    void takenOutPositionIsHandedOutAgain_data() { TestDatabase::addBackendRows(); }
    // Positions are worked out from the rows as they stand, not from a running counter. With 0001
    // and 0004 queued, taking out 0004 makes 0001 the highest again, so the next member gets 0002.
    void takenOutPositionIsHandedOutAgain()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        addMember(*db, QStringLiteral("0001"), QStringLiteral("0001"));
        addMember(*db, QStringLiteral("0002"), QStringLiteral("0004"));
        addMember(*db, QStringLiteral("0003"));
        {
            // The block ends this transaction before the position is read back and the next
            // transaction begins on the same connection.
            Transaction transaction(*db);
            QVERIFY(AddressPrintQueue::takeOut(transaction, QStringLiteral("0002")));
            // Member 0003 has no position, so there is nothing to take out and the answer is
            // false.
            QVERIFY(!AddressPrintQueue::takeOut(transaction, QStringLiteral("0003")));
            transaction.commit();
        }
        QVERIFY(positionOf(*db, QStringLiteral("0002")).isNull());
        Transaction transaction(*db);
        QCOMPARE(AddressPrintQueue::putIn(transaction, QStringLiteral("0003")).position,
                 QStringLiteral("0002"));
        // Both calls share one uncommitted transaction, so the second has to see the position the
        // first has just written. Otherwise both members would get 0002.
        QCOMPARE(AddressPrintQueue::putIn(transaction, QStringLiteral("0002")).position,
                 QStringLiteral("0003"));
        transaction.commit();
    }

    // A second workstation saving while the first has drawn and not committed waits, then draws the next.
    void secondWorkstationWaits_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("queue");
        for (Backend backend : TestDatabase::availableBackends()) {
            QTest::newRow(QStringLiteral("%1 code").arg(TestDatabase::backendName(backend)).toUtf8())
                << backend << false;
            QTest::newRow(QStringLiteral("%1 queue").arg(TestDatabase::backendName(backend)).toUtf8())
                << backend << true;
        }
    }
    // Plays the second workstation as a thread with a connection of its own. The counter starts at
    // 41, so the two code draws must give 0042 and 0043. In the queue rows neither member has a
    // position yet, so they must get 0001 and 0002.
    void secondWorkstationWaits()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, queue);
        TestEnv env;
        auto first = memberDatabase(backend, env.folder());
        addMember(*first, QStringLiteral("0001"));
        addMember(*first, QStringLiteral("0002"));
        first->execute(QStringLiteral("UPDATE CONTROL SET FCUSTCODE = '41'"));
        // Copied out before the thread starts, so the thread opens its own connection from the
        // settings and doesn't touch the first one.
        const ConnectionSettings settings = first->settings();
        auto drawOne = [queue](Transaction& transaction, const QString& member) {
            return queue ? AddressPrintQueue::putIn(transaction, member).position
                         : MemberCode::draw(transaction).code;
        };

        Transaction transaction(*first);
        QCOMPARE(drawOne(transaction, QStringLiteral("0001")),
                 queue ? QStringLiteral("0001") : QStringLiteral("0042"));

        QString secondDrawn;
        QString secondError;
        // The flag is atomic because it is read while the thread is still running. The two strings
        // need no such care, as they are read only after the join.
        std::atomic<bool> secondDone = false;
        std::thread second([&] {
            try {
                auto connection = Connection::open(settings);
                Transaction other(*connection);
                secondDrawn = drawOne(other, QStringLiteral("0002"));
                other.commit();
            } catch (const DbError& e) {
                secondError = e.numberAndText();
            }
            secondDone = true;
        });
        // Gives the second connection time to open and reach its draw while the first transaction
        // is still uncommitted.
        QTest::qWait(300);
        QVERIFY2(!secondDone, "the second workstation did not wait for the first");
        // The commit has to come before the join: the thread is waiting for this transaction to
        // end, and the join waits for the thread.
        transaction.commit();
        second.join();
        // Compared before the drawn value, so a database error is reported with its own text and
        // not as an empty draw.
        QCOMPARE(secondError, QString());
        QCOMPARE(secondDrawn, queue ? QStringLiteral("0002") : QStringLiteral("0043"));
    }

    // The "V" category of member 10001 is not the "V1" category of member 0001, nor the other way round.
    void categoriesMatchOnBothColumns_data() { TestDatabase::addBackendRows(); }
    void categoriesMatchOnBothColumns()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        db->execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('V', 'VCD'), "
                                   "('V1', 'VCD new'), ('D', 'DVD')"));
        // Category and member run together read the same for the first two rows: V with 10001 and
        // V1 with 0001 both give V10001. Only a match on each column by itself tells them apart.
        // Member 0001 also holds V1 twice and a lower-case d, which must neither repeat a category
        // nor miss D.
        db->execute(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('10001', 'V'), "
                                   "('0001', 'V1'), ('0001', 'V1'), ('0001', 'd')"));
        // Returns the codes granted to the member. QCOMPARE can't be used in a lambda that returns
        // a value, so a wrong category list comes back as a message, which then fails the caller's
        // comparison and shows what was found.
        auto granted = [&](const QString& member) {
            QStringList codes;
            QStringList all;
            for (const MemberCategory& category : MemberData::categories(*db, member)) {
                all << category.code;
                if (category.granted)
                    codes << category.code;
            }
            all.sort();
            if (all != QStringList{QStringLiteral("D"), QStringLiteral("V"), QStringLiteral("V1")})
                return QStringList{QStringLiteral("each category once, not ") + all.join(u',')};
            codes.sort();
            return codes;
        };
        QCOMPARE(granted(QStringLiteral("0001")), (QStringList{QStringLiteral("D"), QStringLiteral("V1")}));
        QCOMPARE(granted(QStringLiteral("10001")), QStringList{QStringLiteral("V")});
        // Without a member code nothing is granted, yet all three categories must still be listed,
        // or the message would come back in place of the empty list.
        QCOMPARE(granted(QString()), QStringList());
    }

    // Every value is bound: quotes and SQL-like text are stored as they stand, no other row changes.
    void memberRowIsStoredAsGiven_data() { TestDatabase::addBackendRows(); }
    void memberRowIsStoredAsGiven()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        addMember(*db, QStringLiteral("0001"), QStringLiteral("0003"));
        // Gives member 0001 marks as well as a queue position, so that the later edit has
        // something it could wrongly overwrite.
        db->execute(QStringLiteral("UPDATE MASCUST SET FCANCEL = 'C', FCANREM = 'moved', FSUSPEND = 'T', "
                                   "FDELETED = 'B' WHERE FCUSTCODE = '0001'"));
        MemberRecord r = record(QStringLiteral("0002"));
        r.name = QStringLiteral("O'BRIEN");
        // Pasted into a statement, this text would close the quoted value and add a condition that
        // is true for every row.
        r.address[0] = QStringLiteral("x' OR '1'='1");
        {
            Transaction transaction(*db);
            MemberData::insertMember(transaction, r);
            transaction.commit();
        }
        Recordset row = MemberData::member(*db, QStringLiteral("0002"));
        QCOMPARE(row.text(QStringLiteral("FCUSTNAME")), QStringLiteral("O'BRIEN"));
        QCOMPARE(row.text(QStringLiteral("FADDR1")), QStringLiteral("x' OR '1'='1"));
        QCOMPARE(row.money(QStringLiteral("FDEPOSIT")).paise(), 1250);
        QCOMPARE(row.date(QStringLiteral("FDOM")), QDate(2024, 3, 15));
        QCOMPARE(row.text(QStringLiteral("FREFEMAIL")), QStringLiteral("ravi@example.in"));
        // A new member starts outside the label queue and without a cancel mark.
        QVERIFY(row.isNull(QStringLiteral("FPRINTADD")));
        QVERIFY(row.isNull(QStringLiteral("FCANCEL")));
        QCOMPARE(MemberData::member(*db, QStringLiteral("0001")).text(QStringLiteral("FCUSTNAME")),
                 QStringLiteral("Member 0001"));

        // The edit writes the member's own columns and leaves code, marks and queue alone.
        MemberRecord edited = record(QStringLiteral("0001"));
        edited.name = QStringLiteral("NEW NAME");
        // A missing date has to be stored as null, not as some placeholder date.
        edited.memberSince = QDate();
        {
            Transaction transaction(*db);
            MemberData::updateMember(transaction, edited);
            transaction.commit();
        }
        row = MemberData::member(*db, QStringLiteral("0001"));
        QCOMPARE(row.text(QStringLiteral("FCUSTNAME")), QStringLiteral("NEW NAME"));
        QVERIFY(row.isNull(QStringLiteral("FDOM")));
        QCOMPARE(row.text(QStringLiteral("FPRINTADD")), QStringLiteral("0003"));
        QCOMPARE(row.text(QStringLiteral("FCANCEL")), QStringLiteral("C"));
        QCOMPARE(row.text(QStringLiteral("FCANREM")), QStringLiteral("moved"));
        QCOMPARE(row.text(QStringLiteral("FSUSPEND")), QStringLiteral("T"));
        QCOMPARE(row.text(QStringLiteral("FDELETED")), QStringLiteral("B"));
        QCOMPARE(MemberData::member(*db, QStringLiteral("0002")).text(QStringLiteral("FCUSTNAME")),
                 QStringLiteral("O'BRIEN"));
    }

    void categoriesAreRewritten_data() { TestDatabase::addBackendRows(); }
    // The given list replaces the member's whole set: D and V become V and B, so D goes, V appears
    // once and B is added. Member 0002 keeps his D.
    void categoriesAreRewritten()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        db->execute(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0001', 'D'), "
                                   "('0001', 'V'), ('0002', 'D')"));
        Transaction transaction(*db);
        MemberData::writeCategories(transaction, QStringLiteral("0001"),
                                    {QStringLiteral("V"), QStringLiteral("B")});
        transaction.commit();
        const Recordset rows =
            db->query(QStringLiteral("SELECT FCUSTCODE, FCATCODE FROM MEMTYPE ORDER BY FCUSTCODE, FCATCODE"));
        QStringList pairs;
        // Each row becomes one "member:category" text in sorted order, so a leftover, doubled or
        // missing row changes the list.
        for (const Recordset::Row& row : rows.rows())
            pairs << row.at(0).toString() + QLatin1Char(':') + row.at(1).toString();
        QCOMPARE(pairs,
                 (QStringList{QStringLiteral("0001:B"), QStringLiteral("0001:V"), QStringLiteral("0002:D")}));
    }

    void deleteOnlyWithoutLoans_data() { TestDatabase::addBackendRows(); }
    void deleteOnlyWithoutLoans()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        auto db = memberDatabase(backend, env.folder());
        addMember(*db, QStringLiteral("0001"));
        addMember(*db, QStringLiteral("0002"));
        db->execute(QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) VALUES ('0002', 'D')"));
        // This loan has both its dates filled in and still blocks the delete, so the check must
        // not look only for loans with an empty FDOR.
        db->execute(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FDOI, FDOR) "
                           "VALUES ('1', '0001', 'DK00001', '2024-01-01 00:00:00', '2024-01-02 00:00:00')"));
        Transaction transaction(*db);
        // A refusal is a plain false, not an error, so the same transaction goes on to delete
        // member 0002.
        QVERIFY(!MemberData::deleteMemberUnlessIssued(transaction, QStringLiteral("0001")));
        QVERIFY(MemberData::deleteMemberUnlessIssued(transaction, QStringLiteral("0002")));
        transaction.commit();
        QVERIFY(!MemberData::member(*db, QStringLiteral("0001")).isEmpty());
        QVERIFY(MemberData::member(*db, QStringLiteral("0002")).isEmpty());
        // The delete removes the member's own row only, and his category row stays in MEMTYPE.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MEMTYPE WHERE FCUSTCODE = '0002'")).toInt(),
                 1);
    }

    // Text is read as rupees up to where it stops being a number and is held in paise: 12.5 gives
    // 1250, and 12.50.3 stops at the second dot and gives 1250 too. Empty text or a lone dot is
    // zero. The qint64 casts are needed because Qt checks each value's type against its column.
    void deposit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("12.5") << "12.5" << qint64(1250);
        QTest::newRow("leading number") << "12.50.3" << qint64(1250);
        QTest::newRow("a dot alone") << "." << qint64(0);
        QTest::newRow("whole") << "300" << qint64(30000);
    }
    void deposit()
    {
        QFETCH(QString, text);
        QFETCH(qint64, paise);
        QCOMPARE(MemberData::depositOf(text).paise(), paise);
    }
};

QTEST_MAIN(tst_memberrules)
#include "tst_memberrules.moc"
