#include "IssueDocument.h"

#include "BlankText.h"
#include "Clock.h"
#include "Connection.h"
#include "Exchange.h"
#include "IssueChecks.h"
#include "ReservationRules.h"
#include "RunningNumber.h"
#include "SqlValue.h"
#include "StoredValues.h"

namespace
{

const CounterRef DocumentCounter{QStringLiteral("CONTROL"), QStringLiteral("FDOCNO"), {}, {}};

#ifdef KZ_BROKEN_ISSUE_COUNTER
// Deliberately broken, only for the soak's own check (bench_soak_broken): the counter is read through a
// second connection, outside the saving transaction and its lock, and taken as it is, so two counters can
// draw one number.
qint64 drawOutsideTransaction(Transaction& transaction)
{
    const auto outside = Connection::open(transaction.connection().settings());
    const qint64 drawn =
        outside->scalar(QStringLiteral("SELECT FDOCNO FROM CONTROL")).toString().toLongLong() + 1;
    writeCounter(transaction, DocumentCounter, drawn);
    return drawn;
}
#endif

const NumbersInUse DocumentNumbers{QStringLiteral("CIRCULATE"), QStringLiteral("FDOCNO"),
                                   IssueDocuments::formatNumber, 5};

#ifdef KZ_BROKEN_ISSUE_COUNTER
QString drawDocumentNumber(Transaction& transaction)
{
    return IssueDocuments::formatNumber(drawOutsideTransaction(transaction));
}
#endif

// The disc goes out with the member only while it is in the shop.
const QString TakeDisc = QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ? AND ") +
                         StoredValues::discInShop(QStringLiteral("FTAKEN"));

// A line taken off the document frees its disc, unless another member holds it meanwhile.
const QString ReleaseDisc =
    QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? AND FMEDIATYPE = ? AND (") +
    StoredValues::discInShop(QStringLiteral("FTAKEN")) + QStringLiteral(" OR FTAKEN = ?)");

QVariant money(Money amount)
{
    return QVariant::fromValue(amount);
}

} // namespace

namespace IssueDocuments
{

QString formatNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

IssueSaveOutcome save(Transaction& transaction, const IssueDocument& document, bool newDocument,
                      const QString& confirmedUser)
{
    Connection& connection = transaction.connection();
    const IssueHeader& header = document.header;
    const QString member = trimBlanks(header.customerCode);
    const QString employee = trimBlanks(header.employeeCode);
    const QVariant issueDate = SqlValue::date(header.issueDate);
    IssueSaveOutcome outcome;

    // The first exchange: the number drawn (or the counter's lock taken), the member and the employee
    // checked again, and line by line in order the lines taken off deleted and the new lines' discs taken
    // with whom they are set aside for. A refusal rolls all of it back.
    Exchange checks(connection);
    std::optional<NumberDraw> draw;
#ifndef KZ_BROKEN_ISSUE_COUNTER
    if (newDocument)
        draw.emplace(checks, DocumentCounter, DocumentNumbers);
#endif
    if (!newDocument)
        queueLockCounter(checks, DocumentCounter); // no number drawn, but saves never interleave
    const IssueChecks::BorrowerCheck borrower = IssueChecks::queueBorrower(checks, member);
    const IssueChecks::EmployeeCheck employeeCheck = IssueChecks::queueEmployee(checks, employee);
    struct LineProbe {
        const IssueLine* line;
        QString code;
        QString category;
        std::optional<Exchange::Count> removed;
        std::optional<Exchange::Count> taken;
        std::optional<Exchange::Rows> holder;
        std::optional<ReservationRules::HeldForCheck> held;
    };
    const QString number = newDocument ? QString() : trimBlanks(header.documentNumber);
    QList<LineProbe> probes;
    for (const IssueLine& line : document.lines) {
        LineProbe probe{&line, trimBlanks(line.mediaCode), trimBlanks(line.category), {}, {}, {}, {}};
        const QString status = trimBlanks(line.status);
        if (probe.code.isEmpty() || (line.ticked && status == QLatin1String("A")))
            continue; // no disc, or never stored: nothing to remove
        if (line.ticked) {
            probe.removed = checks.execute(
                QStringLiteral(
                    "DELETE FROM CIRCULATE WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? "
                    "AND FDOR IS NULL AND FDOCNO = ?"),
                {member, probe.code, probe.category, number});
        } else if (status == QLatin1String("A")) {
            probe.taken = checks.execute(TakeDisc, {member, probe.code});
            probe.holder = checks.query(QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = ?"),
                                        {probe.code});
            probe.held = ReservationRules::queueHeldFor(checks, probe.code);
        }
        probes << probe;
    }
    checks.send();

#ifdef KZ_BROKEN_ISSUE_COUNTER
    outcome.documentNumber = newDocument ? drawDocumentNumber(transaction) : number;
#else
    outcome.documentNumber = draw ? formatNumber(draw->number(transaction)) : number;
#endif
    if (!borrower.name()) {
        outcome.kind = IssueSaveOutcome::Kind::MemberRefused;
        return outcome;
    }
    if (!employeeCheck.name()) {
        outcome.kind = IssueSaveOutcome::Kind::EmployeeRefused;
        return outcome;
    }

    // What the first exchange found, line by line in order: the first refusal is the one told.
    for (const LineProbe& probe : std::as_const(probes)) {
        if (probe.removed) {
            // A line taken off the document frees its disc, unless another member holds it meanwhile.
            if (**probe.removed > 0)
                connection.executeLater(ReleaseDisc, {probe.code, probe.category, member});
            continue;
        }
        if (probe.taken) {
            if (**probe.taken != 1) {
                const Recordset& disc = **probe.holder;
                outcome.row = probe.line->row;
                outcome.holder = disc.isEmpty() ? QString() : trimBlanks(disc.text(QStringLiteral("FTAKEN")));
                outcome.kind = **probe.taken == 0 && !StoredValues::holderMeansInShop(outcome.holder)
                                   ? IssueSaveOutcome::Kind::DiscTaken
                                   : IssueSaveOutcome::Kind::DiscGone;
                return outcome;
            }
            if (const auto held = ReservationRules::atIssue(connection, probe.held->heldFor(), member,
                                                            Clock::today(), confirmedUser)) {
                outcome.row = probe.line->row;
                outcome.reservedFor = held->message();
                outcome.kind = IssueSaveOutcome::Kind::DiscReserved;
                return outcome;
            }
        }
    }

    // The writes go with the commit.
    for (const LineProbe& probe : std::as_const(probes)) {
        const IssueLine& line = *probe.line;
        const QString remarks = trimBlanks(line.remarks).isEmpty() ? QStringLiteral("") : line.remarks;
        if (probe.taken) {
            connection.executeLater(
                QStringLiteral(
                    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FREMARKS, "
                    "FRENT, FEMPCODE, FUSERISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {outcome.documentNumber, member, probe.category, probe.code, issueDate, remarks,
                 money(line.rent), employee, confirmedUser});
        } else if (!probe.removed && trimBlanks(line.status) == QLatin1String("U")) {
            connection.executeLater(
                QStringLiteral("UPDATE CIRCULATE SET FDOI = ?, FEMPCODE = ?, FREMARKS = ? WHERE FDOCNO = ? "
                               "AND FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ?"),
                {issueDate, employee, remarks, outcome.documentNumber, member, probe.code, probe.category});
        }
    }
    return outcome;
}

QStringList drawNumbers(Transaction& transaction, qint64 count)
{
    QStringList numbers;
    for (const qint64 number : drawFreeNumbers(transaction, DocumentCounter, DocumentNumbers, count))
        numbers << formatNumber(number);
    return numbers;
}

Recordset load(Connection& connection, const QString& documentNumber)
{
    return connection.query(
        QStringLiteral(
            "SELECT CIRCULATE.FDOCNO, CIRCULATE.FCUSTCODE, CIRCULATE.FMEDIATYPE, CIRCULATE.FMEDIACODE, "
            "CIRCULATE.FDOI, CIRCULATE.FDOR, CIRCULATE.FRENT, CIRCULATE.FREMARKS, CIRCULATE.FEMPCODE, "
            "MASCUST.FCUSTNAME, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, MASMEDIA.FLOCATION "
            "FROM CIRCULATE, MASCUST, MASMEDIA WHERE CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE "
            "AND CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE AND CIRCULATE.FDOCNO = ? "
            "ORDER BY CIRCULATE.FDOI, CIRCULATE.FMEDIACODE"),
        {trimBlanks(documentNumber)});
}

} // namespace IssueDocuments
