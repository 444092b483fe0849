/*
 * Turns the records a check accepted into rows of text for display, without reading the database.
 * headings() and rows() are tied together by position alone: each row builder lists its values in
 * the order of the kind's fields, so the nth value stands under the nth caption. rows() picks the
 * record list that belongs to the check's kind and hands it to firstRows() with the matching
 * builder.
 */
#include "ImportPreview.h"

#include "ReportText.h"
#include "SqlValue.h"

namespace ImportPreview
{

namespace
{

QString day(const QDate& date)
{
    return SqlValue::dayMonthYear(date);
}

QString amount(Money value)
{
    return ReportText::amount(value);
}

QStringList discRow(const MediaDisc& d)
{
    // The order is that of the DiscField enum, so the category stands second, under MediaType. A
    // field added there needs its value at the same place here, or the later columns shift under
    // wrong captions.
    return {d.code,   d.category,          d.name,          d.language, d.movieType,
            d.actors, day(d.purchaseDate), amount(d.price), d.location, d.suspended ? "T" : ""};
}

QStringList memberRow(const ImportedMember& m)
{
    const MemberRecord& r = m.record;
    // Follows MemberField value for value, 24 in all. The categories are a list in the record and
    // are joined into one cell.
    return {r.code,
            r.name,
            r.address[0],
            r.address[1],
            r.address[2],
            r.address[3],
            r.phoneResidence,
            r.phoneOffice,
            r.mobile,
            r.email,
            r.profession,
            amount(r.deposit),
            day(r.memberSince),
            m.categories.join(QLatin1String(", ")),
            r.referrer,
            r.referrerName,
            r.referrerAddress[0],
            r.referrerAddress[1],
            r.referrerAddress[2],
            r.referrerAddress[3],
            r.referrerPhoneResidence,
            r.referrerPhoneOffice,
            r.referrerMobile,
            r.referrerEmail};
}

template <class Record, class RowOf>
QList<QStringList> firstRows(const QList<Record>& records, int limit, RowOf rowOf)
{
    QList<QStringList> rows;
    // A limit above the number of records gives them all; zero or less gives no rows.
    for (qsizetype i = 0; i < records.size() && i < limit; ++i)
        rows << rowOf(records.at(i));
    return rows;
}

} // namespace

QStringList headings(ImportKind kind)
{
    QStringList captions;
    for (const ImportField& field : ImportKinds::fields(kind))
        captions << field.caption;
    return captions;
}

QList<QStringList> rows(const ImportCheck& check, int limit)
{
    switch (check.kind) {
    case ImportKind::Discs:
        return firstRows(check.discs, limit, discRow);
    case ImportKind::Members:
        return firstRows(check.members, limit, memberRow);
    case ImportKind::Balances:
        return firstRows(check.balances, limit, [](const OpeningBalance& b) {
            return QStringList{b.member, amount(b.amount), day(b.date)};
        });
    case ImportKind::Loans:
        break;
    }
    // Loans leave the switch by break and end here, so the function returns rows on every path.
    return firstRows(check.loans, limit, [](const ImportedLoan& l) {
        return QStringList{l.member, l.disc, day(l.issued), amount(l.rent)};
    });
}

} // namespace ImportPreview
