// The home-delivery members list and its window on both backends.

#include "MemberFixture.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "homedelivery/HOMEDELLIST.h"
#include "homedelivery/HomeDeliveryMembersReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace MemberFixture;

// Checks the list of members who had home deliveries in a date range, first as report text and
// then through its window, on each available database backend. Each test calls start(), which
// builds a fixture and opens the window, and then rows(), which fills the tables; report() or a
// key press then produces the text. The expected numbers follow from the data in rows(), so a
// change there shifts the golden file, the page count and the counts in filters_data() together.
class tst_homedellist : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Does not own the window; a QPointer turns null when its object is destroyed, so nothing
    // dangles once the fixture has gone.
    QPointer<HOMEDELLIST> w;

    // Has to succeed before any other helper runs, since f is null until then. The master data
    // goes in before the main window is shown, and the tested window opens last.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<HOMEDELLIST>(QStringLiteral("N3C"),
                                 [](QWidget* parent) { return new HOMEDELLIST(parent); });
        return w != nullptr;
    }

    void address(const QString& code, const QVariantList& lines, const QVariantList& phones)
    {
        // The values bind by position: four address lines, three phone numbers, then the code,
        // eight in all. Both lists must keep those lengths.
        f->exec(
            QStringLiteral("UPDATE MASCUST SET FADDR1 = ?, FADDR2 = ?, FADDR3 = ?, FADDR4 = ?, FPHONER = ?, "
                           "FPHONEO = ?, FMOBILE = ? WHERE FCUSTCODE = ?"),
            QVariantList(lines) << phones << code);
    }

    // 0001: two home deliveries and one counter issue, address lines 1 to 3 and a null line 4, all phones.
    // 0002: only counter issues. 0003: a null employee, the 60-character address and a mobile number only.
    // 0004: a home delivery of category V only. 26 more members of one line each, so page 2 begins.
    void rows()
    {
        // 0001 has two deliveries in the range but counts as one member. The full count is
        // therefore 29: 0001, 0003, 0004 and the 26 members of the loop.
        issue(*f, "1", "0001", "D", "D0001", "E1", day(2));
        issue(*f, "2", "0001", "D", "D0002", "E2", day(3));
        issue(*f, "3", "0001", "D", "D0004", "D", day(3));
        issue(*f, "4", "0002", "D", "D0001", "D", day(3));
        issue(*f, "5", "0003", "D", "D0002", QString(), day(10));
        // Makes the column NULL on either backend, whatever issue() stored for the null string.
        // 0003 must still be listed.
        f->exec(QStringLiteral("UPDATE CIRCULATE SET FEMPCODE = NULL WHERE FDOCNO = '5'"));
        // With the next line this puts 0004 under "All" and V but not under D: its only D issue
        // falls on the 11th, a day after the range ends.
        issue(*f, "6", "0004", "V", "V0003", "E1", day(1));
        issue(*f, "7", "0004", "D", "D0001", "E1", day(11)); // after the range
        address("0001", {"Flat 4, Sea View", "Carter Road", "Bandra (W)", QVariant()},
                {"022-2600", "022-2700", "98200 00001"});
        // 19 + 1 + 19 + 1 + 15 + 1 + 4 = 60 characters. The cut below leaves out the blank at
        // position 40, so the two stored lines hold 39 and 20 characters.
        const QString sixty = QStringLiteral("aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb ccccccccccccccc dddd");
        address("0003", {sixty.left(39), sixty.mid(40), QVariant(), QVariant()},
                {QVariant(), QVariant(), "98200 00003"});
        for (int i = 0; i < 26; ++i) {
            const QString code = QStringLiteral("05%1").arg(i, 2, 10, QLatin1Char('0'));
            insert(*f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {code, QStringLiteral("One line %1").arg(i)});
            issue(*f, QStringLiteral("%1").arg(100 + i), code, "D", "D0001", "E2", day(5));
        }
    }

    QByteArray report(const QString& category, const QString& from = QStringLiteral("0"),
                      const QString& to = QStringLiteral("ZZZZZZZZ"))
    {
        const QString path = f->env.file(QStringLiteral("rep.prn"));
        // Without this, a run that wrote nothing would hand back the text of the run before.
        QFile::remove(path);
        // Any category but "All" gets the description "DVD", V included. That does no harm to
        // filters(), which only counts member lines.
        HomeDeliveryMembersReport(f->db(),
                                  {march(1, 10), from, to, category,
                                   category == QLatin1String("All") ? category : QStringLiteral("DVD")})
            .write(path);
        return readAll(path);
    }

    // Counts a member once: only the first line of a member has a serial number and a four-digit
    // code, while the lines below it carry just the rest of the address and the phones.
    static int members(const QByteArray& text) { return countLines(text, QStringLiteral("^\\d+ +\\d{4}  ")); }

