/*
 * Decides whether a member may reserve a title and moves reservations from state to state as discs
 * come back, go out, are cancelled for or run past their date. A check queues its reads on an
 * Exchange, sends them together and lets verdictOf judge the answers, which can be read only after
 * the send. Saves that number reservations or set discs aside first read the CONTROL row with the
 * dialect's lock, so they run one at a time. A freed disc reaches the next member through
 * atReturn, and its old reservation must have left state 'R' by then, since onShelf passes over
 * held discs.
 */
#include "ReservationRules.h"

#include "BlankText.h"
#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"
#include "SqlValue.h"
#include "StoredValues.h"

#include <algorithm>
#include <memory>

namespace
{

using namespace Reservation;

// The open states as one SQL condition, shared by the duplicate check, the limit count and cancel,
// so that they agree on what counts as open.
const QString OpenStates = QStringLiteral("FSTATUS IN ('W', 'R')");

// A disc in the shop and free to go out: no holder, not suspended, not set aside for a reservation.
QString onShelf(const QString& disc)
{
    // The argument is the alias of MASMEDIA in the caller's statement. A null FSUSPEND counts as
    // not suspended. The NOT EXISTS part makes a disc unavailable as soon as MakeReady has run for
    // it, and available again once that reservation leaves state 'R'.
    return StoredValues::discInShop(disc + QStringLiteral(".FTAKEN")) + QStringLiteral(" AND COALESCE(") +
           disc +
           QStringLiteral(".FSUSPEND, 'F') <> 'T' AND NOT EXISTS (SELECT 1 FROM RESERVE HELD WHERE "
                          "HELD.FMEDIACODE = ") +
           disc + QStringLiteral(".FMEDIACODE AND HELD.FSTATUS = 'R')");
}

// The rules as the control row holds them; the lock the counters take when `forUpdate` is given.
struct ControlRules {
    Reservation::Settings settings;
    ReservationSms::Settings sms;
};

// Read as a decimal number and cut to a whole one: "7" gives 7, "2.9" gives 2, while "0.5", "0",
// an empty text or letters give the fallback. The result is therefore at least 1 as long as the
// fallback is.
int ruleOrDefault(const QVariant& value, int fallback)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && number >= 1 ? int(number) : fallback;
}

// Kept without a lock clause: callers append the dialect's forUpdate() when they save and nothing
// when they only look.
const QString ControlRead = QStringLiteral("SELECT FRESLIMIT, FRESDAYS, FSMSACTIVE, FSMSSENDER FROM CONTROL");

ControlRules controlOf(const Recordset& control)
{
    ControlRules rules;
    // With no control row the defaults of both settings structs stand.
    if (control.isEmpty())
        return rules;
    rules.settings.limit = ruleOrDefault(control.value(QStringLiteral("FRESLIMIT")), Settings::DefaultLimit);
    rules.settings.daysToCollect =
        ruleOrDefault(control.value(QStringLiteral("FRESDAYS")), Settings::DefaultDaysToCollect);
    rules.sms.active = control.text(QStringLiteral("FSMSACTIVE")) == QLatin1String("T");
    rules.sms.senderName = control.text(QStringLiteral("FSMSSENDER"));
    return rules;
}

ControlRules readControl(Connection& connection, const QString& forUpdate)
{
    return controlOf(connection.query(ControlRead + forUpdate));
}

// The request trimmed, its title as typed.
ReservationRequest trimmed(ReservationRequest request)
{
    request.custCode = trimBlanks(request.custCode);
    request.mediaType = trimBlanks(request.mediaType);
    request.mediaName = trimBlanks(request.mediaName);
    request.discCode = trimBlanks(request.discCode);
    return request;
}

// Fills in the kind only; verdictOf adds the number, the limit or the disc code where the message
// needs one.
ReservationVerdict refused(ReservationVerdict::Kind kind)
{
    ReservationVerdict verdict;
    verdict.kind = kind;
    return verdict;
}

// The database judges the member by the very condition that memberMayReserve() gives out, so a
// list filtered by it and this check cannot disagree. FCANCEL is read as well to tell the two
// refusals apart.
const QString MemberJudged =
    QStringLiteral("SELECT FCUSTNAME, CASE WHEN ") + ReservationRules::memberMayReserve() +
    QStringLiteral(" THEN 'Y' ELSE 'N' END AS FMAY, FCANCEL FROM MASCUST WHERE FCUSTCODE = ?");

