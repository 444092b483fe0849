/*
 * Builds a workbook through libxlsxwriter and lets it replace the target file only once it is
 * complete. Closing the workbook writes the part file, which save then renames. If the workbook
 * could not be created, the writing and layout calls do nothing and save reports the failure. Call
 * setColumn before writing cells in that column, since a cell takes the layout known when it is
 * written, and call save last, because closing frees the workbook together with its sheet and
 * formats.
 */
#include "SpreadsheetFile.h"

#include "PartFile.h"

#include <QFile>

#include <xlsxwriter.h>

// m_part is built from m_path, which is declared before it and so is already set; the parameter
// has been moved from by then.
SpreadsheetFile::SpreadsheetFile(QString path)
    : m_path(std::move(path)), m_part(std::make_unique<PartFile>(m_path))
{
    if (!m_part->exists())
        return;
    // The workbook writes its part file by name when it is closed.
    m_part->close();
    m_workbook = workbook_new(QFile::encodeName(m_part->path()).constData());
    if (m_workbook)
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
}

SpreadsheetFile::~SpreadsheetFile()
{
    // workbook_close is also what frees the workbook, so an unsaved one is closed here, while
    // m_part still exists. After save it is already freed and must not be closed again.
    if (m_workbook && !m_saved)
        workbook_close(m_workbook);
}

lxw_format* SpreadsheetFile::format(bool bold, Align align, bool textCells)
{
    if (!m_workbook)
        return nullptr;
    // One bit for bold, two for the alignment, one for text cells: bold, centred text is 1 + 4 + 8
    // = 13. An Align value above 3 would run into the text bit. Key 0 asks for nothing special,
    // and a null format means the default one.
    const int key = (bold ? 1 : 0) | (int(align) << 1) | (textCells ? 8 : 0);
    if (key == 0)
        return nullptr;
    // The workbook owns the formats; the cache only borrows them, so that cells of the same look
    // share one.
    if (lxw_format* existing = m_formats.value(key))
        return existing;
    lxw_format* f = workbook_add_format(m_workbook);
    if (bold)
        format_set_bold(f);
    if (align == Align::Left)
        format_set_align(f, LXW_ALIGN_LEFT);
    else if (align == Align::Centre)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (textCells)
        format_set_num_format_index(f, 49); // the built-in "@"
    m_formats.insert(key, f);
    return f;
}

// A cell's own format replaces its column's, so a cell of a laid-out column repeats the column's settings.
lxw_format* SpreadsheetFile::cellFormat(int column, bool bold, bool centred)
{
    const auto laidOut = m_columns.constFind(column);
    if (laidOut == m_columns.cend())
        return format(bold, centred ? Align::Centre : Align::General, false);
    // Centring a single cell changes only its alignment; the column's text format stays.
    return format(bold, centred ? Align::Centre : laidOut->align, laidOut->textCells);
}

void SpreadsheetFile::setColumn(int column, const Column& layout)
{
    if (!m_sheet)
        return;
    // Remembered for cellFormat, and so that save leaves this column's width alone.
    m_columns.insert(column, layout);
    worksheet_set_column(m_sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), layout.width,
                         format(false, layout.align, layout.textCells));
}

void SpreadsheetFile::noteWidth(int column, int characters)
{
    m_widths[column] = qMax(m_widths.value(column), characters);
}

void SpreadsheetFile::writeText(int row, int column, const QString& text, bool bold, bool centred)
{
    // An empty text makes no cell and does not count towards the column's width.
    if (!m_sheet || text.isEmpty())
        return;
    worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), text.toUtf8().constData(),
                           cellFormat(column, bold, centred));
    noteWidth(column, int(text.size()));
}

void SpreadsheetFile::writeNumber(int row, int column, double value, bool bold, bool centred)
{
    if (!m_sheet)
        return;
    worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                           cellFormat(column, bold, centred));
    // Counts the characters of QString::number's text, so 12.5 counts as 4.
    noteWidth(column, int(QString::number(value).size()));
}