private Q_SLOTS:
    // Assigning a new fixture in start() would build it before the old one is destroyed; the reset
    // here makes sure that two never exist at once.
    void cleanup() { f.reset(); }

    void goldenReport_data() { TestDatabase::addBackendRows(); }
    void goldenReport()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QByteArray produced;
        // The lambda also keeps the text it returns, so the checks below read the same bytes that
        // were compared with the golden file.
        QVERIFY(sameAsGoldenWhereverMoved(
            *f,
            [&] {
                produced = report(QStringLiteral("All"));
                return produced;
            },
            QStringLiteral("homedellist.golden")));
        const QStringList lines = QString::fromUtf8(produced).split(QStringLiteral("\r\n"));
        // contains() compares whole lines, so this also fixes the indent and the absence of
        // trailing blanks.
        QVERIFY(lines.contains(ReportText::blanks(43) + "Home Delivery Customers List [All]"));
        QVERIFY(lines.contains(ReportText::blanks(46) + "from 01/03/2024 to 10/03/2024"));
        QCOMPARE(members(produced), 29);
        // 0001: its three address lines beside its three numbers.
        const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^1 +0001 .*")));
        // Searching a QStringList by expression needs a match of the whole line, hence the ".*" in
        // the pattern. A miss gives -1 and has to stop here, before at() is called with it.
        QVERIFY(first > 0);
        QVERIFY(
            lines.at(first).mid(43).startsWith(QStringLiteral("Flat 4, Sea View Carter Road Bandra (W)")));
        // The 8 characters of the number and 32 blanks fill the last 40 columns of the line.
        QVERIFY(lines.at(first).endsWith(QStringLiteral("022-2600") + ReportText::blanks(32)));
        QCOMPARE(lines.at(first + 1).trimmed(), QStringLiteral("022-2700"));
        QCOMPARE(lines.at(first + 2).trimmed(), QStringLiteral("98200 00001"));
        QCOMPARE(lines.at(first + 3), QString());
        // 0003: characters 1-39 of the address, then 41-60 beside the (empty) office phone, then the mobile.
        const qsizetype third = lines.indexOf(QRegularExpression(QStringLiteral("^\\d+ +0003 .*")));
        QCOMPARE(lines.at(third).mid(43, 50).trimmed(),
                 QStringLiteral("aaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb"));
        QCOMPARE(lines.at(third + 1).trimmed(), QStringLiteral("ccccccccccccccc dddd"));
        QCOMPARE(lines.at(third + 2).trimmed(), QStringLiteral("98200 00003"));
        for (qsizetype i = third; i < third + 3; ++i)
            QCOMPARE(lines.at(i).size(), 135);
        QCOMPARE(lines.filter(QStringLiteral("Page No:")).size(), 2);
    }

    void filters_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("members");
        for (const Backend backend : TestDatabase::availableBackends()) {
            const QByteArray b(TestDatabase::backendName(backend));
            QTest::newRow(b + " all") << backend << "All"
                                      << "0"
                                      << "ZZZZZZZZ" << 29;
            QTest::newRow(b + " category V") << backend << "V"
                                             << "0"
                                             << "ZZZZZZZZ" << 1;
            // One less than "All", because 0004 drops out.
            QTest::newRow(b + " category D") << backend << "D"
                                             << "0"
                                             << "ZZZZZZZZ" << 28;
            QTest::newRow(b + " range") << backend << "All"
                                        << "0001"
                                        << "0003" << 2;
            // Taken as plain text, the lower bound sorts after every code in the data, which are
            // all digits, so the range is empty.
            QTest::newRow(b + " hostile") << backend << "All"
                                          << "x' OR '1'='1"
                                          << "ZZZZZZZZ" << 0;
            QTest::newRow(b + " quote") << backend << "O'BRIEN"
                                        << "0"
                                        << "ZZZZZZZZ" << 0;
        }
    }
    void filters()
    {
        QFETCH(Backend, backend);
        QFETCH(QString, category);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, members);
        QVERIFY(start(backend));
        rows();
        // The fetched number hides the method of the same name, hence "this->".
        QCOMPARE(this->members(report(category, from, to)), members);
    }

    // The window: "All" chosen at every activation, the empty message, "All" without any category.
    void window_data() { TestDatabase::addBackendRows(); }
    void window()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        // "All" and the two categories in MASCAT; the end of the test empties that table and finds
        // one entry left.
        QCOMPARE(w->cmb(0)->count(), 3);
        w->cmb(0)->setCurrentIndex(2);
        w->activated();
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("10/03/2024"));
        // The box needs the focus, because it is leaving it with Return that fills the upper
        // bound.
        w->text(0)->setFocus();
        QTest::keyClicks(w->text(0), QStringLiteral("0"));
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(members(previews.lastContent()), 29);
        // No issue is dated in 2020. The preview count must stay at 1, and the single message
        // shows that the earlier run gave none.
        w->mskdt(0)->setMaskedText(QStringLiteral("01/01/2020"));
        w->mskdt(1)->setMaskedText(QStringLiteral("01/01/2020"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(f->env.messages().size(), 1);
        QCOMPARE(f->env.messages().last().text, QStringLiteral("No Records Found"));
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        f->exec(QStringLiteral("DELETE FROM MASCAT"));
        w->activated();
        QCOMPARE(w->cmb(0)->count(), 1);
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(tst_homedellist)
#include "tst_homedellist.moc"
