#include "SingleReturn.h"

#include "Clock.h"
#include "Connection.h"
#include "Dialect.h"
#include "SqlValue.h"
#include "fields/BlankText.h"

namespace
{

const QString LoanColumns = QStringLiteral(
    "SELECT FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FDAYS, FFINE, FPAID, FDOR, "
    "FADJUSTAMT FROM CIRCULATE WHERE FMEDIACODE = ? AND FMEDIATYPE = ? ");

// The loan on display, by its key, its issue date and its return date (null-safe as constants).
QString loanCondition(const LoanKey& loan, QVariantList& params)
{
    QString condition = QStringLiteral("FDOCNO = ? AND FCUSTCODE = ? AND FMEDIATYPE = ? AND FMEDIACODE = ?");
    params << loan.docNo << loan.custCode << loan.mediaType << loan.mediaCode;
    if (loan.issued.isValid()) {
        condition += QStringLiteral(" AND FDOI = ?");
        params << loan.issued;
    } else {
        condition += QStringLiteral(" AND FDOI IS NULL");
    }
    return condition;
}

int executeOnLoan(Connection& connection, const QString& set, QVariantList params, const LoanKey& loan,
                  const QString& returnCondition, const QVariantList& returnParams)
{
    const QString condition = loanCondition(loan, params);
    params += returnParams;
    return connection.execute(
        QStringLiteral("UPDATE CIRCULATE SET %1 WHERE %2 AND %3").arg(set, condition, returnCondition),
        params);
}

} // namespace

SingleReturnCharge SingleReturnCharge::of(QDate issued, QDate today, Money rentPerDay)
{
    SingleReturnCharge charge;
    const qint64 count = issued.isValid() ? issued.daysTo(today) : 0;
    if (count < 0)
        return charge;
    charge.days = count == 0 ? 1 : int(count);
    charge.amount = rentPerDay * *charge.days;
    return charge;
}

namespace SingleReturn
{

Recordset browse(Connection& connection)
{
    return connection.query(QStringLiteral("SELECT * FROM CIRCULATE WHERE 1 = 2"));
}

Recordset disc(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    return connection.query(QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = ? AND FMEDIATYPE = ? "
                                           "AND COALESCE(FSUSPEND, 'F') <> 'T'"),
                            {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

Recordset openLoan(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    return connection.query(LoanColumns + QStringLiteral("AND FDOR IS NULL ORDER BY FDOI DESC, FDOCNO DESC"),
                            {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

Recordset latestReturn(Connection& connection, const QString& mediaType, const QString& mediaCode)
{
    return connection.query(
        LoanColumns + QStringLiteral("AND FDOR IS NOT NULL ORDER BY FDOR DESC, FDOI DESC, FDOCNO DESC"),
        {trimBlanks(mediaCode), trimBlanks(mediaType)});
}

QString memberName(Connection& connection, const QString& custCode)
{
    return connection
        .scalar(QStringLiteral("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = ?"), {trimBlanks(custCode)})
        .toString();
}

Money oldBalance(Connection& connection, const QString& custCode)
{
    const Money balance = Money::fromVariant(connection.scalar(
        QStringLiteral("SELECT COALESCE(SUM(COALESCE(FFINE, 0)) - (SUM(COALESCE(FPAID, 0)) + "
                       "SUM(COALESCE(FADJUSTAMT, 0))), 0) FROM CIRCULATE WHERE FCUSTCODE = ? "
                       "AND FDOR IS NOT NULL"),
        {trimBlanks(custCode)}));
    return balance < Money() ? Money() : balance;
}

LookupRequest discLookup(const Dialect& dialect, const QString& mediaType, bool out)
{
    return LookupRequest{
        QStringLiteral("CIRCULATE, MASMEDIA"),
        {QStringLiteral("MASMEDIA.FMEDIACODE"), QStringLiteral("FMEDIACODE")},
        {dialect.concat({QStringLiteral("MASMEDIA.FMEDIANAME"), QStringLiteral("' ['"),
                         QStringLiteral("CIRCULATE.FCUSTCODE"), QStringLiteral("']'")}),
         QStringLiteral("FMEDIANAME")},
        {QStringLiteral(
             "CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE AND CIRCULATE.FMEDIATYPE = MASMEDIA.FMEDIATYPE "
             "AND CIRCULATE.FMEDIATYPE = ? AND ") +
             (out ? QStringLiteral("CIRCULATE.FDOR IS NULL") : QStringLiteral("CIRCULATE.FDOR IS NOT NULL")),
         {trimBlanks(mediaType)}}};
}

LoanKey loanOf(const Recordset& row)
{
    return {row.text(QStringLiteral("FDOCNO")),     row.text(QStringLiteral("FCUSTCODE")),
            row.text(QStringLiteral("FMEDIATYPE")), row.text(QStringLiteral("FMEDIACODE")),
            row.dateTime(QStringLiteral("FDOI")),   row.dateTime(QStringLiteral("FDOR"))};
}

Outcome save(Transaction& transaction, const SingleReturnSave& request, std::optional<SetAside>* setAside)
{
    Connection& connection = transaction.connection();
    const LoanKey& loan = request.loan;
    const auto money = [](Money m) { return QVariant::fromValue(m); };
    QString returnCondition;
    QVariantList returnParams;

    switch (request.mode) {
    case SingleReturnSave::Mode::Delete:
        return Outcome::Saved;
    case SingleReturnSave::Mode::Add: {
        const QVariant days = request.days ? QVariant(*request.days) : QVariant(0);
        if (executeOnLoan(
                connection, QStringLiteral("FDOR = ?, FFINE = ?, FDAYS = ?, FPAID = ?"),
                {SqlValue::date(request.receivedOn), money(request.amount), days, money(request.paid)}, loan,
                QStringLiteral("FDOR IS NULL"), {}) != 1)
            return Outcome::NotIssued;
        connection.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? "
                                          "AND FMEDIATYPE = ?"),
                           {loan.mediaCode, loan.mediaType});
        const QList<SetAside> aside =
            ReservationRules(transaction, Clock::today()).atReturn(QStringList{loan.mediaCode});
        if (setAside)
            *setAside = aside.isEmpty() ? std::nullopt : std::optional<SetAside>(aside.first());
        returnCondition = QStringLiteral("FDOR = ?");
        returnParams = {SqlValue::date(request.receivedOn)};
        break;
    }
    case SingleReturnSave::Mode::Edit:
        returnCondition = QStringLiteral("FDOR = ?");
        returnParams = {loan.returned};
        if (executeOnLoan(connection, QStringLiteral("FPAID = ?"), {money(request.paid)}, loan,
                          returnCondition, returnParams) != 1)
            return Outcome::ChangedElsewhere;
        break;
    }
    if (request.writeOff &&
        executeOnLoan(connection, QStringLiteral("FIGNOREBAL = 'T', FADJUSTAMT = ?"),
                      {money(*request.writeOff)}, loan, returnCondition, returnParams) != 1)
        return Outcome::ChangedElsewhere;
    return Outcome::Saved;
}

} // namespace SingleReturn