// The cancellation is looked at before the suspension, so a member who is both is reported as
// cancelled. The name is filled only for a member who may reserve; the verdict then keeps its
// default, the same one verdictOf returns when every check passes.
ReservationRules::MemberVerdict memberOf(const Recordset& member)
{
    ReservationRules::MemberVerdict judged;
    if (member.isEmpty())
        judged.verdict = refused(ReservationVerdict::Kind::MemberRefused);
    else if (member.text(QStringLiteral("FMAY")) == QLatin1String("Y"))
        judged.name = member.text(QStringLiteral("FCUSTNAME"));
    else if (!trimBlanks(member.text(QStringLiteral("FCANCEL"))).isEmpty())
        judged.verdict = refused(ReservationVerdict::Kind::MemberCancelled);
    else
        judged.verdict = refused(ReservationVerdict::Kind::MemberSuspended);
    return judged;
}

// The title as the media register stores it (storedTitle), looked for in the exchange of the checks: as
// spelt, found by the index, and where the typed name holds an apostrophe or a backquote also compared as
// the register stores a typed one.
struct TitleProbes {
    QString typed;
    Exchange::Rows asSpelt;
    // Set only when the name, once through SqlSafeText, holds a backquote; otherwise the first
    // probe is the whole answer.
    std::optional<Exchange::Rows> asTyped;

    // Found as spelt, or not at all: the stored title compares equal to the typed one, so the checks sent
    // with the typed title answered for the stored one.
    bool checkedAsStored() const { return !asSpelt->isEmpty() || !asTyped || (*asTyped)->isEmpty(); }
    // A spelling found directly wins over one found by the second probe. When neither finds a
    // title the typed name comes back, and the title check then refuses it.
    QString stored() const
    {
        if (!asSpelt->isEmpty())
            return asSpelt->text(QStringLiteral("FMEDIANAME"));
        if (asTyped && !(*asTyped)->isEmpty())
            return (*asTyped)->text(QStringLiteral("FMEDIANAME"));
        return typed;
    }
};

TitleProbes queueTitle(Exchange& exchange, const QString& mediaType, const QString& typedName)
{
    const QString typed = trimBlanks(typedName);
    const QString asTyped = SqlSafeText(typed);
    const Dialect& d = exchange.connection().dialect();
    // Several discs may carry names that compare equal but are spelt differently; ordering before
    // taking one row makes the choice the same each time.
    const auto first = [&](const QString& name, const QString& value) {
        return exchange.query(QStringLiteral("SELECT FMEDIANAME FROM MASMEDIA WHERE FMEDIATYPE = ? AND ") +
                                  name + QStringLiteral(" = ? ORDER BY ") +
                                  d.textOrderKey(QStringLiteral("FMEDIANAME")) + d.limit(1),
                              {trimBlanks(mediaType), value});
    };
    // A name spelt as stored is found by the index; one with an apostrophe or a backquote is compared as
    // the register stores a typed one.
    TitleProbes probes{typed, first(QStringLiteral("FMEDIANAME"), typed), {}};
    // Both sides are brought to the backquote form: a stored "It's" is compared as "It`s", so it
    // matches whether the register holds the apostrophe or the backquote. The replacement works on
    // the column itself, which is why this probe is sent only when needed.
    if (asTyped.contains(QLatin1Char('`')))
        probes.asTyped =
            first(d.caseInsensitive(QStringLiteral("REPLACE(") + d.exactText(QStringLiteral("FMEDIANAME")) +
                                    QStringLiteral(", '''', '`')")),
                  asTyped);
    return probes;
}

// The reads of the checks of a reservation for the request as given (trimmed), sent together: the
// member, the title, the one disc, the member's own discs of the title out, his open reservations of it
// and in all, a copy in the shop, and the members waiting for the title.
struct CheckReads {
    Exchange::Rows member;
    Exchange::Rows title;
    // Unset when the request names no disc, which verdictOf takes as nothing to check.
    std::optional<Exchange::Rows> disc;
    Exchange::Rows out;
    Exchange::Rows reserved;
    // Counts open reservations of every title, since the shop's limit is per member.
    Exchange::Rows open;
    Exchange::Rows shelf;
    // Not part of the verdict: reserveWith works out the new reservation's place in the queue from
    // it.
    Exchange::Rows waiting;
};

