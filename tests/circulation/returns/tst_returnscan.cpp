// The return window at a counter with a barcode scanner: a disc's code scanned (or typed) into the member
// box loads the member who has that disc out with its line ticked, each next disc of his scanned into the
// grid ticks its line, twenty back on one receipt with no key but the scans and F6; a member's code loads
// him as it always has.

#include "ConfirmUserStub.h"
#include "ScannerKeys.h"
#include "ScreenFixture.h"

#include "RETURN1.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "SqlValue.h"

#include <QLineEdit>

#include <memory>

class tst_returnscan : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<ConfirmUserStub> confirm;
    QPointer<RETURN1> w;
    SpreadGrid* grid = nullptr;
    QStringList ashasDiscs; // twenty, out with 0001 since three days; one more, DX00001, out with 0002

    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        const QDate today =
            SqlValue::toDateTime(f->scalar(QStringLiteral("SELECT ") + f->db().dialect().serverNow())).date();
        f->env.setNow(QDateTime(today, QTime(10, 30)));
        f->exec(QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'ASHA'), "
                               "('0002', 'RAVI')"));
        const auto lend = [&](const QString& code, const QString& member, const QString& doc) {
            f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME, FTAKEN) "
                                   "VALUES ('D', ?, ?, ?)"),
                    {code, QStringLiteral("TITLE ") + code, member});
            f->exec(QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FRENT, FEMPCODE) VALUES (?, ?, 'D', ?, ?, 10, 'D')"),
                    {doc, member, code, QDateTime(today.addDays(-3), QTime(18, 0))});
        };
        ashasDiscs.clear();
        for (int i = 1; i <= 20; ++i) {
            ashasDiscs << QStringLiteral("DS%1").arg(i, 5, 10, QLatin1Char('0'));
            lend(ashasDiscs.last(), QStringLiteral("0001"),
                 i <= 10 ? QStringLiteral("00007") : QStringLiteral("00008"));
        }
        lend(QStringLiteral("DX00001"), QStringLiteral("0002"), QStringLiteral("00009"));
        confirm = std::make_unique<ConfirmUserStub>();
        if (!f->showMainWindow())
            return false;
        registerReturnScreens();
        w = f->open<RETURN1>(QStringLiteral("N22"));
        if (!w)
            return false;
        grid = w->grid();
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return); // the date as proposed
        f->press(Qt::Key_Return); // no movie id: on to the member
        return QApplication::focusWidget() == w->text(0) &&
               QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; });
    }
    QStringList ticked() const
    {
        QStringList codes;
        for (int row = 1; row <= grid->dataRowCount(); ++row) {
            if (grid->isChecked(RETURN1::ReturningColumn, row))
                codes << grid->text(RETURN1::MediaCodeColumn, row);
        }
        return codes;
    }
    int rowOf(const QString& code) const
    {
        for (int row = 1; row <= grid->dataRowCount(); ++row) {
            if (grid->text(RETURN1::MediaCodeColumn, row) == code)
                return row;
        }
        return 0;
    }
    QPair<int, int> active() const { return {grid->activeCol(), grid->activeRow()}; }

