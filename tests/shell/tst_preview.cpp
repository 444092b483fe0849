#include "FileBytes.h"
#include "ProfileFile.h"
#include "ProgramState.h"
#include "TestEnv.h"
#include "printing/DosPrint.h"
#include "printing/PREVIEWFRM.h"
#include "printing/PagePrint.h"
#include "printing/ShellRun.h"
#include "printing/ShowPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace
{

const QByteArray ReportBytes =
    QByteArrayLiteral("\r\n"
                      "                              Galaxy Video Library\r\n"
                      "Code  Name               Category\r\n"
                      "C1    The Cat Returns    Animation\r\n"
                      "C2    Categorical cats   Drama\r\n"
                      "C3    A cat in Paris     Animation\r\n"
                      "================================================================================\f\r\n"
                      "End of Report\r\n"
                      "~~~~~~~~~~~~~\f\r\n");

// Owns the watchers of onNextDialog(); dropped after each test so that none outlives its test.
std::unique_ptr<QObject> dialogWatchers;

// Acts on the next modal dialog that opens on top of `below` (an input box, a file dialog, the preview).
void onNextDialog(QWidget* below, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(dialogWatchers.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, below, action] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == below)
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

// After a modal dialog closes the offscreen platform does not hand the activation back to the window
// below, as a window manager does; the operator's next key needs it.
void reactivate(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void answerSearch(QWidget* preview, const QString& text)
{
    reactivate(preview);
    onNextDialog(preview, [text](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), QStringLiteral("Search"));
        QCOMPARE(input->labelText(), QStringLiteral("Enter Search String"));
        input->setTextValue(text);
        input->accept();
    });
}

// A program standing in for "lp": notes its folder and each of its arguments in brackets and keeps a copy
// of the file it was given (its last argument).
QString recordingPrintProgram(const TestEnv& env)
{
    const QString script = env.file(QStringLiteral("fake-lp"));
    FileBytes::write(script,
                     QStringLiteral("#!/bin/sh\n"
                                    "n=$(ls '%1' | wc -l)\n"
                                    "for a in \"$@\"; do last=$a; done\n"
                                    "cp \"$last\" '%1'/printed-$n.prn\n"
                                    "{ printf '%s|' \"$(pwd)\"; printf '[%s]' \"$@\"; echo; } >> '%2'\n")
                         .arg(env.file(QStringLiteral("printed")), env.file(QStringLiteral("lp.log")))
                         .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(env.file(QStringLiteral("printed")));
    return script;
}

// The arguments as the recording "lp" notes them.
QString bracketed(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments)
        text += u'[' + argument + u']';
    return text;
}

// No scheduler answers the question for the default printer's paper: the DOS print takes A4.
class NoScheduler
{
public:
    explicit NoScheduler(const TestEnv& env) : m_saved(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", env.file(QStringLiteral("no-scheduler.sock")).toLocal8Bit());
    }
    ~NoScheduler()
    {
        if (m_saved.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_saved);
    }

private:
    QByteArray m_saved;
};

QStringList logLines(const QString& path)
{
    return QString::fromUtf8(FileBytes::read(path)).split(u'\n', Qt::SkipEmptyParts);
}

// The pages of a PDF file as Qt writes them: the page sizes and the painter's origin on each page.
struct PdfPage {
    QString mediaBox;
    double originX = -1;
    double originY = -1;
};

QList<PdfPage> pdfPages(const QByteArray& pdf)
{
    QList<PdfPage> pages;
    static const QRegularExpression pageObject(
        QStringLiteral("/Type /Page\\b[^s].*?/MediaBox \\[([^\\]]+)\\]"),
        QRegularExpression::DotMatchesEverythingOption);
    auto it = pageObject.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext())
        pages << PdfPage{it.next().captured(1).simplified()};

    // Each page's content stream begins with the transformation that puts the painter's origin at the
    // top left corner of the printable area: "s 0 0 -s x y cm", x and y in points from the bottom left.
    static const QRegularExpression stream(QStringLiteral("/Filter /FlateDecode\\s*>>\\s*stream\\r?\\n"));
    static const QRegularExpression originMatrix(
        QStringLiteral("^[^\\n]*\\n[0-9.]+ 0 0 -[0-9.]+ ([0-9.]+) ([0-9.]+) cm"));
    int pageIndex = 0;
    qsizetype from = 0;
    QRegularExpressionMatch m;
    while ((m = stream.match(QString::fromLatin1(pdf), from)).hasMatch() && pageIndex < pages.size()) {
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", start);
        QByteArray compressed = pdf.mid(start, end - start);
        QByteArray sized(4, '\0');
        sized[0] = char(0x01); // an upper bound of the uncompressed size, as qUncompress expects it
        const QByteArray content = qUncompress(sized + compressed);
        const QRegularExpressionMatch origin = originMatrix.match(QString::fromLatin1(content));
        if (origin.hasMatch()) {
            pages[pageIndex].originX = origin.captured(1).toDouble();
            pages[pageIndex].originY = origin.captured(2).toDouble();
            ++pageIndex;
        }
        from = end;
    }
    return pages;
}

} // namespace