// Only queues the statements; the caller sends the exchange. The request must be trimmed already,
// because its values are bound as they are.
CheckReads queueChecks(Exchange& exchange, const ReservationRequest& request)
{
    const Dialect& d = exchange.connection().dialect();
    // The order of these two values is fixed: each statement below that binds the pair has the
    // placeholder of FMEDIATYPE just before that of FMEDIANAME.
    const QVariantList title{request.mediaType, request.mediaName};
    const QVariantList member{request.custCode};
    const Exchange::Rows memberRow = exchange.query(MemberJudged, member);
    const Exchange::Rows titleRow = exchange.query(
        QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIATYPE = ? AND FMEDIANAME = ?") +
            d.limit(1),
        title);
    std::optional<Exchange::Rows> disc;
    if (!request.discCode.isEmpty())
        disc = exchange.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FMEDIATYPE = ? AND "
                                             "FMEDIANAME = ? AND FMEDIACODE = ?"),
                              QVariantList(title) << request.discCode);
    // A loan without a return date (FDOR) is still out. Any disc of the title counts here, even
    // when the request asks for another one.
    const Exchange::Rows out = exchange.query(
        QStringLiteral("SELECT CIRCULATE.FMEDIACODE FROM CIRCULATE JOIN MASMEDIA "
                       "ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE WHERE CIRCULATE.FCUSTCODE = ? "
                       "AND CIRCULATE.FDOR IS NULL AND MASMEDIA.FMEDIATYPE = ? AND MASMEDIA.FMEDIANAME = ?") +
            d.limit(1),
        member + title);
    // Lowest number first, so the refusal names the member's earliest open reservation of the
    // title.
    const Exchange::Rows reserved =
        exchange.query(QStringLiteral("SELECT FRESNO FROM RESERVE WHERE FCUSTCODE = ? AND ") + OpenStates +
                           QStringLiteral(" AND FMEDIATYPE = ? AND FMEDIANAME = ? ORDER BY FRESNO"),
                       member + title);
    const Exchange::Rows open = exchange.query(
        QStringLiteral("SELECT COUNT(*) FROM RESERVE WHERE FCUSTCODE = ? AND ") + OpenStates, member);
    QString shelf = QStringLiteral("SELECT M.FMEDIACODE FROM MASMEDIA M WHERE M.FMEDIATYPE = ? AND "
                                   "M.FMEDIANAME = ? AND ") +
                    onShelf(QStringLiteral("M"));
    QVariantList shelfParams = title;
    // A request for one disc is held up only by that disc being in the shop; another copy on the
    // shelf does not stop it. Without a disc code any free copy does.
    if (!request.discCode.isEmpty()) {
        shelf += QStringLiteral(" AND M.FMEDIACODE = ?");
        shelfParams << request.discCode;
    }
    // The order by code makes the refusal name the same copy each time when several are free.
    const Exchange::Rows inShop = exchange.query(
        shelf + QStringLiteral(" ORDER BY ") + d.textOrderKey(QStringLiteral("M.FMEDIACODE")) + d.limit(1),
        shelfParams);
    // Ready reservations are left out: they have their disc and no longer stand in the queue.
    const Exchange::Rows waiting = exchange.query(
        QStringLiteral(
            "SELECT COUNT(*) FROM RESERVE WHERE FSTATUS = 'W' AND FMEDIATYPE = ? AND FMEDIANAME = ?"),
        title);
    return {memberRow, titleRow, disc, out, reserved, open, inShop, waiting};
}

// The checks of a reservation, in this order, as their reads answered: the member (present, neither
// suspended nor cancelled), the title, the one disc, the member's own discs out and open reservations,
// the shop's limit, a copy in the shop (for one disc: that disc).
ReservationVerdict verdictOf(const CheckReads& reads, int limit)
{
    using Kind = ReservationVerdict::Kind;
    // The first failed check decides the message, so the order matters: an unknown title has to be
    // caught before the disc check, which would otherwise blame the disc code.
    const ReservationVerdict memberVerdict = memberOf(*reads.member).verdict;
    if (!memberVerdict.allowed())
        return memberVerdict;
    if (reads.title->isEmpty())
        return refused(Kind::NoSuchTitle);
    if (reads.disc && (*reads.disc)->isEmpty())
        return refused(Kind::DiscNotOfTitle);
    if (!reads.out->isEmpty())
        return refused(Kind::HasTitleOut);
    if (!reads.reserved->isEmpty()) {
        ReservationVerdict verdict = refused(Kind::AlreadyReserved);
        verdict.number = reads.reserved->integer(QStringLiteral("FRESNO"));
        return verdict;
    }
    // The count does not include the reservation being asked for, hence "at least": with a limit
    // of 5, a member holding 4 passes and one holding 5 is refused.
    if (reads.open.scalar().toLongLong() >= limit) {
        ReservationVerdict verdict = refused(Kind::LimitReached);
        verdict.limit = limit;
        return verdict;
    }
    if (!reads.shelf->isEmpty()) {
        ReservationVerdict verdict = refused(Kind::CopyOnShelf);
        verdict.discCode = reads.shelf->text(QStringLiteral("FMEDIACODE"));
        return verdict;
    }
    return ReservationVerdict();
}

