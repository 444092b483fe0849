/*
 * Shows a report file in a modal dialog where the operator can search, save or print it and change
 * the size of its font. The file is opened into m_text at the first show; LineWindow fills RTB
 * from it, and searching and saving work on it too, so they cover the whole text and not just the
 * lines in the box. Both ways of printing are given the path m_file instead. Closing the dialog
 * removes that file, so printing has to be finished before done() runs.
 */
#include "PREVIEWFRM.h"

#include "AtomicFile.h"
#include "Delay.h"
#include "DosPrint.h"
#include "FileDialog.h"
#include "LineWindow.h"
#include "Messages.h"
#include "PagePrint.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ReportError.h"
#include "SavedText.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
// The one preparer shared by all previews. As a static inside a function it is created at first
// use, so it can be set before any preview exists; it is empty until then.
PREVIEWFRM::PrinterPreparer& printerPreparer()
{
    static PREVIEWFRM::PrinterPreparer preparer;
    return preparer;
}

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false); // Enter in the box must not print
    return b;
}
} // namespace

PREVIEWFRM::PREVIEWFRM(QWidget* parent) : QDialog(parent), m_file(PreviewFile)
{
    setObjectName(QStringLiteral("PREVIEWFRM"));
    setWindowTitle(QStringLiteral("Preview . . ."));
    setModal(true);
    resize(800, 600); // it opens maximised; this is its size when restored
    buildControls();
}

void PREVIEWFRM::buildControls()
{
    Toolbar1 = new QToolBar(this);
    Frame1 = new QFrame(this);
    cmdprint = button(QStringLiteral("&Print"), Frame1);
    Opt[0] = new QRadioButton(QStringLiteral("&DOS"), Frame1);
    Opt[1] = new QRadioButton(QStringLiteral("&Windows"), Frame1);
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // cmdprint_Click() finds a choice.
    Opt[0]->setChecked(true);
    cmdsave = button(QStringLiteral("&Save"), Frame1);
    cmdsearch = button(QStringLiteral("Sea&rch"), Frame1);
    cmdplus = button(QStringLiteral("+"), Frame1);
    cmdminus = button(QStringLiteral("-"), Frame1);

    auto* bar = new QHBoxLayout(Frame1);
    bar->addStretch();
    // The braced list needs a single element type, hence the casts; its order is the order of the
    // controls in the bar.
    for (QWidget* w :
         {static_cast<QWidget*>(cmdprint), static_cast<QWidget*>(Opt[0]), static_cast<QWidget*>(Opt[1]),
          static_cast<QWidget*>(cmdsave), static_cast<QWidget*>(cmdsearch), static_cast<QWidget*>(cmdplus),
          static_cast<QWidget*>(cmdminus)})
        bar->addWidget(w);
    bar->addStretch();

    RTB = new QPlainTextEdit(this);
    RTB->setReadOnly(true);
    // LineWindow counts one row for each line, so a wrapped line would upset its row count and
    // scroll range.
    RTB->setLineWrapMode(QPlainTextEdit::NoWrap);
    RTB->setFont(PagePrint::fixedFont());
    m_lineBar = new QScrollBar(Qt::Vertical, this);
    m_window = new LineWindow(*RTB, *m_lineBar, this);

    auto* text = new QHBoxLayout;
    text->setSpacing(0);
    text->addWidget(RTB, 1);
    text->addWidget(m_lineBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(Frame1);
    layout->addLayout(text, 1);

    connect(cmdprint, &QPushButton::clicked, this, &PREVIEWFRM::cmdprint_Click);
    connect(cmdsave, &QPushButton::clicked, this, &PREVIEWFRM::cmdsave_Click);
    connect(cmdsearch, &QPushButton::clicked, this, &PREVIEWFRM::cmdsearch_Click);
    connect(cmdplus, &QPushButton::clicked, this, &PREVIEWFRM::cmdplus_Click);
    connect(cmdminus, &QPushButton::clicked, this, &PREVIEWFRM::cmdminus_Click);
    // The standard print key asks for a printer and prints the Windows way, whichever radio button
    // is checked.
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this,
            &PREVIEWFRM::printOnAChosenPrinter);
}

void PREVIEWFRM::setPrinterPreparer(PrinterPreparer preparer)
{
    // Replaces the preparer for every later Windows print; an empty function switches it off.
    printerPreparer() = std::move(preparer);
}

// The leading :: selects the global function; without it the method would call itself.
void PREVIEWFRM::DELAY()
{
    ::DELAY();
}

void PREVIEWFRM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and loading again would throw the view back to the
    // first line and drop the selection.
    if (!m_loaded) {
        m_loaded = true;
        loadFile();
    }
}