class tst_preview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { dialogWatchers = std::make_unique<QObject>(); }
    void cleanup() { dialogWatchers.reset(); }
    void showsTheFileReadOnlyUnwrapped();
    void searchFindsWholeWordsInTurn();
    void emptySearchAsksForText();
    void fontSteps();
    void dosPrintReplacesTheCopyAndCallsLp();
    void dosPrintOnARawTextPrinter_data();
    void dosPrintOnARawTextPrinter();
    void dosPrintWithoutThePrintCommand();
    void dosPrintShowsTheRefusalOfLp_data();
    void dosPrintShowsTheRefusalOfLp();
    void windowsPrintGivesA4PagesWithMargins();
    void windowsPrintAsksForAPrinterOnlyWhereNeeded_data();
    void windowsPrintAsksForAPrinterOnlyWhereNeeded();
    void saveWritesTheText();
    void saveCancelled();
    void escClosesAndDeletesTheFileButFocusLossDoesNot();
    void shellRunStartsAQuotedProgramInItsFolder();
    void aLongReportShowsAScreenfulAndScrollsToItsEnd();
    void searchFindsWordsBeyondTheShownLines();
    void aLargerFontKeepsTheHitInView();
    void aLongReportIsSavedAndPrintedWhole();
    void anEmptyFile();
    void scrollingKeepsTheColumnsScrolledTo();

private:
    struct Opened {
        std::unique_ptr<PREVIEWFRM> preview;
        QString file;
    };
    static Opened open(const TestEnv& env, const QByteArray& bytes = ReportBytes);
};

tst_preview::Opened tst_preview::open(const TestEnv& env, const QByteArray& bytes)
{
    Opened opened;
    opened.file = FileBytes::write(env.file(QStringLiteral("REP001.Prn")), bytes);
    PreviewFile = opened.file;
    opened.preview = std::make_unique<PREVIEWFRM>();
    opened.preview->show();
    if (!QTest::qWaitForWindowActive(opened.preview.get()))
        qWarning("preview not active");
    return opened;
}

void tst_preview::showsTheFileReadOnlyUnwrapped()
{
    TestEnv env;
    Opened o = open(env);
    PREVIEWFRM& p = *o.preview;
    QCOMPARE(p.windowTitle(), QStringLiteral("Preview . . ."));
    QCOMPARE(p.RTB->toPlainText().toUtf8(), QByteArray(ReportBytes).replace("\r\n", "\n"));
    QVERIFY(p.RTB->isReadOnly());
    QCOMPARE(p.RTB->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(p.RTB->font().pointSizeF(), 9.75);
    QVERIFY(QFontInfo(p.RTB->font()).fixedPitch());
    QVERIFY(p.RTB->hasFocus());
    QVERIFY(p.Opt[0]->isChecked());
    QCOMPARE(p.Opt[0]->text(), QStringLiteral("&DOS"));
    QCOMPARE(p.Opt[1]->text(), QStringLiteral("&Windows"));
    QCOMPARE(p.cmdsearch->text(), QStringLiteral("Sea&rch"));
}

void tst_preview::searchFindsWholeWordsInTurn()
{
    TestEnv env;
    Opened o = open(env);
    PREVIEWFRM& p = *o.preview;
    const QString text = p.RTB->toPlainText();
    const int first = int(text.indexOf(QLatin1String("Cat Returns")));
    const int second = int(text.indexOf(QLatin1String("cat in Paris")));

    // "cats" and "Categorical" hold the letters but not the word; the case does not matter.
    answerSearch(&p, QStringLiteral("cat"));
    QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(p.RTB->textCursor().selectionStart(), first);
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("Cat"));
    QCOMPARE(p.focusWidget(), p.RTB);

    answerSearch(&p, QStringLiteral("cat"));
    QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(p.RTB->textCursor().selectionStart(), second);

    // The third search finds nothing more and leaves the selection where it was.
    answerSearch(&p, QStringLiteral("cat"));
    QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!p.cmdsearch->isDown() && dialogWatchers->children().isEmpty());
    QCOMPARE(p.RTB->textCursor().selectionStart(), second);
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("cat"));

    // Another word starts again from the top.
    answerSearch(&p, QStringLiteral("ANIMATION"));
    QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(p.RTB->textCursor().selectionStart(), int(text.indexOf(QLatin1String("Animation"))));
    QVERIFY(env.messages().isEmpty());
}