// A request's checks sent with its title's probes, after what the exchange holds already (the control
// row, the counters' lock): in that one exchange, or a second where the title is found only as the
// register stores a typed apostrophe (the checks are then sent again with the stored title).
struct Checked {
    ReservationRequest request; // trimmed, its title as stored
    std::optional<CheckReads> reads;
    // Owned here so that the second exchange lives as long as the reads queued on it.
    std::unique_ptr<Exchange> again; // the second exchange, when there is one
};

// Sends the exchange it is given, so whatever the caller wants answered along with the checks must
// be queued before this call.
Checked checkedWith(Exchange& exchange, const ReservationRequest& asked)
{
    Checked checked{trimmed(asked), {}, {}};
    const TitleProbes title = queueTitle(exchange, checked.request.mediaType, checked.request.mediaName);
    // Queued before the stored spelling is known, on the expectation that the typed name compares
    // equal to it. That saves a round trip in the usual case.
    checked.reads = queueChecks(exchange, checked.request);
    exchange.send();
    // From here on the request carries the register's spelling, which reserveWith writes to
    // RESERVE; waitingForDiscs later joins on that name.
    checked.request.mediaName = title.stored();
    // Example: "It's" is typed and the register holds "It`s". The first checks looked for a name
    // that no disc has, so their answers are dropped and the checks are repeated with the stored
    // name.
    if (!title.checkedAsStored()) {
        checked.again = std::make_unique<Exchange>(exchange.connection());
        checked.reads = queueChecks(*checked.again, checked.request);
        checked.again->send();
    }
    return checked;
}

// The members waiting for the title of a disc in the shop who take this disc, first come first; the disc
// chosen by the condition on MASMEDIA M.
QString waitingForDiscs(const QString& discCondition)
{
    // One row for each pair of a free disc and a waiting reservation that accepts it, in queue
    // order. A null FREQCODE accepts any disc of the title. The left join keeps a reservation
    // whose member row is gone, with null name and mobile. The disc must already be booked in, or
    // onShelf leaves it out.
    return QStringLiteral(
               "SELECT M.FMEDIACODE, R.FRESNO, R.FCUSTCODE, R.FRESDATE, R.FMEDIANAME, C.FCUSTNAME, C.FMOBILE "
               "FROM MASMEDIA M JOIN RESERVE R ON R.FMEDIATYPE = M.FMEDIATYPE AND R.FMEDIANAME = "
               "M.FMEDIANAME "
               "LEFT JOIN MASCUST C ON C.FCUSTCODE = R.FCUSTCODE WHERE ") +
           discCondition +
           QStringLiteral(" AND R.FSTATUS = 'W' AND (R.FREQCODE IS NULL OR R.FREQCODE = M.FMEDIACODE) AND ") +
           onShelf(QStringLiteral("M")) + QStringLiteral(" ORDER BY R.FRESNO");
}

// May give the whole queue of the disc; atReturn adds the limit that keeps the first.
const QString FirstWaitingForDisc = waitingForDiscs(QStringLiteral("M.FMEDIACODE = ?"));

// A waiting reservation made ready for the disc set aside for it.
const QString MakeReady = QStringLiteral("UPDATE RESERVE SET FSTATUS = ?, FMEDIACODE = ?, FREADYDATE = ?, "
                                         "FDUEDATE = ? WHERE FRESNO = ? AND FSTATUS = 'W'");

// The values follow the placeholders of MakeReady one by one, so a change to either needs the same
// change in the other.
QVariantList readyValues(const SetAside& aside, QDate today)
{
    return {Ready, aside.mediaCode, SqlValue::date(today), SqlValue::date(aside.collectBy), aside.number};
}

// The disc set aside for the waiting member of the row (waitingForDiscs), to be collected within the days.
SetAside setAsideFor(const Recordset& waiting, const QString& mediaCode, QDate collectBy)
{
    // Reads the row the recordset stands on, so the caller moves the cursor first. smsQueued is
    // left for the caller to set.
    SetAside aside;
    aside.mediaCode = mediaCode;
    aside.number = waiting.integer(QStringLiteral("FRESNO"));
    aside.custCode = trimBlanks(waiting.text(QStringLiteral("FCUSTCODE")));
    aside.custName = waiting.text(QStringLiteral("FCUSTNAME"));
    aside.mediaName = waiting.text(QStringLiteral("FMEDIANAME"));
    aside.reservedOn = waiting.date(QStringLiteral("FRESDATE"));
    aside.collectBy = collectBy;
    return aside;
}

// The codes given, trimmed, without the empty ones.
QStringList discCodes(const QStringList& mediaCodes)
{
    // A code given twice stays in twice; atReturn skips the second one.
    QStringList codes;
    for (const QString& code : mediaCodes) {
        if (!trimBlanks(code).isEmpty())
            codes << trimBlanks(code);
    }
    return codes;
}

