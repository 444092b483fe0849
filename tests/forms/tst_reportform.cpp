/*
 * Drives a report window by keyboard and preview command over a SQLite database, and checks what a
 * user would notice: box contents, focus, status hints, messages, previews and files. Each test
 * begins with start(), which builds the fixture, adds one category and opens the window kept in w.
 * The test then sets the window's public members, such as its lines, required fields or export
 * path, to shape the next run. Local stubs answer the pick-list and record the previews. cleanup()
 * drops the fixture after every test or data row, so no state passes from one to the next.
 */
#include "LookupStub.h"
#include "PreviewRecorder.h"
#include "ScreenFixture.h"
#include "TestReportWindow.h"

#include "DateBox.h"
#include "MediaCodeRange.h"
#include "fields/CodedComboItem.h"
#include "mainwindow/CommandDispatch.h"

#include <QLineEdit>

// The test window with a bounded range of names in text(4) and text(5) whose pick-list offers the discs
// of the category typed into text(0).
class NamesWindow : public TestReportWindow
{
public:
    // The range object gets a reference to this window and a filter that captures it. As a member
    // of the derived class it is destroyed before the base part of the window, so neither outlives
    // what it refers to.
    explicit NamesWindow(QWidget* parent) : TestReportWindow(parent)
    {
        MediaCodeRange::Options options;
        options.fromIndex = 4;
        options.toIndex = 5;
        options.label = QStringLiteral("Names");
        options.fromToolTip = QStringLiteral("From Name");
        options.toToolTip = QStringLiteral("To Name");
        options.rangeStart = QStringLiteral("0000");
        options.rangeEnd = QStringLiteral("ZZZZ");
        options.upperCase = false;
        options.receivesName = true;
        // Run at lookup time, not here, so it picks up whatever text(0) holds when F1 is pressed.
        // The text travels as a bound parameter, which lets a category with an apostrophe through
        // unchanged.
        options.lookupFilter = [this] {
            return SqlCondition{QStringLiteral("FMEDIATYPE = ?"), {text(0)->text()}};
        };
        names = std::make_unique<MediaCodeRange>(*this, options);
        // T4 and T5 have to be named here for the Enter and Up walk to reach the two boxes of the
        // added range; they follow T3, the last box of the range before them.
        order = QStringLiteral("M0,M1,C0,T0,T1,T2,T3,T4,T5,H0");
    }
    std::unique_ptr<MediaCodeRange> names;
};

class tst_reportform : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Becomes null by itself when the window is destroyed, which exportToOwnFile() waits for after
    // closing it.
    QPointer<TestReportWindow> w;

    static QWidget* factory(QWidget* parent) { return new TestReportWindow(parent); }

    // Returns a bool because QVERIFY only leaves the function it stands in: callers write
    // QVERIFY(start()), so a failed start ends the test before w is used.
    bool start()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        // Inserted before the window opens so that its category list has something to read;
        // comboKeys() needs a second item to move to.
        f->exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')"));
        if (!f->showMainWindow())
            return false;
        w = f->open<TestReportWindow>(QStringLiteral("TST1"), factory);
        return w != nullptr;
    }

    // Sends the command through the dispatcher, as the main window would, without naming a report
    // window. The run is over when this returns, so callers check its results straight away.
    void preview()
    {
        QString word = QStringLiteral("preview");
        DispatchCommand(word);
    }

