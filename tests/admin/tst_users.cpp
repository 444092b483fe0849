// The user editor driven from the keyboard, on both backends.

#include "LookupStub.h"
#include "ScreenFixture.h"

#include "Passwords.h"
#include "SignInFailures.h"
#include "UserAccounts.h"
#include "mainwindow/MenuPermissions.h"
#include "users/users.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

// Each test opens the user editor on a database of its own through start or startOn, works it with
// function keys and typing, and then compares the window with the MASUSER row. F4 adds, F5 edits,
// F7 deletes, F6 saves and Escape leaves after a question. formMode is "A" while adding and "Z"
// once the work is saved or given up. Answers to questions are queued before the key that raises
// them, because the question comes up while that key is being handled.
class tst_users : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Does not own the window: it turns null by itself when the window is destroyed, so cleanup
    // has only the fixture to reset.
    QPointer<users> w;

    bool start()
    {
        // Takes the backend from the current data row, so it works only in tests whose _data
        // function adds the backend rows; the others call startOn themselves.
        QFETCH(Backend, backend);
        return startOn(backend);
    }
    // What `seed` writes is in the database as the window finds it when it opens.
    bool startOn(Backend backend, const std::function<void()>& seed = {})
    {
        // The order matters: the fixture brings the database, the main window comes next, and the
        // seed runs before the editor is opened. The result is a bool because QVERIFY cannot be
        // used in a function that returns a value; callers wrap the call in QVERIFY.
        f = std::make_unique<ScreenFixture>(backend);
        if (!f->showMainWindow())
            return false;
        if (seed)
            seed();
        w = f->open<users>(QStringLiteral("N43"), [](QWidget* parent) { return new users(parent); });
        return w != nullptr;
    }
    // F4, the name, Enter, the section, Enter: the tree has the focus.
    void addUpToTheTree(const QString& name, const QString& section)
    {
        // Expects the window to be browsing. What is typed may be in lower case, since the boxes
        // turn it into capitals.
        f->press(Qt::Key_F4);
        f->type(name);
        f->press(Qt::Key_Return);
        f->type(section);
        f->press(Qt::Key_Return);
    }
    void tick(const QString& key)
    {
        // Toggles, so a second call for the same key undoes the first. The change goes through the
        // item itself, which lets the window spread it to the parents. A missing node ends only
        // this helper; the test function runs on, marked as failed.
        QTreeWidgetItem* node = w->node(key);
        QVERIFY(node);
        node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    Recordset userRow(const QString& name)
    {
        // The name is matched as stored, so callers pass it in capitals. An absent user gives a
        // record count of 0, which the delete and failed save tests rely on.
        return f->db().query(QStringLiteral("SELECT * FROM MASUSER WHERE FUSERNAME = ?"), {name});
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void addingAUserGrantsTheTickedItems_data() { TestDatabase::addBackendRows(); }
    void addingAUserGrantsTheTickedItems()
    {
        QVERIFY(start());
        addUpToTheTree(QStringLiteral("clerk"), QStringLiteral("counter"));
        QVERIFY(w->frame(1)->isEnabled());
        QCOMPARE(w->text(0)->text(), QStringLiteral("CLERK"));
        // One leaf is ticked by hand; N16 and N1 follow from the spreading, which is why three
        // keys are stored below.
        tick(QStringLiteral("N161"));
        QCOMPARE(w->node("N16")->checkState(0), Qt::Checked);
        f->press(Qt::Key_F6);

        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        const Recordset row = userRow(QStringLiteral("CLERK"));
        QCOMPARE(row.text("FPERMISSION"), QStringLiteral("N1*N16*N161*"));
        QCOMPARE(row.text("FSECTION"), QStringLiteral("COUNTER"));
        // The stored password is a salted hash, so it cannot be compared with a fixed text: the
        // prefix shows its form, and the next check that a new user's password is the user's own
        // name.
        QVERIFY(row.text("FPASSWD").startsWith(QLatin1String("pbkdf2-sha256$")));
        QVERIFY(UserAccounts::passwordMatches(f->db(), "CLERK", EncodePassword("CLERK")));

        // Signing in as CLERK enables, of the governed items, exactly these.
        MdiMainMenu* main = MdiMainMenu::instance();
        // Applied to the real main menu with the string just read from the database, so the test
        // covers the way from a tick to an enabled menu item.
        MenuPermissions::apply(main->menuItems(), QStringLiteral("CLERK"), row.text("FPERMISSION"));
        QStringList enabled;
        for (const QString& key : MenuPermissions::governedKeys()) {
            // A governed key may have no item in the menu, hence the null test before isEnabled.
            if (QAction* item = main->menuItem(key); item && item->isEnabled())
                enabled << key;
        }
        QCOMPARE(enabled, (QStringList{"N1", "N16", "N161"}));

        // Browsing shows the stored ticks, read-only.
        f->press(Qt::Key_Up);
        QCOMPARE(w->text(0)->text(), QStringLiteral("CLERK"));
        QCOMPARE(w->node("N161")->checkState(0), Qt::Checked);
        QCOMPARE(w->node("N162")->checkState(0), Qt::Unchecked);
        QVERIFY(!w->frame(1)->isEnabled());
    }

    void refusals_data() { TestDatabase::addBackendRows(); }
    void refusals()
    {
        QVERIFY(start());
        // Written past the window, with the permissions in lower case on purpose; the edit further
        // down needs them so.
        f->exec(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FSECTION, FPERMISSION) VALUES (?, ?, ?)"),
                {QStringLiteral("CLERK"), QStringLiteral("DESK"), QStringLiteral("n2*n21*")});
        f->press(Qt::Key_F4);
        f->type(QStringLiteral("CLERK"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("User Name already exists"));
        // The save names both fields: the name just refused does not count as entered, and no
        // section was typed. The message puts a carriage return after each line.
        f->press(Qt::Key_F6);
        QCOMPARE(
            f->env.lastMessage(),
            QStringLiteral("Values of the following field(s) are missing or invalid \rUSER NAME\rSECTION\r"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_Escape);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));

        // Edit of an unknown name, then of the stored one: a lower-case string shows the same ticks.
        f->press(Qt::Key_F5);
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Enter User name,Maximum length 15"));
        QCOMPARE(w->statusPanelText(2), QStringLiteral(" Press F1 for help"));
        f->type(QStringLiteral("NOBODY"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("Invalid User Name"));
        // The refused name is still in the box; without selecting it, CLERK would be typed onto
        // the end of NOBODY.
        w->text(0)->selectAll();
        f->type(QStringLiteral("CLERK"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->statusPanelText(1), QStringLiteral("Enter,Maximum length 10"));
        QCOMPARE(w->statusPanelText(2), QString());
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->text(6));
        QCOMPARE(w->node("N2")->checkState(0), Qt::Checked);
        QCOMPARE(w->node("N21")->checkState(0), Qt::Checked);
        QCOMPARE(w->node("N22")->checkState(0), Qt::Unchecked);
        f->press(Qt::Key_Return);
        // Adds a third key to the two read from the lower-case string. The save writes the whole
        // string anew, so all three come back in capitals while the section stays DESK.
        tick(QStringLiteral("N22"));
        f->press(Qt::Key_F6);
        QCOMPARE(userRow("CLERK").text("FPERMISSION"), QStringLiteral("N2*N21*N22*"));
        QCOMPARE(userRow("CLERK").text("FSECTION"), QStringLiteral("DESK"));

        // Delete answered No leaves the row; Yes deletes it.
        for (Messages::Answer answer : {Messages::Answer::No, Messages::Answer::Yes}) {
            // No comes first because the row has to survive for the Yes pass. Clearing the
            // messages leaves one confirmation to compare in each pass.
            f->env.clearMessages();
            f->env.answer(answer);
            f->press(Qt::Key_F7);
            f->type(QStringLiteral("CLERK"));
            f->press(Qt::Key_Return);
            QCOMPARE(f->env.messageTexts(), QStringList{QStringLiteral("Confirm deletion")});
            QCOMPARE(w->formMode(), QStringLiteral("Z"));
            QCOMPARE(userRow("CLERK").recordCount(), answer == Messages::Answer::No ? 1 : 0);
        }
    }

    // The owner sees the latest wrong passwords of the user shown, newest first, with the counter each was
    // typed at; those in a row since the user last signed in are marked. Another user's are not shown.
    void showsTheUsersWrongPasswords_data() { TestDatabase::addBackendRows(); }
    void showsTheUsersWrongPasswords()
    {
        QFETCH(Backend, backend);
        const QDateTime at(QDate(2026, 3, 1), QTime(9, 15, 0));
        // Calls startOn rather than start because the failures must be in the tables before the
        // window opens.
        QVERIFY(startOn(backend, [&] {
            f->exec(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FSECTION) VALUES (?, ?)"),
                    {QStringLiteral("CLERK"), QStringLiteral("DESK")});
            SignInFailures::record(f->db(), QStringLiteral("CLERK"), at, QStringLiteral("COUNTER1"));
            // Has no WHERE, so it marks every failure recorded so far. It must stay between the
            // first record and the later two: 09:15 becomes an old failure and 10:15 still counts.
            f->exec(QStringLiteral("UPDATE SIGNINFAIL SET FCLEARED = 'Y'"), {});
            SignInFailures::record(f->db(), QStringLiteral("CLERK"), at.addSecs(3600),
                                   QStringLiteral("COUNTER2"));
            // One minute after the first failure, so if another user's rows were let through, this
            // one would stand between the two expected lines.
            SignInFailures::record(f->db(), QStringLiteral("OTHER"), at.addSecs(60),
                                   QStringLiteral("COUNTER2"));
        }));

        // Joins the four columns of each row with bars, so one comparison covers the contents, the
        // order and the number of rows.
        auto shown = [&] {
            QStringList lines;
            QTreeWidget* list = w->lstfailures();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                lines << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
            }
            return lines;
        };
        // 3600 seconds after 09:15 is 10:15, listed first as the newest. Its last column says Yes
        // because it was not cleared; the cleared one has an empty column.
        const QStringList expected{"01/03/2026|10:15:00|COUNTER2|Yes", "01/03/2026|09:15:00|COUNTER1|"};
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("CLERK"));
        f->press(Qt::Key_Return);
        QCOMPARE(shown(), expected);
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_Escape);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        // Leaving the edit must also empty the list, or the failures would stay on screen with no
        // user shown.
        QCOMPARE(shown(), QStringList());
        // Browsing to the user (the last by name) shows them too.
        w->setFocus();
        f->press(Qt::Key_Down);
        QCOMPARE(w->text(0)->text(), QStringLiteral("CLERK"));
        QCOMPARE(shown(), expected);
    }

    void f1ListsTheUsersWhileEditingOrDeleting()
    {
        QVERIFY(startOn(Backend::Sqlite));
        f->exec(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FSECTION) VALUES (?, ?)"),
                {QStringLiteral("CLERK"), QStringLiteral("DESK")});
        // Takes the place of the lookup list and counts the requests, so F1 opens nothing that
        // would wait for a choice. It has to exist before F1 is pressed.
        LookupStub lookup;
        f->press(Qt::Key_F4);
        f->press(Qt::Key_F1);
        QCOMPARE(lookup.calls(), 0); // no list while adding
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_Escape);

        lookup.choose(QStringLiteral("CLERK"), QStringLiteral("CLERK"));
        f->press(Qt::Key_F5);
        f->press(Qt::Key_F1);
        // The count runs from the start of the test, so 1 also confirms that F1 asked for nothing
        // while adding.
        QCOMPARE(lookup.calls(), 1);
        QCOMPARE(lookup.requests().first().table, QStringLiteral("MASUSER"));
        QCOMPARE(lookup.requests().first().code.expression, QStringLiteral("FUSERNAME"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("CLERK"));
        QCOMPARE(w->text(5)->text(), QStringLiteral("CLERK"));
        // The choice fills in the name only; Enter then reads the user, and the stored section
        // appears.
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(6)->text(), QStringLiteral("DESK"));
    }

    void failedDeleteAndUnencodableName()
    {
        QVERIFY(startOn(Backend::Sqlite));
        f->exec(QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FSECTION) VALUES (?, ?)"),
                {QStringLiteral("CLERK"), QStringLiteral("DESK")});
        // Fails just the statement that deletes the user; for any other, nullopt lets the database
        // carry on as usual.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("DELETE FROM MASUSER")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("locked"));
            return std::nullopt;
        });
        f->press(Qt::Key_F7);
        f->type(QStringLiteral("CLERK"));
        f->press(Qt::Key_Return);
        // Taken out before the next steps so that the rest of the test runs on a working database.
        f->db().setFailureInjector({});
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("Error : %1, locked").arg(DbErrorNumber::GeneralFailure));
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QCOMPARE(w->formMode(), QStringLiteral("Z"));
        QCOMPARE(userRow("CLERK").recordCount(), 1);

        // A name whose password (the name) has no encoded form is refused at the save.
        f->press(Qt::Key_F4);
        // Set directly instead of typed. The name is accepted on Enter, and the refusal comes only
        // with F6, when the password has to be made from it.
        w->text(0)->setText(QString(u'\u0178'));
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("DESK"));
        f->press(Qt::Key_Return);
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.lastMessage(),
                 QStringLiteral("Values of the following field(s) are missing or invalid \rUSER NAME\r"));
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        // The one row is CLERK, left by the failed delete; the refused user added none.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASUSER")).toInt(), 1);
    }

    void failedSaveKeepsTheValues_data() { TestDatabase::addBackendRows(); }
    void failedSaveKeepsTheValues()
    {
        QVERIFY(start());
        addUpToTheTree(QStringLiteral("CLERK"), QStringLiteral("COUNTER"));
        tick(QStringLiteral("N41"));
        // Only the insert into MASUSER fails, so the save gets as far as writing the row before
        // the error comes.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.startsWith(QLatin1String("INSERT INTO MASUSER")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("disk full"));
            return std::nullopt;
        });
        f->press(Qt::Key_F6);
        f->db().setFailureInjector({});
        QVERIFY(f->env.lastMessage().contains(QLatin1String("disk full")));
        // Still adding, with the name and the tick in place, so F6 can be pressed again without
        // typing anything anew.
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("CLERK"));
        QCOMPARE(w->node("N41")->checkState(0), Qt::Checked);
        QCOMPARE(userRow("CLERK").recordCount(), 0);
        // Another workstation adds the name meanwhile: the save refuses it under the lock.
        f->exec(QStringLiteral("INSERT INTO MASUSER (FUSERNAME) VALUES (?)"), {QStringLiteral("CLERK")});
        // The injector is gone by now, so this refusal comes from the name being taken and not
        // from the simulated error.
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.lastMessage(), QStringLiteral("User Name already exists"));
        QCOMPARE(w->formMode(), QStringLiteral("A"));
        // The single row is the one inserted from outside; the save added no second one.
        QCOMPARE(userRow("CLERK").recordCount(), 1);
    }
};

QTEST_MAIN(tst_users)
#include "tst_users.moc"