// The order and the caller's limit of one row together pick the lowest number.
const QString HeldForDisc = QStringLiteral("SELECT R.FRESNO, R.FCUSTCODE, C.FCUSTNAME FROM RESERVE R LEFT "
                                           "JOIN MASCUST C ON C.FCUSTCODE = R.FCUSTCODE "
                                           "WHERE R.FMEDIACODE = ? AND R.FSTATUS = 'R' ORDER BY R.FRESNO");

// Nothing returned means that no ready reservation holds the disc.
std::optional<ReservationRules::HeldFor> heldForOf(const Recordset& held)
{
    if (held.isEmpty())
        return std::nullopt;
    return ReservationRules::HeldFor{held.integer(QStringLiteral("FRESNO")),
                                     trimBlanks(held.text(QStringLiteral("FCUSTCODE"))),
                                     held.text(QStringLiteral("FCUSTNAME"))};
}

std::optional<ReservationRules::HeldFor> heldForDisc(Connection& connection, const QString& mediaCode)
{
    return heldForOf(connection.query(HeldForDisc + connection.dialect().limit(1), {trimBlanks(mediaCode)}));
}

} // namespace

// ---- the words

QString ReservationVerdict::message() const
{
    // number, limit and discCode are each read in just the one case for which verdictOf fills
    // them.
    switch (kind) {
    case Kind::Allowed:
        return QString();
    case Kind::MemberRefused:
        return QStringLiteral("Invalid Customer Id.");
    case Kind::MemberSuspended:
        return QStringLiteral("This Customer is suspended");
    case Kind::MemberCancelled:
        return QStringLiteral("This Customer's membership is cancelled");
    case Kind::NoSuchTitle:
        return QStringLiteral("No Movie of this Title in this Category");
    case Kind::DiscNotOfTitle:
        return QStringLiteral("This Movie Id. is not of this Title");
    case Kind::HasTitleOut:
        return QStringLiteral("This Customer has this Title out already");
    case Kind::AlreadyReserved:
        return QStringLiteral("This Customer has already reserved this Title (Reservation No. ") +
               numberText(number) + QLatin1Char(')');
    case Kind::LimitReached:
        return QStringLiteral("This Customer has %1 open Reservations, the most allowed").arg(limit);
    case Kind::CopyOnShelf:
        return QStringLiteral("Movie Id. ") + discCode +
               QStringLiteral(" of this Title is in the shop: issue it instead");
    }
    return QString();
}

QString SetAside::message() const
{
    // The name is trimmed because setAsideFor takes it over as stored.
    return QStringLiteral("Reserved for ") + custCode + QLatin1Char(' ') + trimBlanks(custName) +
           QStringLiteral(" since ") + SqlValue::dayMonthYear(reservedOn) + QStringLiteral(": keep it aside");
}

QString ReservationRules::HeldFor::message() const
{
    return QStringLiteral("This Movie is kept aside for Reservation No. ") + numberText(number) +
           QStringLiteral(" of customer ") + custCode + QLatin1Char(' ') + trimBlanks(custName);
}

// ---- outside a save

Reservation::Settings ReservationRules::settings(Connection& connection)
{
    // Reads without the lock, so the values may have changed by the time a save runs; a save reads
    // them again.
    return readControl(connection, QString()).settings;
}

// The column names carry no table name. MASMEDIA has an FSUSPEND too, so a statement joining it
// with MASCUST cannot use this text as it stands. The parentheses let it be combined with other
// conditions by AND.
QString ReservationRules::memberMayReserve()
{
    return QStringLiteral("(FSUSPEND IS NULL OR FSUSPEND <> 'T') AND (FCANCEL IS NULL OR FCANCEL = '')");
}

ReservationRules::MemberVerdict ReservationRules::member(Connection& connection, const QString& custCode)
{
    return memberOf(connection.query(MemberJudged, {trimBlanks(custCode)}));
}

// Needs a round trip of its own; a title that is not registered comes back as typed, trimmed.
QString ReservationRules::storedTitle(Connection& connection, const QString& mediaType,
                                      const QString& typedName)
{
    Exchange exchange(connection);
    const TitleProbes title = queueTitle(exchange, mediaType, typedName);
    exchange.send();
    return title.stored();
}

// An early answer for a window: it takes no lock and writes nothing, so another save may change
// the outcome. reserve and reserveIn run the same checks again.
ReservationVerdict ReservationRules::check(Connection& connection, const ReservationRequest& request)
{
    Exchange exchange(connection);
    // Queued ahead of the checks so that the send inside checkedWith answers it too.
    const Exchange::Rows control = exchange.query(ControlRead);
    const Checked checked = checkedWith(exchange, request);
    return verdictOf(*checked.reads, controlOf(*control).settings.limit);
}