void tst_preview::emptySearchAsksForText()
{
    TestEnv env;
    Opened o = open(env);
    answerSearch(o.preview.get(), QStringLiteral("   "));
    QTest::mouseClick(o.preview->cmdsearch, Qt::LeftButton);
    QCOMPARE(env.messageTexts(), QStringList{"Enter Search String"});
    QCOMPARE(env.messages().first().icon, Messages::Icon::Exclamation);
    QVERIFY(!o.preview->RTB->textCursor().hasSelection());
}

void tst_preview::fontSteps()
{
    TestEnv env;
    Opened o = open(env);
    PREVIEWFRM& p = *o.preview;
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(p.cmdplus, Qt::LeftButton);
    QCOMPARE(p.RTB->font().pointSizeF(), 19.75);
    QTest::mouseClick(p.cmdplus, Qt::LeftButton);
    QCOMPARE(p.RTB->font().pointSizeF(), 20.75);
    QTest::mouseClick(p.cmdplus, Qt::LeftButton);
    QCOMPARE(p.RTB->font().pointSizeF(), 20.75);

    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(p.cmdminus, Qt::LeftButton);
    QCOMPARE(p.RTB->font().pointSizeF(), 1.75);
}

void tst_preview::dosPrintReplacesTheCopyAndCallsLp()
{
    TestEnv env;
    const NoScheduler a4(env);
    DosPrint::setPrintProgram(recordingPrintProgram(env));
    const QString log = env.file(QStringLiteral("lp.log"));
    const QString copy = env.file(QStringLiteral("KZ4Tmp/Tmprep.prn"));
    QDir().mkpath(env.file(QStringLiteral("KZ4Tmp")));
    FileBytes::write(copy, QByteArrayLiteral("an earlier report"));

    Opened o = open(env);
    QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(FileBytes::read(copy), ReportBytes);
    QTRY_COMPARE(logLines(log).size(), 1);

    FileBytes::write(copy, QByteArrayLiteral("changed meanwhile"));
    QTRY_VERIFY(!o.preview->cmdprint->isDown());
    QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(FileBytes::read(copy), ReportBytes);
    QTRY_COMPARE(logLines(log).size(), 2);

    // 80 columns at 10 characters and 6 lines per inch; the empty sheet the line end after the last form
    // feed would give is left out.
    const QString expected = env.file(QStringLiteral("KZ4Tmp")) + u'|' +
                             bracketed({"-o", "document-format=text/plain", "-o", "cpi=10", "-o", "lpi=6",
                                        "-o", "page-left=9", "-o", "page-right=9", "-o", "page-top=18", "-o",
                                        "page-bottom=18", "-o", "wrap=false", "-o", "page-ranges=1-2", copy});
    QCOMPARE(logLines(log), (QStringList{expected, expected}));
    QCOMPARE(FileBytes::read(env.file(QStringLiteral("printed/printed-0.prn"))), ReportBytes);
    QVERIFY(QFile::exists(o.file)); // printing keeps the previewed file
    QVERIFY(env.messages().isEmpty());
    DosPrint::setPrintProgram(QString());
}