void SpreadsheetFile::setPageSetup(const PageSetup& setup)
{
    if (!m_sheet)
        return;
    const QString header = headerString(setup);
    lxw_header_footer_options headerOptions{};
    headerOptions.margin = setup.headerMargin;
    const QByteArray headerBytes = header.toUtf8();
    worksheet_set_header_opt(m_sheet, headerBytes.constData(), &headerOptions);
    lxw_header_footer_options footerOptions{};
    footerOptions.margin = setup.footerMargin;
    const QByteArray footerBytes =
        setup.centerFooter.isEmpty() ? QByteArray() : (QLatin1String("&C") + setup.centerFooter).toUtf8();
    // Called without a footer text too, because the options carry the margin; constData of an
    // empty QByteArray is an empty string, not null.
    worksheet_set_footer_opt(m_sheet, footerBytes.constData(), &footerOptions);
    // The library counts rows from 0 and includes the last one: titleRows 2 repeats rows 0 to 1.
    if (setup.titleRows > 0)
        worksheet_repeat_rows(m_sheet, 0, lxw_row_t(setup.titleRows - 1));
    if (setup.setOrientation) {
        if (setup.portrait)
            worksheet_set_portrait(m_sheet);
        else
            worksheet_set_landscape(m_sheet);
    }
    worksheet_set_margins(m_sheet, setup.leftMargin, setup.rightMargin, setup.topMargin, setup.bottomMargin);
    if (setup.printGridlines)
        worksheet_gridlines(m_sheet, LXW_SHOW_PRINT_GRIDLINES);
    if (setup.centerHorizontally)
        worksheet_center_horizontally(m_sheet);
    if (setup.paperSize > 0)
        worksheet_set_paper(m_sheet, uint8_t(setup.paperSize));
}

void SpreadsheetFile::protect(const QString& password)
{
    if (m_sheet)
        worksheet_protect(m_sheet, password.toUtf8().constData(), nullptr);
}

bool SpreadsheetFile::save(QString* error)
{
    if (!m_workbook || m_saved) {
        if (error)
            *error = QStringLiteral("The spreadsheet %1 could not be created.").arg(m_path);
        return false;
    }
    // Has to come before the close, which writes the widths out. A widest cell of 10 characters
    // gives a width of 12.
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it) {
        if (m_columns.contains(it.key()))
            continue;
        worksheet_set_column(m_sheet, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value() + 2.0,
                             nullptr);
    }
    const lxw_error result = workbook_close(m_workbook);
    // Set even when closing failed, since the workbook is freed either way. It keeps the
    // destructor from closing it again and a second save from reaching m_part, which is null after
    // a failure.
    m_saved = true;
    if (result != LXW_NO_ERROR) {
        m_part.reset();
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    // The finished file takes the place of an earlier one in one step: never a moment without it.
    if (!m_part->renameOver(m_path)) {
        m_part.reset();
        if (error)
            *error = QStringLiteral("The spreadsheet %1 could not be written.").arg(m_path);
        return false;
    }
    return true;
}

QString SpreadsheetFile::headerText(const QString& text)
{
    // replace changes the string in place, hence the copy. "A & B" becomes "A && B", as a single
    // "&" would start a header code.
    QString escaped = text;
    return escaped.replace(QLatin1String("&"), QLatin1String("&&"));
}

QString SpreadsheetFile::headerString(const PageSetup& setup)
{
    // The sections go in as given so that codes keep working; plain text has to pass through
    // headerText first. A left "Stock" and a right "&D" give "&LStock&R&D".
    QString header;
    if (!setup.leftHeader.isEmpty())
        header += QLatin1String("&L") + setup.leftHeader;
    if (!setup.centerHeader.isEmpty())
        header += QLatin1String("&C") + setup.centerHeader;
    if (!setup.rightHeader.isEmpty())
        header += QLatin1String("&R") + setup.rightHeader;
    return header;
}