std::optional<ReservationRules::HeldFor> ReservationRules::heldFor(Connection& connection,
                                                                   const QString& mediaCode)
{
    return heldForDisc(connection, mediaCode);
}

// For a caller with other reads to send: the result is asked through HeldForCheck::heldFor(), and
// only after the exchange has been sent.
ReservationRules::HeldForCheck ReservationRules::queueHeldFor(Exchange& exchange, const QString& mediaCode)
{
    return {exchange.query(HeldForDisc + exchange.connection().dialect().limit(1), {trimBlanks(mediaCode)})};
}

std::optional<ReservationRules::HeldFor> ReservationRules::HeldForCheck::heldFor() const
{
    return heldForOf(*rows);
}

// A look without the lock at whether expire() would find anything to do.
bool ReservationRules::expiryDue(Connection& connection, QDate today)
{
    Exchange exchange(connection);
    const ExpiryDueCheck check = queueExpiryDue(exchange, today);
    exchange.send();
    return check.due();
}

// The comparison is strict, so the last day itself still counts: a disc to be collected by the
// 13th is due from the 14th. expire() uses the same condition, and the two must stay alike.
ReservationRules::ExpiryDueCheck ReservationRules::queueExpiryDue(Exchange& exchange, QDate today)
{
    return {exchange.query(QStringLiteral("SELECT FRESNO FROM RESERVE WHERE FSTATUS = 'R' AND FDUEDATE < ?") +
                               exchange.connection().dialect().limit(1),
                           {SqlValue::date(today)})};
}

// ---- inside a save

ReservationRules::ReservationRules(Transaction& transaction, QDate today)
    : m_connection(transaction.connection()), m_today(today)
{
    // Reads at once with the dialect's lock clause, so the settings are filled when the
    // constructor ends and the later methods work under that lock.
    const ControlRules rules = readControl(m_connection, m_connection.dialect().forUpdate());
    m_settings = rules.settings;
    m_sms = rules.sms;
}

// Queues the locked read instead of waiting for it. Until takeQueuedRules has run, m_settings and
// m_sms hold their defaults. The atReturn that takes a ReturnCheck calls it; reserve, cancel,
// expire and the atReturn for a single code use the settings as they are.
ReservationRules::ReservationRules(Exchange& exchange, QDate today)
    : m_connection(exchange.connection()),
      m_queuedRules(exchange.query(ControlRead + exchange.connection().dialect().forUpdate())), m_today(today)
{
}

void ReservationRules::takeQueuedRules()
{
    // Nothing is queued when the object was built on a transaction or the rules were taken before,
    // so repeated calls do no harm. The exchange must have been sent by now.
    if (!m_queuedRules)
        return;
    const ControlRules rules = controlOf(**m_queuedRules);
    m_settings = rules.settings;
    m_sms = rules.sms;
    m_queuedRules.reset();
}

ReservationRules::Reserved ReservationRules::reserve(const ReservationRequest& asked, const QString& user)
{
    // The limit read by the constructor is passed on, which spares reserveWith a second read of
    // the control row.
    return reserveWith(m_connection, m_today, asked, user, m_settings.limit);
}

ReservationRules::Reserved ReservationRules::reserveIn(Transaction& transaction, QDate today,
                                                       const ReservationRequest& asked, const QString& user)
{
    // No limit is given, which tells reserveWith to read and lock the control row itself.
    return reserveWith(transaction.connection(), today, asked, user, std::nullopt);
}

ReservationRules::Reserved ReservationRules::reserveWith(Connection& connection, QDate today,
                                                         const ReservationRequest& asked, const QString& user,
                                                         std::optional<int> limit)
{
    Exchange exchange(connection);
    std::optional<Exchange::Rows> control;
    // Has to stay the first statement of the exchange: the highest number is read after the lock,
    // so two saves at once cannot both see the same one. With a limit given, the caller is the one
    // to hold the lock already.
    if (!limit)
        control = exchange.query(ControlRead + connection.dialect().forUpdate());
    const Exchange::Rows highest = exchange.query(QStringLiteral("SELECT MAX(FRESNO) FROM RESERVE"));
    const Checked checked = checkedWith(exchange, asked);
    const ReservationRequest& request = checked.request;
    Reserved reserved;
    // control is set exactly when limit is not, so it is opened only in that case.
    reserved.verdict = verdictOf(*checked.reads, limit ? *limit : controlOf(**control).settings.limit);
    // A refusal leaves before anything is written; the locked row is then free of changes from
    // this call.
    if (!reserved.verdict.allowed())
        return reserved;
    // The new reservation's number is above every stored one: it goes to the end of its title's queue.
    reserved.number = highest.scalar().toLongLong() + 1;
    // With 2 members waiting for the title the new one takes place 3. On an empty table the
    // highest number is null, read as 0, so the first reservation is number 1.
    reserved.place = checked.reads->waiting.scalar().toInt() + 1;
    // FREQCODE is written as null, not as an empty text, when any disc will do: waitingForDiscs
    // tests for null, and an empty code would match no disc.
    connection.executeLater(
        QStringLiteral("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, FREQCODE, "
                       "FSTATUS, FUSERNAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {reserved.number, SqlValue::date(today), request.custCode, request.mediaType, request.mediaName,
         request.discCode.isEmpty() ? QVariant() : QVariant(request.discCode), Waiting, user});
    return reserved;
}