private Q_SLOTS:
    void cleanup()
    {
        w.clear();
        f.reset();
        confirm.reset();
    }

    void twentyBackOnOneReceipt_data() { TestDatabase::addBackendRows(); }
    void twentyBackOnOneReceipt()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        ScannerKeys::scan(ashasDiscs.at(6));
        QCOMPARE(w->text(0)->text(), QStringLiteral("0001"));
        QCOMPARE(w->text(1)->text(), QStringLiteral("ASHA"));
        QCOMPARE(grid->dataRowCount(), 20);
        QCOMPARE(ticked(), QStringList{ashasDiscs.at(6)});
        QCOMPARE(active(), qMakePair(int(RETURN1::ReturningColumn), rowOf(ashasDiscs.at(6))));
        for (const QString& code : ashasDiscs) {
            if (code == ashasDiscs.at(6))
                continue;
            ScannerKeys::scan(code);
            QCOMPARE(active(), qMakePair(int(RETURN1::ReturningColumn), rowOf(code)));
        }
        QCOMPARE(ticked().size(), 20);
        QCOMPARE(f->env.messageTexts(), QStringList());
        confirm->confirmAs(QStringLiteral("ADMIN"));
        f->press(Qt::Key_F6);
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = '0001' AND "
                                          "FDOR IS NOT NULL"))
                     .toInt(),
                 20);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FCUSTCODE = '0001' AND "
                                          "FENTMODE = 'D'"))
                     .toInt(),
                 20);
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN = '0001'")).toInt(), 0);
    }

    // A member's code loads him as before, nothing ticked; a disc's code typed by hand loads its holder as
    // a scanned one does.
    void memberCodeAsBeforeAndTypedDisc()
    {
        QVERIFY(start(Backend::Sqlite));
        ScannerKeys::scan(QStringLiteral("0001"));
        QCOMPARE(grid->dataRowCount(), 20);
        QCOMPARE(ticked(), QStringList());
        QCOMPARE(active(), qMakePair(int(RETURN1::ReturningColumn), 1));
        f->press(Qt::Key_F11); // cancel, confirmed
        f->press(Qt::Key_F4);
        f->press(Qt::Key_Return);
        f->press(Qt::Key_Return);
        f->type(QStringLiteral("dx00001"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0002"));
        QCOMPARE(ticked(), QStringList{"DX00001"});
    }

    // A disc of the shop that is on the shelf, scanned or typed into the member box: the refusal names the
    // disc and says it is not out, the box keeps the code and the focus.
    void aDiscOnTheShelfIsToldAsNotOut_data() { TestDatabase::addBackendRows(); }
    void aDiscOnTheShelfIsToldAsNotOut()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral("INSERT INTO MASMEDIA (FMEDIATYPE, FMEDIACODE, FMEDIANAME) "
                               "VALUES ('D', 'DS00099', 'MADHUMATI')"));
        const QString notOut = QStringLiteral("Movie Id. DS00099 (MADHUMATI) is not out with any customer");
        ScannerKeys::scan(QStringLiteral("DS00099"));
        QCOMPARE(f->env.messageTexts(), QStringList{notOut});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(w->text(0)->text(), QStringLiteral("DS00099"));
        QCOMPARE(w->text(1)->text(), QString());
        w->text(0)->clear();
        f->type(QStringLiteral("ds00099"));
        f->press(Qt::Key_Return);
        QCOMPARE(f->env.messageTexts(), (QStringList{notOut, notOut}));
        QCOMPARE(ticked(), QStringList());
    }

    // A disc that is not among the member's lines is refused with the window's message and ticks nothing; a
    // code neither a member's nor a disc's out is an invalid member, as before; the next scan goes on.
    void refusals()
    {
        QVERIFY(start(Backend::Sqlite));
        ScannerKeys::scan(QStringLiteral("DS99999"));
        QCOMPARE(f->env.messageTexts(), QStringList{"Invalid Customer Id."});
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        w->text(0)->clear();
        ScannerKeys::scan(ashasDiscs.first());
        ScannerKeys::scan(QStringLiteral("DX00001"));
        ScannerKeys::scan(QStringLiteral("ZZ12345"));
        QCOMPARE(f->env.messageTexts(),
                 (QStringList{"Invalid Customer Id.", "Invalid Movie Id.", "Invalid Movie Id."}));
        ScannerKeys::scan(ashasDiscs.last());
        QCOMPARE(ticked(), (QStringList{ashasDiscs.first(), ashasDiscs.last()}));
        // Scanned again, a ticked line stays ticked.
        ScannerKeys::scan(ashasDiscs.last());
        QCOMPARE(ticked().size(), 2);
    }
};

QTEST_MAIN(tst_returnscan)
#include "tst_returnscan.moc"