private Q_SLOTS:
    // Qt Test calls this after each data row, also after a failed one.
    void cleanup() { f.reset(); }

    // To is preset to 0450 in every row. Enter replaces it with eight Zs when From does not start
    // with a number other than zero: 0, 0000, A12 and 0A do so, while 0012 leaves 0450. A blank
    // From is refused on Enter, and Up leaves the box without a message and without touching To.
    void memberRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An int, as are the casts of Key_Up below, because a test row checks the type of each
        // value against its column and a plain Qt::Key would not match.
        const int enter = Qt::Key_Return;
        QTest::newRow("0") << "0" << enter << "ZZZZZZZZ"
                           << ""
                           << "text1";
        QTest::newRow("0000") << "0000" << enter << "ZZZZZZZZ"
                              << ""
                              << "text1";
        QTest::newRow("a letter first") << "A12" << enter << "ZZZZZZZZ"
                                        << ""
                                        << "text1";
        QTest::newRow("0 and a letter") << "0A" << enter << "ZZZZZZZZ"
                                        << ""
                                        << "text1";
        QTest::newRow("a number keeps To") << "0012" << enter << "0450"
                                           << ""
                                           << "text1";
        QTest::newRow("blank and Enter") << "" << enter << "0450"
                                         << "Information should be entered"
                                         << "text0";
        QTest::newRow("blank and Up") << "" << int(Qt::Key_Up) << "0450"
                                      << ""
                                      << "cmb0";
        QTest::newRow("0 left backwards") << "0" << int(Qt::Key_Up) << "0450"
                                          << ""
                                          << "cmb0";
    }
    void memberRange()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(start());
        // Set before activated(), so that the activation works with these required fields. T0
        // among them is what makes the blank From with Enter give a message.
        w->required = QStringLiteral("M0,M1,T0,T1");
        w->activated();
        w->text(1)->setText(QStringLiteral("0450"));
        w->text(0)->setFocus();
        w->text(0)->setText(from);
        f->press(key);
        QCOMPARE(w->text(1)->text(), to);
        QCOMPARE(f->env.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Unlike the member range, a From that is not all of the range is copied into To. Only 0 and
    // the full seven zeros open the range to 0000000 and ZZZZZZZ; 00 counts as an ordinary code
    // and ends up in both boxes.
    void mediaRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("fromAfter");
        QTest::addColumn<QString>("to");
        QTest::newRow("0") << "0"
                           << "0000000"
                           << "ZZZZZZZ";
        QTest::newRow("seven zeros") << "0000000"
                                     << "0000000"
                                     << "ZZZZZZZ";
        QTest::newRow("00 is copied") << "00"
                                      << "00"
                                      << "00";
        QTest::newRow("a code is copied") << "D0012"
                                          << "D0012"
                                          << "D0012";
    }
    void mediaRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, fromAfter);
        QFETCH(QString, to);
        QVERIFY(start());
        // A value no row expects, so a To that was left alone cannot pass.
        w->text(3)->setText(QStringLiteral("OLD"));
        w->text(2)->setFocus();
        w->text(2)->setText(from);
        f->press(Qt::Key_Return);
        QCOMPARE(w->text(2)->text(), fromAfter);
        QCOMPARE(w->text(3)->text(), to);
        QCOMPARE(QApplication::focusWidget(), w->text(3));
    }

    void typingRules()
    {
        QVERIFY(start());
        w->text(0)->setFocus();
        // Real key presses are needed here, since the rules act on typing. The member box turns
        // the apostrophe into a backtick and the media box keeps it; both raise letters to
        // capitals.
        f->type(QStringLiteral("ab'c"));
        QCOMPARE(w->text(0)->text(), QStringLiteral("AB`C"));
        w->text(2)->setFocus();
        f->type(QStringLiteral("de'"));
        QCOMPARE(w->text(2)->text(), QStringLiteral("DE'"));
    }

    void hints()
    {
        QVERIFY(start());
        w->text(0)->setFocus();
        // The texts are compared to the letter: the hints of the code boxes have no space after
        // the comma, the date hint has one.
        QCOMPARE(w->statusPanelText(), QStringLiteral("From Customer Code,Maximum length 15"));
        w->text(3)->setFocus();
        QCOMPARE(w->statusPanelText(), QStringLiteral("To Movie ID.,Maximum length 7"));
        w->mskdt(1)->setFocus();
        QCOMPARE(w->statusPanelText(), QStringLiteral("To Date in dd/mm/yyyy format, Maximum length 10"));
    }

    void lookups()
    {
        QVERIFY(start());
        // The prepared answers are used up in order: the first F1 chooses 0007, the second
        // escapes. The box takes the code and not the name that comes with it.
        LookupStub lookup;
        lookup.choose(QStringLiteral("0007"), QStringLiteral("ASHA"));
        lookup.escape();
        w->text(0)->setFocus();
        f->press(Qt::Key_F1);
        QCOMPARE(w->text(0)->text(), QStringLiteral("0007"));
        QCOMPARE(lookup.requests().constFirst().table, QStringLiteral("MASCUST"));
        w->text(1)->setText(QStringLiteral("0450"));
        w->text(1)->setFocus();
        f->press(Qt::Key_F1);
        // Escaping the pick-list empties the box, so the 0450 put there before is gone, and the
        // shared lookup results are left blank as well.
        QCOMPARE(w->text(1)->text(), QString());
        QCOMPARE(LookupCode, QString());
        QCOMPARE(LookupName, QString());
        w->text(0)->setFocus();
        f->press(Qt::Key_Return); // 0007 has a number: To stays as the lookup left it
        QCOMPARE(w->text(1)->text(), QString());
    }

    // A bounded range of its own: hints, bounds and typing case as given, a pick-list filter read from
    // another box when F1 is pressed, and boxes that receive the chosen name.
    void boundedRangeOptions()
    {
        QVERIFY(start());
        QPointer<NamesWindow> n = f->open<NamesWindow>(
            QStringLiteral("TST2"), [](QWidget* parent) -> QWidget* { return new NamesWindow(parent); });
        QVERIFY(n);

        LookupStub lookup;
        lookup.choose(QStringLiteral("D0007"), QStringLiteral("Deewaar"));
        // setText() goes past the typing rules, so the apostrophe stays and the filter's parameter
        // below can be compared with it exactly.
        n->text(0)->setText(QStringLiteral("O'B"));
        n->text(5)->setFocus();
        QCOMPARE(n->statusPanelText(), QStringLiteral("To Name,Maximum length 7"));
        f->press(Qt::Key_F1);
        // The name lands in the box in place of the code D0007, because the range was built with
        // receivesName. Its seven letters just fit the maximum length in the hint.
        QCOMPARE(n->text(5)->text(), QStringLiteral("Deewaar"));
        QCOMPARE(lookup.requests().constFirst().filter.text, QStringLiteral("FMEDIATYPE = ?"));
        QCOMPARE(lookup.requests().constFirst().filter.params, QVariantList{QStringLiteral("O'B")});

        n->text(4)->setFocus();
        QTest::keyClicks(n->text(4), QStringLiteral("ab"));
        // Stays in small letters because the range has upperCase off; Enter then copies it to To
        // as an ordinary value.
        QCOMPARE(n->text(4)->text(), QStringLiteral("ab"));
        f->press(Qt::Key_Return);
        QCOMPARE(n->text(5)->text(), QStringLiteral("ab"));
        n->text(4)->setFocus();
        n->text(4)->setText(QStringLiteral("0"));
        f->press(Qt::Key_Return);
        // The bounds come from this range's own options: 0 is widened to the four characters of
        // rangeStart, and To gets rangeEnd.
        QCOMPARE(n->text(4)->text(), QStringLiteral("0000"));
        QCOMPARE(n->text(5)->text(), QStringLiteral("ZZZZ"));
    }

    // A window chooses its generator; the template reads the dates once and binds them as dates.
    void secondGeneratorAndDates()
    {
        QVERIFY(start());
        PreviewRecorder previews;
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        preview();
        // The check box decides which generator the next preview runs, hence detail first and
        // summary second.
        w->chk(0)->setChecked(true);
        preview();
        QCOMPARE(w->generatorsRun, QStringList({"detail", "summary"}));
        QCOMPARE(w->datesSeen.constFirst().from, QDate(2024, 3, 1));
        // The test never fills the To box, so 15 March is the date the window already had there.
        QCOMPARE(w->datesSeen.constFirst().to, QDate(2024, 3, 15));
        // The second bound is the day after To: 15 March is bound as 16 March.
        QCOMPARE(w->datesSeen.constFirst().bounds().value(1).toDate(), QDate(2024, 3, 16));
        QCOMPARE(previews.count(), 2);
        QCOMPARE(previews.lastLines(), QStringList{"a line"});
    }

    // An export: the window's own file, no preview, the report file never named, and closing leaves the
    // file; nothing to write gives the window's message and the focus in the first date box.
    void exportToOwnFile()
    {
        QVERIFY(start());
        PreviewRecorder previews;
        // Keeps recorded files from being removed, so a preview made by mistake would leave its
        // traces.
        previews.keepFiles(true);
        w->exportPath = f->env.file(QStringLiteral("OUT.csv"));
        preview();
        QVERIFY(w->exported);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(w->reportFile(), QString());
        QCOMPARE(f->env.messageTexts(), QStringList());
        w->lines.clear();
        // Puts the focus somewhere else first, so that finding it in the date box later proves the
        // empty run moved it.
        w->chk(0)->setFocus();
        preview();
        // The flag was true after the first run, so the second run must have set it back.
        QVERIFY(!w->exported);
        QCOMPARE(f->env.messageTexts(), QStringList{"Nothing to export"});
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        QVERIFY(QFile::exists(w->exportPath));
        // Copied because w is null once the window has closed and its exportPath can no longer be
        // read.
        const QString path = w->exportPath;
        w->parentWidget()->close();
        // The window is destroyed some time after close() returns, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(w.isNull());
        QVERIFY(QFile::exists(path));
    }

    // An export's failure: the report writers' message by default, or the error's text alone.
    void exportFailure()
    {
        QVERIFY(start());
        w->exportPath = f->env.file(QStringLiteral("OUT.csv"));
        w->failWith = QStringLiteral("disk full");
        preview();
        QVERIFY(!w->exported);
        // value(0) gives an empty string when there was no message, so the check fails cleanly
        // where constFirst() on an empty list would not.
        QVERIFY(f->env.messageTexts().value(0).startsWith(QStringLiteral("Error Message  : Err No. ")));
        // Without this the first message would still be in the list compared below.
        f->env.clearMessages();
        w->exportFailure = TestReportWindow::FailureMessage::TextAlone;
        preview();
        QVERIFY(!w->exported);
        QCOMPARE(f->env.messageTexts(), QStringList{"disk full"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::None);
        // Neither failed run may leave a file behind at the export path.
        QVERIFY(!QFile::exists(w->exportPath));
    }

    // A run without rows: the window's message and icon; the focus into the first date box unless the
    // window keeps it where it is.
    void emptyData()
    {
        QVERIFY(start());
        PreviewRecorder previews;
        w->lines.clear();
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->text(0)->setFocus();
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{ReportForm::EmptyDataMessage});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
        f->env.clearMessages();
        // The last value, false, keeps the focus where it is: the same empty run that moved it to
        // the first date box above now leaves it in text(0).
        w->empty = TestReportWindow::EmptyData{QStringLiteral("No records found"),
                                               Messages::Icon::Exclamation, false};
        w->text(0)->setFocus();
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QCOMPARE(previews.count(), 0);
    }

    // A window without dates and lists: the template sets no date and walks only what the window has;
    // the activation focus goes where the window asked, at every activation.
    void activationFocus()
    {
        QVERIFY(start());
        w->setActivationFocus(w->text(0));
        w->order = QStringLiteral("T0,T1");
        auto* other = f->open<TestReportWindow>(QStringLiteral("TST2"), factory);
        QVERIFY(other);
        // Opened again by its key and without a factory, this brings back the existing window, and
        // with it a second activation.
        f->open<TestReportWindow>(QStringLiteral("TST1"));
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        f->press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->text(1));
        f->press(Qt::Key_Return);
        // T1 is the last name in the order, so Enter has nowhere further to go and the focus
        // stays.
        QCOMPARE(QApplication::focusWidget(), w->text(1));
    }

    // Without a category the list is empty, or holds "All" alone when the window asks for it.
    void categoryListWithoutCategories()
    {
        QVERIFY(start());
        f->exec(QStringLiteral("DELETE FROM MASCAT"));
        // The list was filled while the category still existed; another activation makes the
        // window read the empty table.
        w->activated();
        QCOMPARE(w->cmb(0)->count(), 0);
        w->withoutCategories = ReportLists::WithoutCategories::AllAlone;
        w->activated();
        QCOMPARE(w->cmb(0)->count(), 1);
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        QCOMPARE(CodedComboItem::currentCode(*w->cmb(0)), CodedComboItem::AllCode);
    }

    // The arrows belong to the list as long as the choice can move. Up on the first item leaves it
    // for the field before it in the order, the second date box.
    void comboKeys()
    {
        QVERIFY(start());
        w->cmb(0)->setFocus();
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        f->press(Qt::Key_Down); // moves the choice, not the focus
        QCOMPARE(w->cmb(0)->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), w->cmb(0));
        f->press(Qt::Key_Up); // not on the first item: moves the choice back
        QCOMPARE(w->cmb(0)->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), w->cmb(0));
        f->press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(1));
    }
};

QTEST_MAIN(tst_reportform)
#include "tst_reportform.moc"
