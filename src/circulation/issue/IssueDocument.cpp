/*
 * Stores an issue document as CIRCULATE rows, one per lent disc, and keeps MASMEDIA.FTAKEN in step
 * with them as the mark of who holds each disc. A save first settles the document number under the
 * shared counter, then checks member and employee, then works through the lines in order. The
 * drawing functions and save run inside the caller's transaction and neither commit nor roll back.
 * A refusal comes back as an ordinary outcome, so the caller must end the transaction according to
 * its kind.
 */
#include "IssueDocument.h"

#include "Clock.h"
#include "Connection.h"
#include "IssueChecks.h"
#include "ReservationRules.h"
#include "RunningNumber.h"
#include "SqlValue.h"
#include "StoredValues.h"
#include "fields/BlankText.h"

namespace
{

// Single saves, edits and drawNumbers all name this one counter, which is what makes them wait for
// each other.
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

// Draws the next document number that CIRCULATE does not hold yet and leaves it in the counter.
QString drawDocumentNumber(Transaction& transaction)
{
#ifdef KZ_BROKEN_ISSUE_COUNTER
    return IssueDocuments::formatNumber(drawOutsideTransaction(transaction));
#endif
    // The formatter goes along because CIRCULATE holds the number as padded text, so a candidate
    // has to be compared in that form.
    return IssueDocuments::formatNumber(drawFreeNumber(
        transaction, DocumentCounter,
        NumbersInUse{QStringLiteral("CIRCULATE"), QStringLiteral("FDOCNO"), IssueDocuments::formatNumber}));
}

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

// Five is a minimum width: 42 becomes "00042", while 123456 keeps its six digits.
QString formatNumber(qint64 number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// Stops at the first refused line and returns its row. Statements of the lines before it have
// already run by then, so a refused outcome must not be committed. When no line is refused, the
// kind stays as the outcome was constructed.
IssueSaveOutcome save(Transaction& transaction, const IssueDocument& document, bool newDocument,
                      const QString& confirmedUser)
{
    Connection& connection = transaction.connection();
    const IssueHeader& header = document.header;
    const QString member = trimBlanks(header.customerCode);
    const QString employee = trimBlanks(header.employeeCode);
    const QVariant issueDate = SqlValue::date(header.issueDate);

    IssueSaveOutcome outcome;
    if (newDocument) {
        outcome.documentNumber = drawDocumentNumber(transaction);
    } else {
        lockCounter(transaction, DocumentCounter); // no number drawn, but saves never interleave
        outcome.documentNumber = trimBlanks(header.documentNumber);
    }
    const QString number = outcome.documentNumber;

    // Asked again here because the window's probe ran outside any transaction and the member may
    // have been suspended since. The test is for a value, not for text: a member without a name
    // still passes.
    if (!IssueChecks::borrowerName(connection, member)) {
        outcome.kind = IssueSaveOutcome::Kind::MemberRefused;
        return outcome;
    }
    if (!IssueChecks::employeeName(connection, employee)) {
        outcome.kind = IssueSaveOutcome::Kind::EmployeeRefused;
        return outcome;
    }

    // One object serves all lines, and it works from today's date, not from the issue date in the
    // header.
    ReservationRules reservations(transaction, Clock::today());
    for (const IssueLine& line : document.lines) {
        const QString code = trimBlanks(line.mediaCode);
        const QString category = trimBlanks(line.category);
        if (code.isEmpty())
            continue;
        const QString status = trimBlanks(line.status);
        if (line.ticked) {
            if (status == QLatin1String("A"))
                continue; // never stored: nothing to remove
            // FDOR IS NULL limits the removal to a loan still out; one that has come back keeps
            // its row.
            const int removed = connection.execute(
                QStringLiteral(
                    "DELETE FROM CIRCULATE WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? "
                    "AND FDOR IS NULL AND FDOCNO = ?"),
                {member, code, category, number});
            // Without a removed row the disc is left alone, since its FTAKEN may belong to a later
            // loan.
            if (removed > 0)
                connection.execute(ReleaseDisc, {code, category, member});
            continue;
        }
        if (status == QLatin1String("A")) {
            // Test and taking are one statement, so two counters cannot both find the disc in the
            // shop and lend it. A count of 1 means this member now has it.
            const int taken = connection.execute(TakeDisc, {member, code});
            if (taken != 1) {
                // Read only after the taking failed, to tell the clerk who has the disc. With 0
                // rows changed and a holder on record the kind is DiscTaken; otherwise, for
                // instance when 2 rows share the code, it is DiscGone.
                const Recordset disc = connection.query(
                    QStringLiteral("SELECT FTAKEN FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
                outcome.row = line.row;
                outcome.holder = disc.isEmpty() ? QString() : trimBlanks(disc.text(QStringLiteral("FTAKEN")));
                outcome.kind = taken == 0 && !StoredValues::holderMeansInShop(outcome.holder)
                                   ? IssueSaveOutcome::Kind::DiscTaken
                                   : IssueSaveOutcome::Kind::DiscGone;
                return outcome;
            }
            // The disc is already marked as taken at this point, so a reservation refusal relies
            // on the rollback to free it again.
            if (const auto held = reservations.atIssue(member, code, confirmedUser)) {
                outcome.row = line.row;
                outcome.reservedFor = held->message();
                outcome.kind = IssueSaveOutcome::Kind::DiscReserved;
                return outcome;
            }
            // The rent is copied from the line into the loan row. Remarks are stored untrimmed
            // unless they hold nothing but blanks.
            connection.execute(
                QStringLiteral(
                    "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FREMARKS, "
                    "FRENT, FEMPCODE, FUSERISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {number, member, category, code, issueDate,
                 trimBlanks(line.remarks).isEmpty() ? QStringLiteral("") : line.remarks, money(line.rent),
                 employee, confirmedUser});
        } else if (status == QLatin1String("U")) {
            // A changed line rewrites date, employee and remarks only; rent and issuing user stay
            // as first stored. Lines with a status other than A or U write nothing.
            connection.execute(
                QStringLiteral("UPDATE CIRCULATE SET FDOI = ?, FEMPCODE = ?, FREMARKS = ? WHERE FDOCNO = ? "
                               "AND FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ?"),
                {issueDate, employee, trimBlanks(line.remarks).isEmpty() ? QStringLiteral("") : line.remarks,
                 number, member, code, category});
        }
    }
    return outcome;
}

// Draws count numbers in one go, by the same counter and in-use test as a single save, and returns
// them formatted in the order drawn.
QStringList drawNumbers(Transaction& transaction, qint64 count)
{
    QStringList numbers;
    for (const qint64 number : drawFreeNumbers(
             transaction, DocumentCounter,
             NumbersInUse{QStringLiteral("CIRCULATE"), QStringLiteral("FDOCNO"), formatNumber}, count))
        numbers << formatNumber(number);
    return numbers;
}

Recordset load(Connection& connection, const QString& documentNumber)
{
    // Both joins are inner, so a loan appears only while its member and its disc have master rows.
    // Returned loans are included, with FDOR telling them apart.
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
