// The issue window at a counter with a barcode scanner: each disc scanned into the grid adds its line and
// leaves the cursor ready for the next (twenty scans, twenty lines, no other key), the codes it refuses said
// with the window's own messages while the next scan goes on, and what a scan typed into a cell put back.

#include "ConfirmUserStub.h"
#include "IssueShop.h"
#include "ScannerKeys.h"
#include "ScreenFixture.h"

#include "ISSUE.h"
#include "IssueScreens.h"
#include "MemberEdit.h"
#include "SpreadGrid.h"

#include <QLineEdit>

#include <memory>

class tst_issuescan : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<ISSUE> w;
    SpreadGrid* grid = nullptr;

    // A new document for the member, the employee typed, the cursor in the grid's first line.
    bool open(Backend backend, const QString& member = QStringLiteral("0001"))
    {
        f = std::make_unique<ScreenFixture>(backend);
        IssueShop::seed(f->db());
        confirm = std::make_unique<ConfirmUserStub>();
        MemberEdit::setHandler([] {});
        if (!f->showMainWindow())
            return false;
        registerIssueScreens();
        w = f->open<ISSUE>(QStringLiteral("N21"));
        if (!w)
            return false;
        grid = w->grid();
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->type(member);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("E1"));
        f->press(Qt::Key_Return);
        // The scanner's keys go to the window that has the focus.
        return grid->owns(QApplication::focusWidget()) &&
               QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; });
    }
    // Twenty discs D/EN with rent, in the shop.
    QStringList twentyDiscs()
    {
        QStringList codes;
        for (int i = 1; i <= 20; ++i) {
            const QString code = QStringLiteral("DS%1").arg(i, 5, 10, QLatin1Char('0'));
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
                                   "VALUES (?, ?, 'D', 'EN')"),
                    {code, QStringLiteral("Title %1").arg(i)});
            codes << code;
        }
        return codes;
    }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }
    QStringList codesInGrid() const
    {
        QStringList codes;
        for (int row = 1; row <= grid->dataRowCount(); ++row) {
            if (!grid->text(2, row).isEmpty())
                codes << grid->text(2, row);
        }
        return codes;
    }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        f.reset();
        confirm.reset();
        MemberEdit::setHandler({});
    }

    void twentyScansTwentyLines_data() { TestDatabase::addBackendRows(); }
    void twentyScansTwentyLines()
    {
        QFETCH(Backend, backend);
        QVERIFY(open(backend));
        const QStringList codes = twentyDiscs();
        for (int i = 0; i < codes.size(); ++i) {
            ScannerKeys::scan(codes.at(i));
            QCOMPARE(active(), qMakePair(1, i + 2)); // ready for the next scan
        }
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(codesInGrid(), codes);
        QCOMPARE(grid->text(1, 20), QStringLiteral("D"));
        QCOMPARE(grid->text(3, 20), QStringLiteral("Title 20"));
        QCOMPARE(grid->text(5, 20), QStringLiteral("10"));
        confirm->confirmAs(QStringLiteral("ADMIN"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = '0001'")).toInt(),
                 20);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")).toInt(),
                 20);
    }

    // A code that is no disc's, a disc already out, one already on the document, one of a category the
    // member may not borrow: each refused with the window's message, its line empty again, and the next
    // scan goes on into that line.
    void refusals_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        for (Backend backend : TestDatabase::availableBackends()) {
            const char* b = TestDatabase::backendName(backend);
            QTest::addRow("%s, no such disc", b) << backend << "0001"
                                                 << "XX99999"
                                                 << "Invalid Movie Id.";
            QTest::addRow("%s, a member's code", b) << backend << "0001"
                                                    << "0005"
                                                    << "Invalid Movie Id.";
            QTest::addRow("%s, out with a member", b) << backend << "0001"
                                                      << "DK00006"
                                                      << "This Movie is already Issued to customer 0005";
            QTest::addRow("%s, scanned twice", b) << backend << "0001"
                                                  << "DK00001"
                                                  << "Movie Id. already defined";
            QTest::addRow("%s, a category not his", b)
                << backend << "0005"
                << "VK00001"
                << "This Customer is not a member for this Media Category";
            QTest::addRow("%s, no rent", b) << backend << "0001"
                                            << "DK00004"
                                            << "Rent is Not Fixed for This Language Movie!!";
        }
    }
    void refusals()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, member);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QVERIFY(open(backend, member));
        ScannerKeys::scan(QStringLiteral("DK00001"));
        ScannerKeys::scan(code);
        QCOMPARE(f->env.messageTexts(), QStringList{message});
        QCOMPARE(active(), qMakePair(1, 2));
        for (int col = 1; col < ISSUE::DeleteMarkColumn; ++col)
            QCOMPARE(grid->text(col, 2), QString());
        ScannerKeys::scan(QStringLiteral("DK00003"));
        QCOMPARE(codesInGrid(), (QStringList{"DK00001", "DK00003"}));
        QCOMPARE(active(), qMakePair(1, 3));
        QCOMPARE(f->env.messageTexts().size(), 1);
    }

    // A scan is one only in a code cell: in a remark it is typed there as the keys come, its Enter moving
    // on. In a code cell what the scan's characters typed goes and what the clerk typed stays: a category
    // typed first, then the line's category.
    void onlyACodeCellTakesAScan()
    {
        QVERIFY(open(Backend::Sqlite));
        ScannerKeys::scan(QStringLiteral("DK00001"));
        grid->activateCell(7, 1);
        f->type(QStringLiteral("ok "));
        QVERIFY(grid->isEditing());
        ScannerKeys::scan(QStringLiteral("DK00002"));
        QCOMPARE(grid->text(7, 1), QStringLiteral("ok DK00002"));
        QCOMPARE(codesInGrid(), QStringList{"DK00001"});
        QCOMPARE(active(), qMakePair(1, 2)); // on, as a typed remark's Enter goes
        grid->activateCell(1, 2);
        f->type(QStringLiteral("v"));
        ScannerKeys::scan(QStringLiteral("DK00003"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Movie Id."});
        ScannerKeys::scan(QStringLiteral("VK00001"));
        QCOMPARE(codesInGrid(), (QStringList{"DK00001", "VK00001"}));
        QCOMPARE(grid->text(1, 2), QStringLiteral("V"));
    }

    // A disc scanned into the Movie Id. cell of a line whose type the clerk typed lands whole in that line:
    // the cell keeps none of the scan's characters (the shift key a capital comes with among them), no line
    // is added for it, and the document is saved with it.
    void aScanLandsWholeInTheLineItBeganIn_data() { TestDatabase::addBackendRows(); }
    void aScanLandsWholeInTheLineItBeganIn()
    {
        QFETCH(Backend, backend);
        QVERIFY(open(backend));
        ScannerKeys::typeSlowly(QStringLiteral("D"));
        ScannerKeys::slowKey(Qt::Key_Tab);
        QCOMPARE(active(), qMakePair(2, 1));
        ScannerKeys::scan(QStringLiteral("DK00001"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("D"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("DK00001"));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay"));
        QCOMPARE(codesInGrid(), QStringList{"DK00001"});
        QCOMPARE(active(), qMakePair(1, 2));
        confirm->confirmAs(QStringLiteral("ADMIN"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = '0001'")).toInt(),
                 1);
    }

    // Typed by hand at a person's pace, a code and Enter act as they always have: the cursor moves on in
    // the line, no line is added by the Enter.
    void typedByHandAsBefore()
    {
        QVERIFY(open(Backend::Sqlite));
        ScannerKeys::typeSlowly(QStringLiteral("D"));
        ScannerKeys::slowKey(Qt::Key_Tab);
        ScannerKeys::typeSlowly(QStringLiteral("DK00001"));
        ScannerKeys::slowKey(Qt::Key_Return);
        QCOMPARE(active(), qMakePair(3, 1));
        QCOMPARE(grid->text(3, 1), QStringLiteral("Sholay"));
        QCOMPARE(grid->dataRowCount(), 1);
    }
};

QTEST_MAIN(tst_issuescan)
#include "tst_issuescan.moc"
