#pragma once

#include "CirculationCriteria.h"

#include <QString>
#include <QVariantList>

class Connection;

// The media history "Media History": every issue in the date range of the discs whose codes lie in the
// code range, disc by disc (in category, disc code, issue date, document and member order), each disc under
// a heading with its serial, code, name, language and category that counts three lines. The history
// prints each issue's users (detail lines of 85 characters); the media-wise list leaves them out (61).
// 80 characters wide, 50 counted lines a page.
class MediaHistoryReport
{
public:
    static constexpr int Width = 80;

    enum class Columns { WithUsers, WithoutUsers };

    struct Criteria {
        CirculationCriteria range;
        QString fromCode; // MASMEDIA codes, both included, compared as texts
        QString toCode;
        Columns columns = Columns::WithUsers;
    };

    MediaHistoryReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no issue matches.
    bool write(const QString& path) const;

private:
    bool oneDisc() const { return m_criteria.fromCode == m_criteria.toCode; }

    Connection& m_connection;
    Criteria m_criteria;
};
