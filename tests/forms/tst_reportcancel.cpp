// A report cancelled from its progress dialog, on every backend: the statement ends, and the window is
// left as it was before Preview.

#include "LongStatements.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"
#include "ServerSessions.h"

#include "ReportForm.h"
#include "mainwindow/CommandDispatch.h"
#include "printing/ReportFile.h"
#include "printing/ReportProgress.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace
{

using LongStatements::CountTo;
using LongStatements::CountToSorted;

// Enough rows to be read for some seconds (the server makes them all before it hands over the first).
constexpr int AmongTheRows = 3000000;

// A report window whose report is one line for each row of its statement.
class CountingReport : public ReportForm
{
public:
    explicit CountingReport(QWidget* parent)
        : ReportForm(QStringLiteral("TESTCOUNT"), QStringLiteral("Count . . ."), parent)
    {
        addDateRange();
    }

    QString sql = CountTo;
    int upTo = 3;

protected:
    void SetFieldLists() override
    {
        RequiredFields = QStringLiteral("M0,M1");
        RequiredCount = 2;
        FocusOrder = QStringLiteral("M0,M1");
        FocusCount = 2;
    }
    void Gen_Report_Data() override
    {
        runReport([this](const QString& path) {
            ReportFile file(path, ReportFile::Durability::WorkingCopy);
            RowStream rows = DbConnection->stream(sql, {upTo});
            while (rows.next())
                file.writeLine(rows.text(0));
            file.commit();
            return true;
        });
    }
};

// Presses Cancel on the progress dialog once it has shown more than the given number of rows read,
// remembering the texts it showed.
class CancelPresser
{
public:
    explicit CancelPresser(qint64 afterRows)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, afterRows] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->wasCanceled())
                return;
            labels << dialog->labelText();
            if (dialog->labelText().section(QLatin1Char(' '), -1).remove(QLatin1Char(',')).toLongLong() >=
                afterRows)
                dialog->cancel();
        });
        m_timer.start();
    }
    QStringList labels;

private:
    QTimer m_timer;
};

QStringList reportFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("REP*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class tst_reportcancel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<CountingReport> w;

    void preview()
    {
        QString word = QStringLiteral("preview");
        DispatchCommand(word);
    }

private Q_SLOTS:
    void init() { ReportProgress::setShowAfter(100); }
    void cleanup()
    {
        ReportProgress::setShowAfter(-1);
        f.reset();
    }

    // Enter, pressed out of habit while the dialog shows, lets the report go on; Esc and the button stop it.
    void onlyEscapeOrTheButtonCancel_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the button
        QTest::addColumn<bool>("cancels");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Cancel button") << 0 << true;
    }
    void onlyEscapeOrTheButtonCancel()
    {
        QFETCH(int, key);
        QFETCH(bool, cancels);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        QVERIFY(f->showMainWindow());
        ReportProgress::setShowAfter(0);
        ReportProgress progress(&f->db());
        QVERIFY(progress.keepGoing(1));
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QWidget* focused = dialog->focusWidget();
        QVERIFY(qobject_cast<QPushButton*>(focused));
        if (key == 0)
            static_cast<QPushButton*>(focused)->click();
        else
            QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(dialog->wasCanceled(), cancels);
    }

    void cancelLeavesNoFileLockOrTransaction_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("sorted");
        for (Backend backend : TestDatabase::availableBackends()) {
            QTest::addRow("%s before the first row", TestDatabase::backendName(backend)) << backend << true;
            QTest::addRow("%s among the rows", TestDatabase::backendName(backend)) << backend << false;
        }
    }
    void cancelLeavesNoFileLockOrTransaction()
    {
        QFETCH(Backend, backend);
        QFETCH(bool, sorted);
        f = std::make_unique<ScreenFixture>(backend);
        QVERIFY(f->showMainWindow());
        w = f->open<CountingReport>(QStringLiteral("TSTC"),
                                    [](QWidget* parent) { return new CountingReport(parent); });
        QVERIFY(w);
        PreviewRecorder previews;
        w->sql = sorted ? CountToSorted : CountTo;
        w->upTo = sorted ? 50000000 : AmongTheRows;
        {
            CancelPresser cancel(sorted ? 0 : 1000);
            preview();
            QVERIFY(!cancel.labels.isEmpty());
            QVERIFY(cancel.labels.constFirst().startsWith(QStringLiteral("Preparing report . . .")));
        }
        QVERIFY(previews.isEmpty());
        QCOMPARE(f->env.messageTexts(), QStringList());
        QCOMPARE(reportFiles(f->env.folder()), QStringList());
        QVERIFY(!w->reportWritten());
        QCOMPARE(w->reportFile(), QString());
        QVERIFY(!f->db().inTransaction());
        QVERIFY(!QApplication::activeModalWidget());
        if (backend == Backend::Postgres) {
            QCOMPARE(ServerSessions::othersActive(f->db()), 0);
        }

        // The window works as before; its number, given back with the file once the preview closed, is
        // given back again by a cancelled run, and taken again by the next.
        w->sql = CountTo;
        w->upTo = 3;
        preview();
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.lastLines(), QStringList({"1", "2", "3"}));
        QVERIFY(previews.lastFile().endsWith(QStringLiteral("REP001.Prn")));
        QCOMPARE(w->reportFile(), QString());
        QCOMPARE(reportFiles(f->env.folder()), QStringList());
        w->sql = CountTo;
        w->upTo = AmongTheRows;
        {
            CancelPresser cancel(1000);
            preview();
        }
        QCOMPARE(previews.count(), 1);
        QCOMPARE(w->reportFile(), QString());
        QCOMPARE(reportFiles(f->env.folder()), QStringList());
        QCOMPARE(f->env.messageTexts(), QStringList());
        w->upTo = 3;
        preview();
        QCOMPARE(previews.count(), 2);
        QCOMPARE(previews.lastFile(), previews.previews().at(0).file);
    }
};

QTEST_MAIN(tst_reportcancel)
#include "tst_reportcancel.moc"
