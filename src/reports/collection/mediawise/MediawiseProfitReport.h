#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The amounts-per-media report "Mediawise Profit": what was paid (RECDETL.FPAID) per disc over a range of
// receipt dates, a category and a media-code range. The detail lists each disc with one line per member
// and the member's sum, a subtotal per disc and the grand total; the summary one line per disc with its
// language and the grand total. Only lines whose disc, member and language exist count. 80 wide.
class MediawiseProfitReport
{
public:
    static constexpr int Width = 80;

    struct Criteria {
        ReportDates dates;
        QString category; // "All" for every category; any other text (nothing chosen too) is compared
        QString fromMediaCode;
        QString toMediaCode;
        bool summary = false;
    };

    MediawiseProfitReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no line matches.
    bool write(const QString& path) const;

private:
    bool allCategories() const;
    void writeDetail(class RowStream& rows, class TextReport& report) const;
    void writeSummary(class RowStream& rows, class TextReport& report) const;

    Connection& m_connection;
    Criteria m_criteria;
};
