#pragma once

#include <QHash>
#include <QString>

#include <memory>

class PartFile;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A one-sheet .xlsx workbook: cells, column layout, page set-up and sheet protection. The file is
// written under a temporary name and renamed when complete. Rows and columns are 1-based, as the screens
// count them.
class SpreadsheetFile
{
public:
    // The longest header or footer the spreadsheet keeps; a longer one would be dropped whole.
    static constexpr int HeaderFooterLimit = 255;

    enum class Align { General, Left, Centre };

    // A column laid out once for the whole column: its width in character units, its alignment (which
    // headings and values share) and, when textCells is set, the text format "@", so that what is typed
    // or written there stays text ("0012" keeps its zeros). Such a column is never fitted to its contents.
    struct Column {
        double width = 0;
        Align align = Align::General;
        bool textCells = false;
    };

    struct PageSetup {
        QString leftHeader; // header sections in the spreadsheet's header syntax ("&D", "&T", fonts)
        QString centerHeader;
        QString rightHeader;
        QString centerFooter; // "&P of &N"
        int titleRows = 0;    // rows 1 to titleRows are printed at the top of every page (none when 0)
        bool setOrientation = false;
        bool portrait = true;
        double leftMargin = 0.7; // inches
        double rightMargin = 0.7;
        double topMargin = 0.75;
        double bottomMargin = 0.75;
        double headerMargin = 0.3;
        double footerMargin = 0.3;
        bool printGridlines = false;
        bool centerHorizontally = false;
        int paperSize = 0; // 9 = A4
    };

    explicit SpreadsheetFile(QString path);
    ~SpreadsheetFile();
    SpreadsheetFile(const SpreadsheetFile&) = delete;
    SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

    const QString& path() const { return m_path; }

    void setColumn(int column, const Column& layout);
    // A text cell; in a laid-out column it takes the column's alignment (centred overrides it) and format.
    void writeText(int row, int column, const QString& text, bool bold = false, bool centred = false);
    void writeNumber(int row, int column, double value, bool bold = false, bool centred = false);
    void setPageSetup(const PageSetup& setup);
    void protect(const QString& password);

    // Fits every column that was not laid out to its widest cell, writes the file and renames it into place.
    // False (with the reason) when the file could not be written; nothing is then left under the real name.
    bool save(QString* error = nullptr);

    // Escapes text for a header section: "&" becomes "&&".
    static QString headerText(const QString& text);
    // The header as the sheet stores it: the sections that are set, each behind its "&L", "&C" or "&R".
    static QString headerString(const PageSetup& setup);

private:
    lxw_format* format(bool bold, Align align, bool textCells);
    lxw_format* cellFormat(int column, bool bold, bool centred);
    void noteWidth(int column, int characters);

    QString m_path;
    std::unique_ptr<PartFile> m_part; // the file written until it takes the real name
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<int, lxw_format*> m_formats;
    QHash<int, int> m_widths;
    QHash<int, Column> m_columns;
    bool m_saved = false;
};
