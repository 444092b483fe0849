/*
 * Answers the questions an issue raises before a line or document is accepted, by reading the
 * member, employee, disc, category and loan tables. Each function runs one SELECT on the
 * connection it is given, with the codes trimmed and bound as parameters, and keeps nothing
 * between calls, so no call depends on an earlier one. A missing row comes back as an empty
 * optional, false or an unfilled disc, and the caller decides what to refuse.
 */
#include "IssueChecks.h"

#include "Connection.h"
#include "SqlValue.h"
#include "StoredValues.h"
#include "fields/BlankText.h"

namespace IssueChecks
{

std::optional<QString> borrowerName(Connection& connection, const QString& customerCode)
{
    // A suspended or cancelled member gives the same empty result as an unknown code. The IS NULL
    // tests are needed because in SQL NULL <> 'T' is not true, so a member with no flag stored
    // would otherwise be dropped.
    const Recordset rs = connection.query(QStringLiteral("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = ? "
                                                         "AND (FSUSPEND IS NULL OR FSUSPEND <> 'T') "
                                                         "AND (FCANCEL IS NULL OR FCANCEL = '')"),
                                          {trimBlanks(customerCode)});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(QStringLiteral("FCUSTNAME"));
}

std::optional<QString> employeeName(Connection& connection, const QString& employeeCode)
{
    const Recordset rs = connection.query(QStringLiteral("SELECT FEMPNAME FROM MASEMP WHERE FEMPCODE = ?"),
                                          {trimBlanks(employeeCode)});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(QStringLiteral("FEMPNAME"));
}

bool documentExists(Connection& connection, const QString& documentNumber)
{
    // A document can have several lines under one number; one row is enough to prove it exists.
    const QString sql =
        QStringLiteral("SELECT FDOCNO FROM CIRCULATE WHERE FDOCNO = ?") + connection.dialect().limit(1);
    return !connection.query(sql, {trimBlanks(documentNumber)}).isEmpty();
}

std::optional<QString> categoryOfDisc(Connection& connection, const QString& mediaCode)
{
    // Two rows are enough to show that a code is ambiguous. A code stored twice under category A
    // yields one distinct row and is accepted; stored under A and B it yields two, and no category
    // is chosen.
    const Recordset rs =
        connection.query(QStringLiteral("SELECT DISTINCT FMEDIATYPE FROM MASMEDIA WHERE FMEDIACODE = ?") +
                             connection.dialect().limit(2),
                         {trimBlanks(mediaCode)});
    if (rs.recordCount() != 1)
        return std::nullopt;
    const QString category = trimBlanks(rs.text(QStringLiteral("FMEDIATYPE")));
    return category.isEmpty() ? std::nullopt : std::optional<QString>(category);
}

bool categoryExists(Connection& connection, const QString& category)
{
    return !connection
                .query(QStringLiteral("SELECT FCATCODE FROM MASCAT WHERE FCATCODE = ?"),
                       {trimBlanks(category)})
                .isEmpty();
}

bool isMemberOfCategory(Connection& connection, const QString& customerCode, const QString& category)
{
    return !connection
                .query(QStringLiteral("SELECT FCATCODE FROM MEMTYPE WHERE FCATCODE = ? AND FCUSTCODE = ?"),
                       {trimBlanks(category), trimBlanks(customerCode)})
                .isEmpty();
}

DiscForIssue discForIssue(Connection& connection, const QString& mediaCode, const QString& category)
{
    // The LEFT JOIN keeps a disc that has no rent for its category and language, so that case
    // stays distinct from an unknown disc.
    const Recordset rs = connection.query(
        QStringLiteral("SELECT MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FLOCATION, MASMEDIA.FSUSPEND, "
                       "MASMEDIA.FTAKEN, RENTDET.FCATCODE AS FRENTCAT, RENTDET.FRENT "
                       "FROM MASMEDIA LEFT JOIN RENTDET ON RENTDET.FCATCODE = MASMEDIA.FMEDIATYPE "
                       "AND RENTDET.FLANGCODE = MASMEDIA.FLANGCODE "
                       "WHERE MASMEDIA.FMEDIACODE = ? AND MASMEDIA.FMEDIATYPE = ?"),
        {trimBlanks(mediaCode), trimBlanks(category)});
    DiscForIssue disc;
    if (rs.isEmpty())
        return disc;
    // FRENTCAT is null only when the join found no rent row. A suspended disc shares this verdict,
    // and its details stay unfilled.
    if (rs.isNull(QStringLiteral("FRENTCAT")) ||
        sameCode(rs.text(QStringLiteral("FSUSPEND")), QStringLiteral("T"))) {
        disc.verdict = DiscForIssue::Verdict::RentNotFixed;
        return disc;
    }
    disc.holder = trimBlanks(rs.text(QStringLiteral("FTAKEN")));
    disc.name = rs.text(QStringLiteral("FMEDIANAME"));
    disc.actors = rs.text(QStringLiteral("FACTOR"));
    disc.location = rs.text(QStringLiteral("FLOCATION"));
    disc.rent = rs.money(QStringLiteral("FRENT"));
    // A taken disc still carries its holder, title and rent, not just the verdict.
    disc.verdict = StoredValues::holderMeansInShop(disc.holder) ? DiscForIssue::Verdict::Available
                                                                : DiscForIssue::Verdict::Taken;
    return disc;
}

std::optional<QDateTime> lastReturnedLoan(Connection& connection, const QString& customerCode,
                                          const QString& mediaCode, const QString& category)
{
    const QVariant latest = connection.scalar(
        QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE WHERE FCUSTCODE = ? AND FMEDIACODE = ? "
                       "AND FMEDIATYPE = ? AND FDOR IS NOT NULL"),
        {trimBlanks(customerCode), trimBlanks(mediaCode), trimBlanks(category)});
    // MAX over no rows still returns one row holding NULL, which here means no returned loan.
    if (latest.isNull())
        return std::nullopt;
    return SqlValue::toDateTime(latest);
}

} // namespace IssueChecks