ReservationRules::Cancellation ReservationRules::cancel(qint64 number, const QString& reason,
                                                        const QString& user)
{
    // The reservation read and cancelled in one exchange, both only while it is open.
    Cancellation cancellation;
    Exchange exchange(m_connection);
    // Must come before the update in the exchange: afterwards the state is 'X' and the row no
    // longer meets the condition, so its old state and disc could not be read.
    const Exchange::Rows row = exchange.query(
        QStringLiteral("SELECT FSTATUS, FMEDIACODE FROM RESERVE WHERE FRESNO = ? AND ") + OpenStates,
        {number});
    const Exchange::Count changed = exchange.execute(
        QStringLiteral(
            "UPDATE RESERVE SET FSTATUS = ?, FENDDATE = ?, FENDUSER = ?, FREMARKS = ? WHERE FRESNO = ? "
            "AND ") +
            OpenStates,
        {Cancelled, SqlValue::date(m_today), user, trimBlanks(reason), number});
    exchange.send();
    // A number that is unknown or already ended changes nothing, and the cancellation goes back
    // with its default outcome.
    if (row->isEmpty() || *changed != 1)
        return cancellation;
    cancellation.outcome = CancelOutcome::Cancelled;
    // Only a ready reservation has a disc to give on. The update has run by now, so onShelf no
    // longer sees the disc as held and the next member can get it.
    if (sameCode(row->text(QStringLiteral("FSTATUS")), Ready))
        cancellation.passedOn = passOn(trimBlanks(row->text(QStringLiteral("FMEDIACODE"))));
    return cancellation;
}

// Handles one disc with statements run at once, so that a following call, as in expire(), already
// sees this disc and this reservation as taken.
std::optional<SetAside> ReservationRules::atReturn(const QString& mediaCode)
{
    const QString code = trimBlanks(mediaCode);
    const Recordset first = m_connection.query(FirstWaitingForDisc + m_connection.dialect().limit(1), {code});
    if (first.isEmpty())
        return std::nullopt;
    // With 3 days to collect, a disc set aside on the 10th waits until the 13th.
    SetAside aside = setAsideFor(first, code, m_today.addDays(m_settings.daysToCollect));
    if (m_connection.execute(MakeReady, readyValues(aside, m_today)) != 1)
        return std::nullopt; // cannot happen under the lock
    // The third argument is true only until this object has queued its first message.
    aside.smsQueued =
        ReservationSms::queue(m_connection, m_sms, !m_smsQueued, aside.custCode, aside.custName,
                              first.text(QStringLiteral("FMOBILE")), aside.mediaName, aside.collectBy);
    m_smsQueued = m_smsQueued || aside.smsQueued;
    return aside;
}

ReservationRules::ReturnCheck ReservationRules::queueAtReturn(Exchange& exchange,
                                                              const QStringList& mediaCodes)
{
    ReturnCheck check{discCodes(mediaCodes), std::nullopt};
    // Leaves waiting unset for an empty list, since an IN () without values is not valid SQL.
    if (check.mediaCodes.isEmpty())
        return check;
    // One placeholder for each code: three codes give "?, ?, ?".
    const QStringList marks(check.mediaCodes.size(), QStringLiteral("?"));
    check.waiting = exchange.query(waitingForDiscs(QStringLiteral("M.FMEDIACODE IN (") +
                                                   marks.join(QStringLiteral(", ")) + QStringLiteral(")")),
                                   QVariantList(check.mediaCodes.cbegin(), check.mediaCodes.cend()));
    return check;
}

