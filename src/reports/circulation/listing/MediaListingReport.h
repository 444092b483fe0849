#pragma once

#include <QString>
#include <QVariantList>

class Connection;

// The media listing: the discs of one category whose code, name, language and movie type lie in the
// given ranges (both ends included, compared as texts), optionally only the discs that have a bag, in
// bag, code or name order with the disc code breaking ties. The title is the category's description and
// " List" in capitals; the name column is as wide as the longest name of any disc with a known language
// (at most 35), the language column as the longest language text in use. 120 characters wide, 45 discs a
// page, serials through the whole report.
class MediaListingReport
{
public:
    static constexpr int Width = 120;
    static constexpr int LinesPerPage = 45;
    static constexpr int MaxNameWidth = 35;

    struct Criteria {
        QString category;
        QString fromCode, toCode;
        QString fromName, toName;
        QString fromLanguage, toLanguage;
        QString fromMovieType, toMovieType;
        QString order; // "B" bag, "I" code, anything else name
        bool bagsOnly = false;
    };

    struct ColumnWidths {
        int name = 0;
        int language = 0;
    };

    MediaListingReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // The longest disc name and language name as printed, which the columns are as wide as.
    QString widthStatement() const;
    ColumnWidths columnWidths() const;
    // Writes the whole report into the file; false, with nothing written, when no disc matches.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
