// The window "Barcode Labels . . .": Masters' last item under the menu rights, the labels it prints for its
// choices on both databases (read back by zbarimg), its refusals before anything prints, and its sheet kept
// in the counter's settings file.

#include "BARLABELS.h"
#include "LabelOutput.h"
#include "LabelReadBack.h"
#include "LabelScreens.h"
#include "LabelSettings.h"
#include "LabelsFixture.h"

#include "DateBox.h"
#include "mainwindow/MenuPermissions.h"
#include "startup/SettingsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSpinBox>

// Drives the labels window from its boxes to finished output and compares the decoded symbols,
// messages and settings with the rows put into the database. Most tests open the window through
// openLabels, insert their rows, set the boxes, then save, print or preview. Handlers installed in
// LabelOutput stand in for the file dialog, print dialog and preview, so a run needs no one at the
// screen. The fixture, the list of suggested file names and the preview count are shared by the
// slots; init and cleanup bring them back to a known state around each data row.
class tst_barlabels : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // The paths the program suggested, not the ones the test answered with. An empty list
    // therefore also proves that the save dialog was never asked for.
    QStringList m_chosenFiles;
    int m_previews = 0;

    // Returns null when the main window does not come up, because QVERIFY cannot be used in a
    // function that returns a value; callers check the pointer themselves. The fixture must stay
    // in f, since the save dialog's answer reads it later.
    BARLABELS* openLabels(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        registerLabelScreens();
        if (!f->showMainWindow())
            return nullptr;
        return f->open<BARLABELS>(QStringLiteral("N1C"));
    }
    // The save dialog answered with a file of the test's folder.
    void answerSaveDialog(const QString& name)
    {
        // The lambda looks up f when it is called, not when it is installed, so a fixture has to
        // exist by the time a test saves.
        LabelOutput::setFileChooser([this, name](const QString& suggested) {
            m_chosenFiles << suggested;
            return name.isEmpty() ? QString() : f->env.file(name);
        });
    }

