// The window "Import . . .": Utilities' last item under the menu rights, driven by keys as a clerk drives
// it: a file named and read, its columns proposed by the headings and changed with a list, the rows
// checked and shown as they will be stored and as refused, values the shop lacks added, the list of
// refused rows previewed, the import asked for, stored or cancelled or refused in words, and the columns
// remembered for the next file of the kind.

#include "ImportShop.h"
#include "PreviewRecorder.h"

#include "IMPORTFILE.h"
#include "ImportProgressDialog.h"
#include "ImportScreens.h"
#include "ImportSettings.h"
#include "mainwindow/MenuPermissions.h"
#include "startup/SettingsFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace ImportShop;

class tst_importwindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<IMPORTFILE> w;

    bool openWindow(Backend backend = Backend::Sqlite)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        registerImportScreens();
        if (!f->showMainWindow())
            return false;
        w = f->open<IMPORTFILE>(QStringLiteral("N4A"));
        return w != nullptr;
    }
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = f->env.file(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return path;
    }
    // The file named in the file box by keys (Alt+F, the path, Enter).
    void name(const QString& path)
    {
        f->press(Qt::Key_F, Qt::AltModifier);
        f->press(Qt::Key_A, Qt::ControlModifier);
        f->type(path);
        f->press(Qt::Key_Return);
    }
    void kind(ImportKind kind)
    {
        f->press(Qt::Key_K, Qt::AltModifier);
        w->kindList()->setCurrentIndex(int(kind));
    }
    int count(const QString& sql) { return f->scalar(sql).toInt(); }
    QStringList column(QTableWidget* grid, int column)
    {
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r)
            values << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return values;
    }

