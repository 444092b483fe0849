#pragma once

#include <QList>
#include <QString>

class XmlPart;

// The cell formats of an .xlsx workbook, read for one thing only: which of them show a number as a date.
class XlsxStyles
{
public:
    // Reads styles.xml (cellXfs and the custom numFmts).
    void read(XmlPart& part);

    // Whether cells of the format (a cell's "s") show dates.
    bool isDate(int style) const { return style >= 0 && style < m_dates.size() && m_dates.at(style); }

    // Whether a number format shows a date: the built-in date formats, and custom formats that show a day,
    // month or year (not only a time). Exposed for the tests.
    static bool isDateFormat(int id, const QString& code);

private:
    QList<bool> m_dates;
};