QList<SetAside> ReservationRules::atReturn(const ReturnCheck& returned)
{
    // The locked control row was queued on the exchange, so the days to collect and the SMS
    // settings have to be taken over before they are used below.
    takeQueuedRules();
    QList<SetAside> setAside;
    if (!returned.waiting)
        return setAside;
    QList<SmsQueue::Entry> messages;
    const auto given = [&setAside](const auto& taken) {
        return std::any_of(setAside.cbegin(), setAside.cend(), taken);
    };
    // The queue was read once, before any disc was given out, so the loop itself keeps track of
    // what is taken. Example: discs A and B of one title come back while 7 and 9 wait for any
    // copy. Both discs list 7 and 9; A takes 7, B passes over 7 and takes 9. With only 7 waiting,
    // B stays free.
    for (const QString& code : returned.mediaCodes) {
        // A disc set aside already is no longer on the shelf.
        if (given([&code](const SetAside& aside) { return sameCode(aside.mediaCode, code); }))
            continue;
        // A copy, because moving the cursor changes the recordset and the rows in the check are
        // const; every code starts again from the first row.
        Recordset waiting = **returned.waiting;
        for (waiting.moveFirst(); !waiting.eof(); waiting.moveNext()) {
            const qint64 number = waiting.integer(QStringLiteral("FRESNO"));
            if (!sameCode(trimBlanks(waiting.text(QStringLiteral("FMEDIACODE"))), code) ||
                given([number](const SetAside& aside) { return aside.number == number; }))
                continue;
            SetAside aside = setAsideFor(waiting, code, m_today.addDays(m_settings.daysToCollect));
            // Under the counters' lock the reservation read waiting is waiting still.
            m_connection.executeLater(MakeReady, readyValues(aside, m_today));
            // No entry comes back when there is no message to send; the disc is set aside all the
            // same.
            if (const std::optional<SmsQueue::Entry> message = ReservationSms::entry(
                    m_sms, aside.custCode, aside.custName, waiting.text(QStringLiteral("FMOBILE")),
                    aside.mediaName, aside.collectBy)) {
                messages << *message;
                aside.smsQueued = true;
            }
            setAside << aside;
            // One disc serves one reservation; the rows are in queue order, so the first that fits
            // is the right one.
            break;
        }
    }
    // The messages go out in one call after the loop, and with none the SMS queue is not touched.
    if (!messages.isEmpty()) {
        SmsQueue::replaceLater(m_connection, messages);
        m_smsQueued = true;
    }
    return setAside;
}

std::optional<ReservationRules::HeldFor> ReservationRules::atIssue(Connection& connection,
                                                                   const std::optional<HeldFor>& held,
                                                                   const QString& custCode, QDate today,
                                                                   const QString& user)
{
    // A returned HeldFor means the disc is kept for somebody else, and nothing has been written;
    // no value means this check does not stop the issue.
    if (!held)
        return std::nullopt;
    if (!sameCode(held->custCode, custCode))
        return held;
    // The state in the condition keeps a reservation that has ended in the meantime from being
    // changed again. Leaving 'R' also ends the hold on the disc.
    connection.executeLater(QStringLiteral("UPDATE RESERVE SET FSTATUS = ?, FENDDATE = ?, FENDUSER = ? "
                                           "WHERE FRESNO = ? AND FSTATUS = 'R'"),
                            {Collected, SqlValue::date(today), user, held->number});
    return std::nullopt;
}

QList<PassedOn> ReservationRules::expire()
{
    QList<PassedOn> passed;
    // The list is read in full before anything changes. A disc passed on below gets a new date at
    // least one day ahead, as daysToCollect is never below 1, so it would not be due today either.
    Recordset due = m_connection.query(
        QStringLiteral(
            "SELECT FRESNO, FMEDIACODE FROM RESERVE WHERE FSTATUS = 'R' AND FDUEDATE < ? ORDER BY FRESNO"),
        {SqlValue::date(m_today)});
    for (; !due.eof(); due.moveNext()) {
        // The expiry must be written before passOn, or onShelf would still find the disc held by
        // this very reservation. A row that was not changed passes nothing on.
        if (m_connection.execute(
                QStringLiteral(
                    "UPDATE RESERVE SET FSTATUS = ?, FENDDATE = ? WHERE FRESNO = ? AND FSTATUS = 'R'"),
                {Expired, SqlValue::date(m_today), due.integer(QStringLiteral("FRESNO"))}) == 1)
            passed << passOn(trimBlanks(due.text(QStringLiteral("FMEDIACODE"))));
    }
    return passed;
}

PassedOn ReservationRules::passOn(const QString& mediaCode)
{
    // The disc comes back in the result even when nobody waits for it; the missing SetAside then
    // tells the caller that it can go back on the shelf.
    return PassedOn{mediaCode, atReturn(mediaCode)};
}
