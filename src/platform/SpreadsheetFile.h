#pragma once

#include <QHash>
#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A one-sheet .xlsx workbook: cells, page set-up and sheet protection. The file is written under a
// temporary name and renamed when complete. Rows and columns are 1-based, as the screens count them.
class SpreadsheetFile
{
public:
    struct PageSetup {
        QString leftHeader; // header sections in the spreadsheet's header syntax ("&D", "&T", fonts)
        QString centerHeader;
        QString rightHeader;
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

    void writeText(int row, int column, const QString& text, bool bold = false, bool centred = false);
    void writeNumber(int row, int column, double value, bool bold = false, bool centred = false);
    void setPageSetup(const PageSetup& setup);
    void protect(const QString& password);

    // Fits every column to its widest cell, writes the file and renames it into place. False (with the
    // reason) when the file could not be written; nothing is then left under the real name.
    bool save(QString* error = nullptr);

    // Escapes text for a header section: "&" becomes "&&".
    static QString headerText(const QString& text);

private:
    lxw_format* format(bool bold, bool centred);
    void noteWidth(int column, int characters);

    QString m_path;
    QString m_partPath;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<int, lxw_format*> m_formats;
    QHash<int, int> m_widths;
    bool m_saved = false;
};