void tst_preview::dosPrintOnARawTextPrinter_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("queueArguments");
    QTest::newRow("no raw printer named") << QString() << QStringList();
    QTest::newRow("only blanks") << QStringLiteral("   ") << QStringList();
    QTest::newRow("a queue") << QStringLiteral("dotmatrix") << QStringList{"-d", "dotmatrix", "-o", "raw"};
    // Passed as one argument as it is written, never read by a command interpreter.
    QTest::newRow("a name with shell characters")
        << QStringLiteral("dot matrix; touch pwned $(touch pwned)")
        << QStringList{"-d", "dot matrix; touch pwned $(touch pwned)", "-o", "raw"};
}

// The settings file's DOSPRINTER (section APATH) names a raw text printer: the report goes to it as it
// is, as a DOS print command sent it to the printer's port.
void tst_preview::dosPrintOnARawTextPrinter()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, queueArguments);
    TestEnv env;
    const NoScheduler a4(env);
    if (!setting.isNull())
        QVERIFY(ProfileFile(env.file(QStringLiteral("Quellbar.INI")))
                    .write(QStringLiteral("APATH"), QStringLiteral("DOSPRINTER"), setting));
    DosPrint::setPrintProgram(recordingPrintProgram(env));
    Opened o = open(env);
    QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(logLines(env.file(QStringLiteral("lp.log"))).size(), 1);
    DosPrint::setPrintProgram(QString());

    const QString arguments = logLines(env.file(QStringLiteral("lp.log"))).constFirst().section(u'|', 1);
    const QString copy = env.file(QStringLiteral("KZ4Tmp/Tmprep.prn"));
    if (queueArguments.isEmpty()) {
        QVERIFY(arguments.startsWith(bracketed({"-o", "document-format=text/plain"})));
        QVERIFY(arguments.endsWith(bracketed({copy})));
    } else {
        QCOMPARE(arguments, bracketed(queueArguments + QStringList{copy}));
    }
    QCOMPARE(FileBytes::read(env.file(QStringLiteral("printed/printed-0.prn"))), ReportBytes);
    QVERIFY(!QFile::exists(env.file(QStringLiteral("KZ4Tmp/pwned"))));
    QVERIFY(env.messages().isEmpty());
}

void tst_preview::dosPrintWithoutThePrintCommand()
{
    TestEnv env;
    DosPrint::setPrintProgram(env.file(QStringLiteral("no-such-lp")));
    Opened o = open(env);
    QTest::mouseClick(o.preview->cmdprint, Qt::LeftButton);
    QCOMPARE(env.messageTexts(), QStringList{"Error Message  : Err No. 53  File not found"});
    QCOMPARE(env.messages().first().caption, Messages::programTitle());
    DosPrint::setPrintProgram(QString());
}

void tst_preview::dosPrintShowsTheRefusalOfLp_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no default destination")
        << QByteArray("echo 'lp: Error - No default destination.' >&2\nexit 1\n")
        << QStringList{"Error Message  : Err No. 482  lp: Error - No default destination."};
    QTest::newRow("refused without a word")
        << QByteArray("exit 2\n") << QStringList{"Error Message  : Err No. 482  Printer error"};
    QTest::newRow("accepted") << QByteArray("echo 'request id is Office-12 (1 file(s))'\nexit 0\n")
                              << QStringList();
}