void PREVIEWFRM::loadFile()
{
    // The text must be open before setLines(), which reads the first lines at once.
    m_text.open(m_file);
    m_window->setLines(&m_text);
    // LineWindow takes its scrolling keys from the box, so the box needs the focus.
    RTB->setFocus();
}

// Accepting, cancelling and closing the dialog by its window button all end here, which makes it
// the one place for tidying up.
void PREVIEWFRM::done(int result)
{
    // The file goes when the preview closes, not when it loses the focus to its own dialogs.
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    QDialog::done(result);
}

void PREVIEWFRM::changeFontSize(double step)
{
    QFont font = RTB->font();
    const double size = font.pointSizeF();
    // The limits are checked against the size before the step, so a size just below MaxGrowFrom
    // still grows by a whole point.
    if ((step > 0 && size < MaxGrowFrom) || (step < 0 && size > MinShrinkFrom)) {
        font.setPointSizeF(size + step);
        // The new font sends the box a FontChange event, on which LineWindow fits the lines again;
        // nothing more is needed here.
        RTB->setFont(font);
    }
}

void PREVIEWFRM::cmdplus_Click()
{
    changeFontSize(1.0);
}

void PREVIEWFRM::cmdminus_Click()
{
    changeFontSize(-1.0);
}

void PREVIEWFRM::cmdsearch_Click()
{
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Search"), QStringLiteral("Enter Search String"));
    // A cancelled input also returns an empty text, so it gets the same message as an empty entry.
    if (text.trimmed().isEmpty()) {
        Messages::show(QStringLiteral("Enter Search String"), QString(), Messages::Icon::Exclamation);
        return;
    }
    // A new word is looked for from the second character of the text on, the same word again from one
    // character after where it was found last.
    const TextPlace start =
        text == m_lastSearch ? TextPlace{m_lastFound.line, m_lastFound.column + 1} : TextPlace{0, 1};
    m_lastSearch = text;
    const std::optional<TextPlace> hit = WordSearch::find(m_text, text, start);
    if (!hit)
        return;
    // The hit may lie far outside the lines in the box; select() scrolls there and reads them
    // before it marks the word.
    m_window->select(*hit, text.size());
    m_lastFound = *hit;
    RTB->setFocus();
}

void PREVIEWFRM::cmdsave_Click()
{
    FileDialog dialog(this, QStringLiteral("Save As"), ProgramFolder::path(),
                      QStringLiteral("*.txt (*.txt)"));
    dialog.setAcceptMode(FileDialog::AcceptSave);
    // value(0) gives an empty name when the list is empty, so constFirst() below is reached only
    // with a file chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) {
        Messages::show(QStringLiteral("Select Save file name"), QString(), Messages::Icon::Information);
        return;
    }
    if (!SavedText::write(m_text, dialog.selectedFiles().constFirst())) {
        const ReportError error = ReportError::fileAccess();
        showReportWriterError(error.number(), error.text());
    }
}

void PREVIEWFRM::printShowingErrors(const std::function<void()>& print)
{
    // Qt does not support exceptions that leave a slot, so a ReportError from either way of
    // printing is turned into a message here and the preview stays open.
    try {
        print();
    } catch (const ReportError& error) {
        showReportWriterError(error.number(), error.text());
    }
}

void PREVIEWFRM::cmdprint_Click()
{
    printShowingErrors([this] {
        if (Opt[0]->isChecked())
            DosPrint::print(m_file);
        else if (Opt[1]->isChecked())
            printWindows(PrinterChoice::DefaultWhenReady);
    });
}

void PREVIEWFRM::printOnAChosenPrinter()
{
    printShowingErrors([this] { printWindows(PrinterChoice::Asked); });
}

void PREVIEWFRM::printWindows(PrinterChoice choice)
{
    QPrinter printer(QPrinter::HighResolution);
    // The page is set up before the dialog, which works on this same printer object and so starts
    // from that page.
    PagePrint::setUpPage(printer);
    // A counter prints often: straight to the default printer, unless none is ready (then the operator
    // chooses one rather than read of a printer error) or the operator asked to choose. Cancelled, nothing
    // is printed.
    if (choice == PrinterChoice::Asked || !PagePrint::defaultPrinterReady()) {
        // The dialog writes the operator's choice into `printer`, which is then used for the
        // printing below.
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Runs after any choice of printer, so that it adjusts the printer really used and its
    // settings are not overwritten by the dialog.
    if (printerPreparer())
        printerPreparer()(printer);
    PagePrint::printFile(m_file, printer);
}
