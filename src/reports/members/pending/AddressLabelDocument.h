#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;
class OdfTextDocument;

// The address labels of the members in the address print queue whose positions lie in a range, compared
// as text: one label per member, three to a row of a one-table document on A4 label stock, in queue order
// (members of one position by code). Positions of one character are never printed. The queue itself is
// only read.
class AddressLabelDocument
{
public:
    struct Member {
        QString code;
        QString name;
        QString address1;
        QString address2;
        QString address3;
        QString address4;
        QString mobile;
    };

    AddressLabelDocument(Connection& connection, QString fromPosition, QString toPosition);

    QString statement() const;
    QVariantList params() const;
    // The queued members of the range, in print order.
    QList<Member> members() const;

    // The lines of one label: the membership number, the name, the first address line (even when
    // blank), the other address lines and the mobile number when they hold more than blanks.
    static QStringList labelLines(const Member& member);
    // The label document of the members.
    static OdfTextDocument document(const QList<Member>& members);

    // Writes the labels of the range to the path, whole or not at all; false, with nothing written, when
    // no queued member lies in the range.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    QString m_from;
    QString m_to;
};
