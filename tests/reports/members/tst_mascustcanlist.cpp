// The registrations and cancellations list and its window on both backends.

#include "MemberFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "registrations/MASCUSTCANLIST.h"
#include "registrations/RegistrationsReport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace MemberFixture;
using Mode = RegistrationsReport::Mode;

// Checks the list of members who registered or cancelled in a date range, grouped by profession,
// as report text and through its window. Each test builds a fixture with start() and fills the
// tables with rows(); modes() then calls the report class directly, while window() reaches it
// through the boxes and keys. The members in rows() are chosen so that the three modes give three
// different counts, 51, 52 and 53, and so that the second profession opens page 2.
class tst_mascustcanlist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<MASCUSTCANLIST> w;

    // Returns false when the main window or the tested window does not come up. Callers wrap it in
    // QVERIFY, since rows() and report() rely on the fixture made here.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<MASCUSTCANLIST>(QStringLiteral("N3A"),
                                    [](QWidget* parent) { return new MASCUSTCANLIST(parent); });
        return w != nullptr;
    }

    // Profession "ED" with 50 cancelled members (deposits 1500.00, 250.50 and null), "IT" with one, which
    // begins page 2; a member without profession and one whose profession is not in MASPROF; one member
    // of "ED" cancelled after the range and one never cancelled.
    void rows()
    {
        insert(*f, "MASPROF", {"FPROFCODE", "FPROFDESC"}, {"ED", "Education"});
        insert(*f, "MASPROF", {"FPROFCODE", "FPROFDESC"}, {"IT", "Software"});
        // The two dates are registration and cancellation, in that order. The deposits of the
        // members that the cancellation list shows add up to 1500.00 + 250.50 + 10 = 1760.5, the
        // total goldenReport() looks for.
        member(*f, {"0001", "Asha Rao", "ED", money("1500.00"), day(2), day(5), "Moved to Nashik"});
        // A name of 25 characters and a reason of 60 put long texts into the report's columns; the
        // golden file holds how they come out.
        member(*f, {"0002", "Twenty-five characters ab", "ED", money("250.50"), day(3), day(6),
                    QString(60, u'r')});
        // Without a registration date 0003 is found by its cancellation alone: it is in the
        // cancelled list and in "all", but not among the new members.
        member(*f, {"0003", "Null deposit", "ED", QVariant(), QVariant(), day(7), QVariant()});
        // Codes 0100 to 0146. With 0001 to 0003 they make the 50 cancelled members of "ED"; fewer
        // or more would move the page break.
        for (int i = 0; i < 47; ++i)
            member(*f, {QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Member %1").arg(i), "ED", QVariant(), day(4), day(8), "x"});
        member(*f, {"0200", "O'BRIEN", "IT", money("10"), day(1), day(10), "Abroad"});
        member(*f, {"0300", "No profession", QVariant(), money("5"), day(2), day(5), "z"});
        member(*f, {"0301", "Unknown profession", "QQ", money("5"), day(2), day(5), "z"});
        // Registered on the 2nd but cancelled on the 20th, so it counts as a new member and not as
        // a cancelled one in the range from the 1st to the 10th.
        member(*f, {"0302", "Cancelled later", "ED", money("5"), day(2), day(20), "z"});
        member(*f, {"0303", "Still a member", "IT", money("5"), day(9), QVariant(), QVariant()});
    }

    // The tests here leave newTitle at false; the other title is checked through the window.
    QByteArray report(Mode mode, const QString& from, const QString& to, bool newTitle = false)
    {
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        // Removes the earlier report so that its text cannot be read as the result of this run.
        QFile::remove(path);
        RegistrationsReport(f->db(), {march(1, 10), from, to, mode, newTitle}).write(path);
        return readAll(path);
    }

    static int details(const QByteArray& text)
    {
        // Up to three leading blanks allow for a right-aligned serial number. The total line
        // starts with 43 blanks and is not counted.
        return countLines(text, QStringLiteral("^ {0,3}\\d+  \\S"));
    }

private Q_SLOTS:
    void cleanup() { f.reset(); }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QByteArray produced;
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                // "0" to "ZZZZZZZ" spans both profession codes, so the whole list is compared.
                produced = report(Mode::Cancellations, "0", "ZZZZZZZ");
                return produced;
            },
            QStringLiteral("mascustcanlist.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(ReportText::blanks(29) + "Datewise Membership Cancelled List"));
        QVERIFY(lines.contains(ReportText::blanks(32) + "from 01/03/2024 to 10/03/2024"));
        QCOMPARE(lines.filter(QStringLiteral("Page No:")).size(), 2);
        // The form feed (character 12) stands directly after the closing rule, on the same line,
        // so it is part of the string searched for.
        const qsizetype pageBreak = lines.indexOf(ReportText::rule(92) + QChar(12));
        QVERIFY(pageBreak > 0);
        // Page 2: the page head, then an empty line and the new profession's group line.
        const qsizetype group = lines.indexOf(QStringLiteral("IT - Software"));
        QCOMPARE(lines.at(group - 1), QString());
        QCOMPARE(lines.at(group - 2), ReportText::rule(92, u'-'));
        // The order matters: the group line has to come after the break, not at the foot of page
        // 1.
        QVERIFY(group > pageBreak);
        // The deposit total in columns 38-49.
        QVERIFY(lines.contains(ReportText::blanks(43) + "1760.5" + ReportText::blanks(76)));
    }

    // Which members each mode and range lists; hostile texts are searched literally.
    void modes_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("rows");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            // 50 of "ED" and 0200 of "IT".
            QTest::newRow(b + " cancelled") << backend << int(Mode::Cancellations) << "0"
                                            << "ZZZZZZZ" << 51;
            // The two "ED" members 0001 and 0002, the 47 of the loop, then 0200, 0302 and 0303: 2
            // + 47 + 3 = 52.
            QTest::newRow(b + " new") << backend << int(Mode::NewMembers) << "0"
                                      << "ZZZZZZZ" << 52;
            // A member qualifies by either date and is listed once: the 51 cancelled ones plus
            // 0302 and 0303.
            QTest::newRow(b + " all") << backend << int(Mode::All) << "0"
                                      << "ZZZZZZZ" << 53;
            // 0200, which cancelled, and 0303, which only registered.
            QTest::newRow(b + " one profession") << backend << int(Mode::All) << "IT"
                                                 << "IT" << 2;
            QTest::newRow(b + " lower case") << backend << int(Mode::All) << "it"
                                             << "it" << 2;
            QTest::newRow(b + " hostile") << backend << int(Mode::All) << "x' OR '1'='1"
                                          << "ZZZZZZZ" << 0;
            QTest::newRow(b + " quote") << backend << int(Mode::All) << "O'BRIEN"
                                        << "O'BRIEN" << 0;
        }
    }
    void modes()
    {
        QFETCH(Backend, backend);
        QFETCH(int, mode);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, rows);
        QVERIFY(start(backend));
        // The fetched row count hides the method of the same name. The mode travels through the
        // data table as an int and is cast back below.
        this->rows();
        const QByteArray produced = report(Mode(mode), from, to);
        QCOMPARE(details(produced), rows);
        // Both members have dates inside the range, so it is their missing or unknown profession
        // that keeps them out.
        QVERIFY(!produced.contains("No profession"));
        QVERIFY(!produced.contains("Unknown profession"));
    }

    // The window: the profession range default, the titles chosen by the boxes, the empty message.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("10/03/2024"));
        // Return acts on the box that has the focus, so the focus is set before each entry.
        w->text(0)->setFocus();
        QTest::keyClicks(w->text(0), QStringLiteral("ed"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("ED"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ED"));
        w->text(0)->setFocus();
        // setText() replaces the "ED" still in the box, where typed keys would be added to it. The
        // upper bound also holds "ED" by now and must be overwritten.
        w->text(0)->setText(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(ReportText::blanks(29) + "Datewise Membership Cancelled List"));
        // With both boxes checked the window lists the "all" mode, 53 members, under the
        // registration title.
        w->chk(0)->setChecked(true);
        w->chk(1)->setChecked(true);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 2);
        QVERIFY(previews.lastLines().contains(ReportText::blanks(31) + "Datewise New Registration List"));
        QCOMPARE(details(previews.lastContent()), 53);
        w->chk(1)->setChecked(false);
        w->mskdt(0)->setMaskedText(QStringLiteral("01/01/2020"));
        w->mskdt(1)->setMaskedText(QStringLiteral("02/01/2020"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        // Still 2: an empty result opens no preview and gives one message instead.
        QCOMPARE(previews.count(), 2);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(f->env.messages().last().text, QStringLiteral("No details found for the given Range"));
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
    }
};

QTEST_MAIN(tst_mascustcanlist)
#include "tst_mascustcanlist.moc"