private Q_SLOTS:
    void init() { ImportProgressDialog::setShowAfter(-1); }
    void cleanup()
    {
        w.clear();
        f.reset();
    }

    void menuRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("the administrator") << "ADMIN"
                                           << "" << true;
        QTest::newRow("every Utilities item before it") << "CLERK"
                                                        << "N4*N41*N42*N44*N47*N46*N48*N49*" << false;
        QTest::newRow("given the right") << "CLERK"
                                         << "N4*N4A*" << true;
    }
    void menuRight()
    {
        QFETCH(QString, user);
        QFETCH(QString, permission);
        QFETCH(bool, enabled);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        MenuPermissions::apply(main->menuItems(), user, permission);
        QAction* item = main->menuBar()->actions().at(3)->menu()->findChild<QAction*>(QStringLiteral("N4A"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("I&mport . . ."));
        QCOMPARE(item->isEnabled(), enabled);
    }

    // Discs: the columns proposed by the headings, a refused row shown with its field, value and why, the
    // language the shop lacks added once the clerk ticks the box; the import asked for and stored; the
    // columns chosen kept for the next file of discs.
    void discsImported_data() { TestDatabase::addBackendRows(); }
    void discsImported()
    {
        QFETCH(Backend, backend);
        QVERIFY(openWindow(backend));
        name(file("discs.csv", "Film,Movie Id.,Type,Lang,Shelf No\n"
                               "Sholay,DK00100,DVD,Hindi,R1\n"
                               "Roja,DK00101,D,Tamil,R2\n"
                               "Alien,DK00100,D,EN,R3\n"));
        QCOMPARE(w->columnList(DiscField::Title)->currentText(), QString("Film"));
        QCOMPARE(w->columnList(DiscField::Code)->currentText(), QString("Movie Id."));
        QCOMPARE(w->columnList(DiscField::MediaType)->currentText(), QString("Type"));
        QCOMPARE(w->columnList(DiscField::Language)->currentText(), QString("Lang"));
        QCOMPARE(w->columnList(DiscField::Location)->currentText(), QString("(none)"));
        QCOMPARE(w->summaryText(), QString("Rows: 3, to be imported: 0, refused: 3"));
        QCOMPARE(column(w->refusedGrid(), 0), QStringList({"2", "3", "4"}));
        QCOMPARE(column(w->refusedGrid(), 2), QStringList({"DK00100", "Tamil", "DK00100"}));
        QVERIFY(w->missingText().contains("language: Tamil (code TAMI)"));

        // The location from "Shelf No", chosen with its list; the repeated code fixed in the file.
        w->columnList(DiscField::Location)->setFocus();
        w->columnList(DiscField::Location)
            ->setCurrentIndex(w->columnList(DiscField::Location)->findText("Shelf No"));
        QCOMPARE(w->storedGrid()->rowCount(), 0);
        name(file("discs.csv", "Film,Movie Id.,Type,Lang,Shelf No\n"
                               "Sholay,DK00100,DVD,Hindi,R1\n"
                               "Roja,DK00101,D,Tamil,R2\n"
                               "Alien,DK00102,D,EN,R3\n"));
        QCOMPARE(w->columnList(DiscField::Location)->currentText(), QString("(none)")); // nothing kept yet
        w->columnList(DiscField::Location)
            ->setCurrentIndex(w->columnList(DiscField::Location)->findText("Shelf No"));
        QCOMPARE(w->summaryText(), QString("Rows: 3, to be imported: 2, refused: 1"));
        f->press(Qt::Key_A, Qt::AltModifier); // the missing language added in the same import
        QVERIFY(w->addMissingBox()->isChecked());
        QCOMPARE(w->summaryText(), QString("Rows: 3, to be imported: 3, refused: 0"));
        QCOMPARE(column(w->storedGrid(), 0), QStringList({"DK00100", "DK00101", "DK00102"}));
        QCOMPARE(column(w->storedGrid(), 3), QStringList({"HI", "TAMI", "EN"}));
        QCOMPARE(column(w->storedGrid(), 8), QStringList({"R1", "R2", "R3"}));

        f->env.clearMessages();
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(
            f->env.messageTexts(),
            QStringList(
                {"Import 3 rows into the shop?",
                 "Imported: 3 rows. Their labels: Masters, Barcode Labels, \"Discs of the last import\"."}));
        QCOMPARE(count("SELECT COUNT(*) FROM MASMEDIA WHERE FID = 'I00001'"), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM MASLANG WHERE FLANGCODE = 'TAMI'"), 1);
        // Checked again: every row is in the shop now.
        QCOMPARE(w->summaryText(), QString("Rows: 3, to be imported: 0, refused: 3"));
        // The columns chosen, kept for the next file of discs.
        QCOMPARE(
            ImportSettings::rememberedHeadings(settingsFilePath(), ImportKind::Discs).at(DiscField::Location),
            QString("Shelf No"));
        name(file("more.csv", "Film,Movie Id.,Type,Lang,Shelf No\nGuide,VK00001,VCD,English,R9\n"));
        QCOMPARE(w->columnList(DiscField::Location)->currentText(), QString("Shelf No"));
    }

    // The list of refused rows, previewed (the preview saves and prints it); the import of the rest, or of
    // nothing when the clerk says No.
    void refusedRowsListedAndTheRestImported()
    {
        QVERIFY(openWindow());
        kind(ImportKind::Members);
        name(file("members.csv", "Member Code,Name,Mobile No\n0042,Anil,9876543210\n0043,,\n0044,Bala,98\n"));
        QCOMPARE(w->columnList(MemberField::Mobile)->currentText(), QString("Mobile No"));
        QCOMPARE(w->summaryText(), QString("Rows: 3, to be imported: 2, refused: 1"));
        PreviewRecorder previews;
        f->press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(previews.count(), 1);
        QStringList lines;
        for (const QString& line : previews.lastLines())
            lines << line.trimmed();
        QVERIFY(lines.contains(
            "3  Customer Name                                         is empty: it must be given"));
        QVERIFY(lines.contains("File: " + f->env.file("members.csv")));
        QVERIFY(lines.contains("Rows: 3, to be imported: 2, refused: 1"));

        f->env.clearMessages();
        f->env.answer(Messages::Answer::No);
        f->press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(f->env.messageTexts(),
                 QStringList({"1 row is refused and left out. Import the other 2 rows into the shop?"}));
        QCOMPARE(count("SELECT COUNT(*) FROM MASCUST"), 0);
        f->env.answer(Messages::Answer::Yes);
        f->press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(count("SELECT COUNT(*) FROM MASCUST"), 2);
        QCOMPARE(f->scalar("SELECT FCUSTCODE FROM CONTROL").toString(), QString("44"));
    }

    // Cancel while the rows are stored, or the disk full under them: nothing is stored, and the clerk is
    // told in words.
    void cancelledOrRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "cancel"
                                   << "The import was cancelled: nothing was imported.";
        QTest::newRow("the disk full") << "disk full" << DbError::DiskFullText;
        QTest::newRow("another counter holding the database") << "busy" << DbError::LockTimeoutText;
    }
    void cancelledOrRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QVERIFY(openWindow());
        kind(ImportKind::Members);
        QByteArray content = "Customer Id.,Customer Name\n";
        for (int i = 1; i <= 1200; ++i)
            content += QByteArray::number(1000 + i) + ",Member " + QByteArray::number(i) + "\n";
        name(file("many.csv", content));
        QCOMPARE(w->lastCheck()->recordCount(), 1200);
        QTimer poll;
        if (how == "cancel") {
            // The progress shows at once; Cancel pressed as soon as it shows.
            ImportProgressDialog::setShowAfter(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* dialog = qobject_cast<QProgressDialog*>(top); dialog && dialog->isVisible())
                        dialog->cancel();
                }
            });
            poll.start(0);
        } else {
            const DbError error = how == "busy"
                                      ? DbError(DbErrorNumber::LockTimeout, DbError::LockTimeoutText)
                                      : DbError(DbErrorNumber::DiskFull, DbError::DiskFullText);
            int statements = 0;
            f->db().setFailureInjector([&](const QString& sql) -> std::optional<DbError> {
                if (sql.startsWith(QLatin1String("INSERT INTO MASCUST")) && ++statements == 2)
                    return error;
                return std::nullopt;
            });
        }
        f->env.clearMessages();
        f->env.answer(Messages::Answer::Yes);
        {
            const auto noMoreFailures = qScopeGuard([this] { f->db().setFailureInjector({}); });
            w->importRows();
        }
        QCOMPARE(f->env.lastMessage(), message);
        QCOMPARE(count("SELECT COUNT(*) FROM MASCUST"), 0);
        QCOMPARE(f->scalar("SELECT FCUSTCODE FROM CONTROL").toString(), QString("3"));
    }

    // A file that is not there, or none named: said in words, nothing read.
    void noFile()
    {
        QVERIFY(openWindow());
        name(f->env.file("missing.csv"));
        QCOMPARE(f->env.lastMessage(), "There is no file " + f->env.file("missing.csv"));
        f->env.clearMessages();
        f->press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(f->env.messageTexts(), QStringList({"Name the file to import first."}));
    }
};

QTEST_MAIN(tst_importwindow)
#include "tst_importwindow.moc"
