#pragma once

#include "TextLines.h"
#include "WordSearch.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QFrame;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolBar;
class LineWindow;

// The modal preview of a text report ("Preview . . ."): shows the file named by PreviewFile read-only and
// unwrapped in a fixed-pitch font, searches it for whole words, saves it as a text file, prints it ("&DOS":
// lp, "&Windows": A4 on the default printer, or where none is ready on the one chosen in the system's
// print dialog; Ctrl+P: A4 on the printer chosen in that dialog) and makes the font larger or smaller. Esc
// closes it; closing deletes the file it showed. A report of any length costs the same: the box holds only
// the lines on screen, read from the file through an index of its lines, and search, save and print read the
// file.
class PREVIEWFRM : public QDialog
{
    Q_OBJECT

public:
    explicit PREVIEWFRM(QWidget* parent = nullptr);

    // The designed one-second pause that keeps the window responsive.
    void DELAY();

    // The "&Windows" printing sees the printer after the page set-up: tests turn it into a PDF file.
    using PrinterPreparer = std::function<void(QPrinter&)>;
    static void setPrinterPreparer(PrinterPreparer preparer);

    static constexpr double MaxGrowFrom = 20.0;  // "+" works while the size is below this
    static constexpr double MinShrinkFrom = 2.0; // "-" works while the size is above this

    // ---- the designed controls
    QToolBar* Toolbar1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* cmdprint = nullptr;
    std::array<QRadioButton*, 2> Opt{}; // "&DOS", "&Windows"
    QPushButton* cmdsave = nullptr;
    QPushButton* cmdsearch = nullptr;
    QPushButton* cmdplus = nullptr;
    QPushButton* cmdminus = nullptr;
    QPlainTextEdit* RTB = nullptr;

public Q_SLOTS:
    void cmdprint_Click();
    // Ctrl+P: the system's print dialog, then A4 on the printer chosen there.
    void printOnAChosenPrinter();
    void cmdsave_Click();
    void cmdsearch_Click();
    void cmdplus_Click();
    void cmdminus_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void loadFile();
    void changeFontSize(double step);
    enum class PrinterChoice { DefaultWhenReady, Asked };
    void printWindows(PrinterChoice choice);
    void printShowingErrors(const std::function<void()>& print);

    QString m_file;
    bool m_loaded = false;
    TextLines m_text;
    QScrollBar* m_lineBar = nullptr; // runs over every line of the file; the box shows a screenful
    LineWindow* m_window = nullptr;
    QString m_lastSearch;
    TextPlace m_lastFound;
};