private Q_SLOTS:
    void init()
    {
        m_chosenFiles.clear();
        m_previews = 0;
        // Counts the call and shows nothing, so a preview cannot hold up the run.
        LabelOutput::setPreviewHandler([this](const LabelRun&) { ++m_previews; });
    }
    void cleanup()
    {
        f.reset();
        // The handlers belong to LabelOutput and outlive a single test. Left in place, a printer
        // chooser from one test would answer in the next, and the lambdas would keep pointing at
        // this object.
        LabelOutput::setPreviewHandler({});
        LabelOutput::setPrinterChooser({});
        LabelOutput::setFileChooser({});
    }

    void menuRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("the administrator") << "ADMIN"
                                           << "" << true;
        // N1 and many items under it are granted, but N1C is not: the right to the menu, or a code
        // that merely starts alike, must not enable the labels.
        QTest::newRow("every Masters item before the labels")
            << "CLERK"
            << "N1*N19*N11*N12*N17*N13*N14*N15*N18*N16*N161*N162*"
               "N163*N164*N165*N166*"
            << false;
        QTest::newRow("given the right") << "CLERK"
                                         << "N1*N1C*" << true;
    }
    void menuRight()
    {
        QFETCH(QString, user);
        QFETCH(QString, permission);
        QFETCH(bool, enabled);
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        MdiMainMenu* main = f->showMainWindow();
        QVERIFY(main);
        // The rights are applied straight from the row's user and permission text, so no login or
        // stored user is needed.
        MenuPermissions::apply(main->menuItems(), user, permission);
        QAction* item = nullptr;
        for (QAction* a : main->menuItems()) {
            if (a->objectName() == QLatin1String("N1C"))
                item = a;
        }
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Barcode &Labels"));
        QCOMPARE(item->isEnabled(), enabled);
        // The last item of the Masters menu.
        const QList<QAction*> masters = main->menuBar()->actions().first()->menu()->actions();
        QCOMPARE(masters.last(), item);
        // The existing items keep their meaning.
        for (QAction* a : main->menuItems()) {
            // N14 is expected enabled for ADMIN and for the long list, which names it, and
            // disabled for "N1*N1C*", which does not.
            if (a->objectName() == QLatin1String("N14"))
                QCOMPARE(a->isEnabled(), user == QLatin1String("ADMIN") || permission.contains("N14"));
        }
    }

    // Member cards of a range of codes from row 3, column 2 of an A4 3x7 sheet, saved as a PDF: each card
    // reads back as its member's code, the places before it blank; the sheet is kept for the counter.
    void memberCardsSavedAsPdf_data() { TestDatabase::addBackendRows(); }
    void memberCardsSavedAsPdf()
    {
        QFETCH(Backend, backend);
        BARLABELS* w = openLabels(backend);
        QVERIFY(w);
        LabelsFixture::members(*f);
        // Of the four members 0001, 0002, 0010 and 0100, the range 0002 to 0100 leaves out only
        // the first. Both ends count as inside.
        w->choiceList()->setCurrentIndex(BARLABELS::MembersByCode);
        w->fromCode()->setText(QStringLiteral("0002"));
        w->toCode()->setText(QStringLiteral("0100"));
        w->sheetList()->setCurrentIndex(int(LabelSheet::Kind::A4By21));
        w->firstRowBox()->setValue(3);
        w->firstColumnBox()->setValue(2);
        answerSaveDialog(QStringLiteral("cards.pdf"));
        const QString saved = w->saveAsPdf();
        QCOMPARE(saved, f->env.file(QStringLiteral("cards.pdf")));
        // The suggested name carries the day 2024-03-15, so this holds only while the program
        // takes that as its date.
        QCOMPARE(m_chosenFiles, QStringList{f->env.file(QStringLiteral("Labels_20240315.pdf"))});
        QVERIFY(f->env.messages().isEmpty());
        const QList<QImage> pages = LabelReadBack::render(saved);
        QCOMPARE(pages.size(), 1);
        const LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind::A4By21);
        QStringList read;
        // Each place adds whatever symbols were found in it. An unreadable card adds none and a
        // doubled one adds two, so the single comparison below catches both as well as a wrong
        // order.
        for (const LabelSheet::Place& place : sheet.places(3, 3, 2))
            read += LabelReadBack::decode(pages.first(), LabelReadBack::pixels(place.rect));
        QCOMPARE(read, (QStringList{"0002", "0010", "0100"}));
        QVERIFY(LabelReadBack::blank(pages.first(), LabelReadBack::pixels(sheet.labelRect(3, 1))));
        QCOMPARE(LabelSettings::lastKind(settingsFilePath()), LabelSheet::Kind::A4By21);
    }

    // Discs of one category on the roll, printed through the print dialog's printer.
    void discsOfACategoryPrinted_data() { TestDatabase::addBackendRows(); }
    void discsOfACategoryPrinted()
    {
        QFETCH(Backend, backend);
        BARLABELS* w = openLabels(backend);
        QVERIFY(w);
        LabelsFixture::discs(*f);
        w->activated(); // the category list is read at each activation
        w->choiceList()->setCurrentIndex(BARLABELS::DiscsOfCategory);
        QCOMPARE(w->categoryList()->count(), 2);
        w->categoryList()->setCurrentIndex(1); // VCD
        w->sheetList()->setCurrentIndex(int(LabelSheet::Kind::Roll));
        w->lengthBox(BARLABELS::LabelWidth)->setValue(60);
        const QString printed = f->env.file(QStringLiteral("printed.pdf"));
        // Returning true stands for an accepted print dialog. The printer is turned into a PDF
        // writer first, so the pages can be rendered and decoded like a saved file.
        LabelOutput::setPrinterChooser([printed](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        QString print = QStringLiteral("print");
        w->VPSproc(print);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        const QList<QImage> pages = LabelReadBack::render(printed);
        // A roll has one label to a page, so the three discs of category V give three pages, and
        // each page can be decoded whole without working out places.
        QCOMPARE(pages.size(), 3);
        QStringList read;
        for (const QImage& page : pages)
            read += LabelReadBack::decode(page, page.rect());
        // The order ignores case: a200 comes before B300, though a plain byte comparison would put
        // the capital B first.
        QCOMPARE(read, (QStringList{"a200", "B300", "~1"}));
        // Printing keeps the sheet's measures too: the 60 mm typed above must be found in the
        // settings file.
        QCOMPARE(LabelSettings::sheet(settingsFilePath(), LabelSheet::Kind::Roll).labelWidth, 60.0);
    }

    // The discs the last import brought in: nothing to fill in; their labels read back as their codes.
    void discsOfTheLastImport()
    {
        BARLABELS* w = openLabels(Backend::Sqlite);
        QVERIFY(w);
        LabelsFixture::discs(*f);
        // The shared FID value marks these two as one import. Z999 has no purchase date, so the
        // choice must not depend on one.
        f->exec(QStringLiteral("UPDATE MASMEDIA SET FID = 'I00001' WHERE FMEDIACODE IN ('A100', 'Z999')"));
        w->choiceList()->setCurrentIndex(BARLABELS::DiscsOfLastImport);
        QVERIFY(!w->fromCode()->isEnabled());
        QVERIFY(!w->fromDate()->isEnabled());
        QVERIFY(!w->categoryList()->isEnabled());
        answerSaveDialog(QStringLiteral("imported.pdf"));
        const QString saved = w->saveAsPdf();
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        const QList<QImage> pages = LabelReadBack::render(saved);
        QCOMPARE(pages.size(), 1);
        // The test never touches the sheet list, so the places match only if the window starts on
        // the A4 sheet of 24.
        const LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind::A4By24);
        QStringList read;
        for (const LabelSheet::Place& place : sheet.places(2, 1, 1))
            read += LabelReadBack::decode(pages.first(), LabelReadBack::pixels(place.rect));
        QCOMPARE(read, (QStringList{"A100", "Z999"}));
    }

    // What the boxes lack, or what cannot be printed, is said before any dialog or printer is used.
    void refusals_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << int(BARLABELS::DiscsByCode) << ""
                                 << "Z"
                                 << "Information should be entered";
        // No fixture code lies between X and Y: B300 sorts before X and Z999 after Y.
        QTest::newRow("nothing in the range") << int(BARLABELS::DiscsByCode) << "X"
                                              << "Y"
                                              << "No records found";
        QTest::newRow("no date") << int(BARLABELS::DiscsPurchased) << "__/__/____"
                                 << "01/03/2024"
                                 << "Invalid date format";
        // The from date is the later one whether the text is read day first or month first.
        QTest::newRow("dates turned round") << int(BARLABELS::MembersRegistered) << "02/03/2024"
                                            << "01/03/2024"
                                            << "From Date should be < To Date";
        QTest::newRow("a code too long for the roll's label")
            << int(BARLABELS::DiscsByCode) << "0001"
            << "0001"
            << "The code 0001 does not fit the label: its bars would be narrower than 0.25 mm.";
    }
    void refusals()
    {
        QFETCH(int, choice);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        BARLABELS* w = openLabels(Backend::Sqlite);
        QVERIFY(w);
        LabelsFixture::discs(*f);
        w->choiceList()->setCurrentIndex(choice);
        if (choice == BARLABELS::DiscsByCode) {
            w->fromCode()->setText(from);
            w->toCode()->setText(to);
        } else {
            w->fromDate()->setMaskedText(from);
            w->toDate()->setMaskedText(to);
        }
        w->sheetList()->setCurrentIndex(int(LabelSheet::Kind::Roll));
        // Code 128 needs at least 57 modules for 0001 (start, two digit pairs, check and stop). At
        // 0.25 mm each that is 14.25 mm, more than a 10 mm label holds, while 50 mm leaves ample
        // room, so the other rows meet only their own refusal.
        w->lengthBox(BARLABELS::LabelWidth)->setValue(message.contains(QStringLiteral("0.25")) ? 10 : 50);
        answerSaveDialog(QStringLiteral("never.pdf"));
        LabelOutput::setPrinterChooser([](QPrinter&) {
            // QFAIL expands to a plain return, which a lambda returning bool does not accept; the
            // inner void lambda takes it, and the chooser then answers false.
            [] { QFAIL("the print dialog opened"); }();
            return false;
        });
        QCOMPARE(w->saveAsPdf(), QString());
        w->printLabels();
        w->showPreview();
        // Saving, printing and previewing must each refuse once with the same words, hence three
        // copies of the message.
        QCOMPARE(f->env.messageTexts(), QStringList(3, message));
        QVERIFY(m_chosenFiles.isEmpty());
        QCOMPARE(m_previews, 0);
        QVERIFY(!QFile::exists(f->env.file(QStringLiteral("never.pdf"))));
    }

    // The preview shows the run; the toolbar's Preview is the window's.
    void preview()
    {
        BARLABELS* w = openLabels(Backend::Sqlite);
        QVERIFY(w);
        LabelsFixture::discs(*f);
        // Five discs fall between 0 and Z: 0001, _X, A100, a200 and B300. Z999 is longer than the
        // bare Z and so sorts after it, and ~1 comes later still. The choice list is left alone,
        // so the window has to start on discs by code.
        w->fromCode()->setText(QStringLiteral("0"));
        w->toCode()->setText(QStringLiteral("Z"));
        QString word = QStringLiteral("preview");
        w->VPSproc(word);
        QCOMPARE(m_previews, 1);
        QCOMPARE(w->statusText(), QStringLiteral("Labels: 5, pages: 1"));
    }
};

// The test class is declared in a .cpp file, so the moc file included below must come after it; it
// holds the meta-object through which Qt Test finds the slots.
QTEST_MAIN(tst_barlabels)
#include "tst_barlabels.moc"