// The stand-in "lp" is found on the PATH as the real one would be.
void tst_preview::dosPrintShowsTheRefusalOfLp()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, messages);
    TestEnv env;
    const QString bin = env.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    FileBytes::write(bin + QStringLiteral("/lp"), "#!/bin/sh\n" + script);
    QFile::setPermissions(bin + QStringLiteral("/lp"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    DosPrint::setPrintProgram(QString());

    Opened o = open(env);
    QTest::mouseClick(o.preview->cmdprint, Qt::LeftButton);
    qputenv("PATH", path);
    QCOMPARE(env.messageTexts(), messages);
}

void tst_preview::windowsPrintGivesA4PagesWithMargins()
{
    TestEnv env;
    PagePrint::setDefaultPrinterReady([] { return true; });
    const QString pdf = env.file(QStringLiteral("printed.pdf"));
    QPageLayout usedLayout;
    PREVIEWFRM::setPrinterPreparer([&](QPrinter& printer) {
        usedLayout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    // 50 lines with a form feed after the 40th: two pages, the first ended by the form feed.
    QByteArray bytes;
    for (int i = 1; i <= 50; ++i)
        bytes += QByteArray::number(i) + (i == 40 ? "\f" : "") + "\r\n";
    Opened o = open(env, bytes);
    QTest::keyClick(o.preview.get(), Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(o.preview->Opt[1]->isChecked());
    QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(QFile::exists(pdf));
    QTRY_VERIFY(!o.preview->cmdprint->isDown());
    PREVIEWFRM::setPrinterPreparer(nullptr);
    PagePrint::setDefaultPrinterReady(nullptr);
    QVERIFY(env.messages().isEmpty());

    QCOMPARE(usedLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(usedLayout.orientation(), QPageLayout::Portrait);
    QCOMPARE(usedLayout.margins(QPageLayout::Inch), QMarginsF(0.8, 0.5, 0.8, 0.5));

    const QList<PdfPage> pages = pdfPages(FileBytes::read(pdf));
    QCOMPARE(pages.size(), 2);
    for (const PdfPage& page : pages) {
        const QStringList box = page.mediaBox.split(u' '); // A4 portrait in points
        QCOMPARE(box.size(), 4);
        QCOMPARE(qRound(box.at(2).toDouble()), 595);
        QCOMPARE(qRound(box.at(3).toDouble()), 842);
        // The printable area starts 0.8 inch from the left and 0.5 inch from the top edge (to the point).
        QVERIFY2(qAbs(page.originX - 0.8 * 72) < 0.5, qPrintable(QString::number(page.originX)));
        QVERIFY2(qAbs(page.originY - (842 - 0.5 * 72)) < 0.5, qPrintable(QString::number(page.originY)));
    }
}

void tst_preview::windowsPrintAsksForAPrinterOnlyWhereNeeded_data()
{
    QTest::addColumn<bool>("defaultReady");
    QTest::addColumn<QString>("keys"); // "Print": Alt+W, Alt+P; "Ctrl+P"
    QTest::addColumn<int>("answer");   // to the print dialog, where it opens
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");
    QTest::newRow("default ready: printed at once") << true << "Print" << -1 << false << true;
    QTest::newRow("no default ready: chosen in the dialog")
        << false << "Print" << int(QDialog::Accepted) << true << true;
    QTest::newRow("no default ready: dialog cancelled")
        << false << "Print" << int(QDialog::Rejected) << true << false;
    // "DOS" is the way chosen when the preview opens: Ctrl+P prints on paper all the same.
    QTest::newRow("Ctrl+P, default ready: the dialog all the same")
        << true << "Ctrl+P" << int(QDialog::Accepted) << true << true;
    QTest::newRow("Ctrl+P cancelled") << false << "Ctrl+P" << int(QDialog::Rejected) << true << false;
}

// "Windows" printing goes to the default printer where one is ready, and to the printer chosen in the
// system's print dialog where none is ready (no "Printer error"), or always for Ctrl+P. A cancelled dialog
// prints nothing and says nothing.
void tst_preview::windowsPrintAsksForAPrinterOnlyWhereNeeded()
{
    QFETCH(bool, defaultReady);
    QFETCH(QString, keys);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    TestEnv env;
    const QString pdf = env.file(QStringLiteral("printed.pdf"));
    PagePrint::setDefaultPrinterReady([defaultReady] { return defaultReady; });
    PREVIEWFRM::setPrinterPreparer([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    DosPrint::setPrintProgram(recordingPrintProgram(env));
    Opened o = open(env);
    bool dialogShown = false;
    onNextDialog(o.preview.get(), [&](QWidget* dialog) {
        dialogShown = qobject_cast<QPrintDialog*>(dialog) != nullptr;
        qobject_cast<QDialog*>(dialog)->done(answer);
    });
    if (keys == "Ctrl+P") {
        QTest::keyClick(o.preview->RTB, Qt::Key_P, Qt::ControlModifier);
    } else {
        QTest::keyClick(o.preview.get(), Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(o.preview->Opt[1]->isChecked());
        QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    }
    QTRY_VERIFY(!o.preview->cmdprint->isDown());
    if (printed)
        QTRY_VERIFY(QFile::exists(pdf));
    else
        QTest::qWait(100);
    PREVIEWFRM::setPrinterPreparer(nullptr);
    PagePrint::setDefaultPrinterReady(nullptr);
    DosPrint::setPrintProgram(QString());
    QCOMPARE(dialogShown, asked);
    QCOMPARE(QFile::exists(pdf), printed);
    QVERIFY(!QFile::exists(env.file(QStringLiteral("lp.log")))); // never the DOS printing
    QVERIFY(env.messages().isEmpty());
}

void tst_preview::saveWritesTheText()
{
    TestEnv env;
    Opened o = open(env);
    const QString target = env.file(QStringLiteral("saved list"));
    onNextDialog(o.preview.get(), [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        QCOMPARE(files->directory().absolutePath(), QDir(env.folder()).absolutePath());
        QCOMPARE(files->nameFilters(), QStringList{"*.txt (*.txt)"});
        files->selectFile(target);
        QMetaObject::invokeMethod(files, "accept");
    });
    QTest::keyClick(o.preview.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(FileBytes::read(target), ReportBytes); // no extension added, CR LF kept
    QVERIFY(env.messages().isEmpty());
}

void tst_preview::saveCancelled()
{
    TestEnv env;
    Opened o = open(env);
    onNextDialog(o.preview.get(), [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QTest::mouseClick(o.preview->cmdsave, Qt::LeftButton);
    QCOMPARE(env.messageTexts(), QStringList{"Select Save file name"});
    QCOMPARE(env.messages().first().icon, Messages::Icon::Information);
}

void tst_preview::escClosesAndDeletesTheFileButFocusLossDoesNot()
{
    TestEnv env;
    const QString file = FileBytes::write(env.file(QStringLiteral("REP002.Prn")), ReportBytes);
    bool existedWhileSearching = false;
    QString previewFileWhileOpen;
    onNextDialog(nullptr, [&](QWidget* preview) {
        previewFileWhileOpen = PreviewFile;
        QVERIFY(preview->isMaximized());
        // The search box takes the focus from the preview: the file stays.
        onNextDialog(preview, [&, preview](QWidget* input) {
            existedWhileSearching = QFile::exists(file);
            qobject_cast<QDialog*>(input)->reject();
            QTimer::singleShot(0, preview, [preview] { QTest::keyClick(preview, Qt::Key_Escape); });
        });
        QTimer::singleShot(0, preview, [preview] { QTest::keyClick(preview, Qt::Key_R, Qt::AltModifier); });
    });
    ShowPreview(file);

    QCOMPARE(previewFileWhileOpen, file);
    QVERIFY(existedWhileSearching);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(PreviewFile, QString());
}

void tst_preview::shellRunStartsAQuotedProgramInItsFolder()
{
    TestEnv env;
    const QString folder = env.file(QStringLiteral("My Programs"));
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/show args");
    const QString out = env.file(QStringLiteral("shellrun.out"));
    FileBytes::write(program,
                     QStringLiteral("#!/bin/sh\nprintf '%s|%s|%s\\n' \"$(pwd)\" \"$#\" \"$1\" > '%1'\n")
                         .arg(out)
                         .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(ShellRun(QStringLiteral("\"%1\" report.txt").arg(program), 4), ShellRunStarted);
    QTRY_COMPARE(QString::fromUtf8(FileBytes::read(out)).trimmed(), folder + QStringLiteral("|1|report.txt"));

    QCOMPARE(ShellRun(env.file(QStringLiteral("missing-program")), 1), ShellRunFileNotFound);
}

namespace
{
// A long report: numbered lines, CR LF, the word "needle" on a few of them and on the last line, which has
// no line end.
constexpr int LongReportLines = 100000;
const QList<int> NeedleLines{3, 5000, 5001, 77777};

QByteArray longReport()
{
    QByteArray bytes;
    for (int i = 0; i < LongReportLines - 1; ++i) {
        bytes += QByteArray::number(i).rightJustified(6, '0') + "  a line of the report";
        if (NeedleLines.contains(i))
            bytes += " with a needle";
        bytes += "\r\n";
    }
    return bytes + "the end: needle";
}

// The lines the box holds and the number of the file's line at its top.
QStringList shownLines(const PREVIEWFRM& preview)
{
    return preview.RTB->toPlainText().split(u'\n');
}
int shownTop(const PREVIEWFRM& preview)
{
    return shownLines(preview).constFirst().left(6).toInt();
}
} // namespace

void tst_preview::aLongReportShowsAScreenfulAndScrollsToItsEnd()
{
    TestEnv env;
    Opened o = open(env, longReport());
    PREVIEWFRM& p = *o.preview;
    const QStringList first = shownLines(p);
    QVERIFY2(first.size() > 5 && first.size() < 200, qPrintable(QString::number(first.size())));
    QCOMPARE(first.constFirst(), QStringLiteral("000000  a line of the report"));
    QCOMPARE(shownTop(p), 0);

    // Every line the box shows whole is among the lines shown, and one more line shows cut at the bottom.
    const int rows = first.size() - 1;
    const QTextCursor lastWhole(p.RTB->document()->findBlockByNumber(rows - 1));
    const QTextCursor cut(p.RTB->document()->findBlockByNumber(rows));
    QVERIFY(p.RTB->cursorRect(lastWhole).bottom() < p.RTB->viewport()->height());
    QVERIFY(p.RTB->cursorRect(cut).bottom() >= p.RTB->viewport()->height());

    // The scroll bar beside the box comes to run over every line while the window waits; moving it
    // moves the lines.
    const QList<QScrollBar*> bars = p.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 1);
    QTRY_COMPARE(bars.constFirst()->maximum(), LongReportLines - rows);
    bars.constFirst()->setValue(500);
    QCOMPARE(shownTop(p), 500);
    QTest::keyClick(p.RTB, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bars.constFirst()->value(), 0);

    QTest::keyClick(p.RTB, Qt::Key_Down);
    QCOMPARE(shownTop(p), 1);
    QTest::keyClick(p.RTB, Qt::Key_PageDown);
    QCOMPARE(shownTop(p), 1 + rows);
    QTest::keyClick(p.RTB, Qt::Key_PageUp);
    QTest::keyClick(p.RTB, Qt::Key_Up);
    QTest::keyClick(p.RTB, Qt::Key_Up); // at the top already
    QCOMPARE(shownTop(p), 0);

    // Ctrl+End: the last lines fill the box, the last one without a line end.
    QTest::keyClick(p.RTB, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(shownLines(p).constLast(), QStringLiteral("the end: needle"));
    QCOMPARE(shownTop(p), LongReportLines - rows);
    QTest::keyClick(p.RTB, Qt::Key_Down);
    QCOMPARE(shownTop(p), LongReportLines - rows);

    // A larger font shows fewer lines from the same top line; Ctrl+Home goes back to the first line.
    QTest::keyClick(p.RTB, Qt::Key_PageUp);
    const int top = shownTop(p);
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(p.cmdplus, Qt::LeftButton);
    QTRY_VERIFY(shownLines(p).size() < first.size());
    QCOMPARE(shownTop(p), top);
    QTest::keyClick(p.RTB, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(shownLines(p).constLast(), QStringLiteral("the end: needle"));
    QTest::keyClick(p.RTB, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(shownTop(p), 0);
}

void tst_preview::searchFindsWordsBeyondTheShownLines()
{
    TestEnv env;
    Opened o = open(env, longReport());
    PREVIEWFRM& p = *o.preview;
    const auto search = [&p] {
        answerSearch(&p, QStringLiteral("NEEDLE"));
        QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(!p.cmdsearch->isDown() && dialogWatchers->children().isEmpty());
    };
    const auto selectedLine = [&p] { return p.RTB->textCursor().block().text().left(6).toInt(); };

    // A hit among the shown lines is selected where it stands.
    search();
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("needle"));
    QCOMPARE(selectedLine(), NeedleLines[0]);
    QCOMPARE(shownTop(p), 0);
    QCOMPARE(p.focusWidget(), p.RTB);

    // A hit far below the shown lines is brought onto the bottom line; the next one, on the next line,
    // scrolls by that line.
    const int rows = int(shownLines(p).size()) - 1;
    search();
    QCOMPARE(selectedLine(), NeedleLines[1]);
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("needle"));
    QCOMPARE(shownTop(p), NeedleLines[1] - rows + 1);
    search();
    QCOMPARE(selectedLine(), NeedleLines[2]);
    QCOMPARE(shownTop(p), NeedleLines[2] - rows + 1);

    search();
    QCOMPARE(selectedLine(), NeedleLines[3]);

    // The last line, which has no line end, is searched too; after it nothing more is found.
    search();
    QCOMPARE(p.RTB->textCursor().block().text(), QStringLiteral("the end: needle"));
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("needle"));
    search();
    QCOMPARE(p.RTB->textCursor().block().text(), QStringLiteral("the end: needle"));

    // Scrolling away and back keeps the hit selected.
    QTest::keyClick(p.RTB, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(p.RTB, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("needle"));
    QVERIFY(env.messages().isEmpty());
}

// "+" after a search: the hit on the bottom line stays in view, scrolled by as few lines as the larger font
// needs, and stays selected.
void tst_preview::aLargerFontKeepsTheHitInView()
{
    TestEnv env;
    Opened o = open(env, longReport());
    PREVIEWFRM& p = *o.preview;
    for (int hit = 0; hit < 2; ++hit) {
        answerSearch(&p, QStringLiteral("NEEDLE"));
        QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(!p.cmdsearch->isDown() && dialogWatchers->children().isEmpty());
    }
    const int rows = int(shownLines(p).size()) - 1;
    QCOMPARE(shownTop(p), NeedleLines[1] - rows + 1); // the hit stands on the bottom line
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(p.cmdplus, Qt::LeftButton);
    QTRY_VERIFY(shownLines(p).size() - 1 < rows);
    const int fewer = int(shownLines(p).size()) - 1;
    QCOMPARE(p.RTB->textCursor().selectedText(), QStringLiteral("needle"));
    QCOMPARE(p.RTB->textCursor().block().text().left(6).toInt(), NeedleLines[1]);
    QVERIFY(p.RTB->cursorRect().bottom() < p.RTB->viewport()->height());
    QCOMPARE(shownTop(p), NeedleLines[1] - fewer + 1);
}

void tst_preview::aLongReportIsSavedAndPrintedWhole()
{
    TestEnv env;
    const QByteArray bytes = longReport();
    DosPrint::setPrintProgram(recordingPrintProgram(env));
    Opened o = open(env, bytes);

    QTest::keyClick(o.preview.get(), Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(FileBytes::read(env.file(QStringLiteral("printed/printed-0.prn"))), bytes);
    DosPrint::setPrintProgram(QString());

    const QString target = env.file(QStringLiteral("saved.txt"));
    QTRY_VERIFY(!o.preview->cmdprint->isDown());
    onNextDialog(o.preview.get(), [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        files->selectFile(target);
        QMetaObject::invokeMethod(files, "accept");
    });
    QTest::keyClick(o.preview.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(FileBytes::read(target), bytes);
    QVERIFY(env.messages().isEmpty());
}

void tst_preview::anEmptyFile()
{
    TestEnv env;
    Opened o = open(env, QByteArray());
    PREVIEWFRM& p = *o.preview;
    QCOMPARE(p.RTB->toPlainText(), QString());
    QTest::keyClick(p.RTB, Qt::Key_PageDown);
    QTest::keyClick(p.RTB, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(p.RTB->toPlainText(), QString());

    answerSearch(&p, QStringLiteral("anything"));
    QTest::keyClick(&p, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!p.cmdsearch->isDown() && dialogWatchers->children().isEmpty());
    QVERIFY(!p.RTB->textCursor().hasSelection());
    QVERIFY(env.messages().isEmpty());
}

// Report lines wider than the box: moving down the lines keeps the columns the box was scrolled to.
void tst_preview::scrollingKeepsTheColumnsScrolledTo()
{
    TestEnv env;
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray::number(i).rightJustified(6, '0') + QByteArray(300, '.') + "|\r\n";
    Opened o = open(env, bytes);
    PREVIEWFRM& p = *o.preview;
    QScrollBar* across = p.RTB->horizontalScrollBar();
    QVERIFY(across->maximum() > 100);
    across->setValue(100);
    QTest::keyClick(p.RTB, Qt::Key_PageDown);
    QTest::keyClick(p.RTB, Qt::Key_Down);
    QVERIFY(shownTop(p) > 0);
    QCOMPARE(across->value(), 100);
}

QTEST_MAIN(tst_preview)
#include "tst_preview.moc"
