#pragma once

#include "Reservation.h"
#include "ReservationSms.h"

#include "Exchange.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;
class Transaction;

// What a member asks to reserve: a title (name and category), and optionally one disc of it.
struct ReservationRequest {
    QString custCode;
    QString mediaType;
    QString mediaName;
    QString discCode; // empty: any copy of the title
};

// Whether a reservation may be made, and if not why.
struct ReservationVerdict {
    enum class Kind {
        Allowed,
        MemberRefused,   // no such member
        MemberSuspended, // the member is suspended
        MemberCancelled, // the member's membership is cancelled
        NoSuchTitle,     // no disc of that name in that category
        DiscNotOfTitle,  // the one disc asked for is not a disc of the title
        HasTitleOut,     // the member has a disc of the title out
        AlreadyReserved, // the member has an open reservation of the title (number)
        LimitReached,    // the member holds the shop's limit of open reservations (limit)
        CopyOnShelf,     // a copy is in the shop (discCode): it can be issued instead
    };
    Kind kind = Kind::Allowed;
    qint64 number = 0;
    int limit = 0;
    QString discCode;

    bool allowed() const { return kind == Kind::Allowed; }
    // Refused for the member rather than for the title or the disc.
    bool refusesMember() const
    {
        return kind == Kind::MemberRefused || kind == Kind::MemberSuspended || kind == Kind::MemberCancelled;
    }
    // The words the windows show for a refusal (empty when allowed).
    QString message() const;
};

// A disc set aside for the first member waiting for its title, with what the counter tells the clerk.
struct SetAside {
    QString mediaCode;
    qint64 number = 0; // the reservation
    QString custCode;
    QString custName;
    QString mediaName;
    QDate reservedOn;
    QDate collectBy;
    bool smsQueued = false; // a message to the member waits in this program's SMS queue

    // "Reserved for <code> <name> since <date>: keep it aside".
    QString message() const;
};

// What happened to a disc that was set aside and is no longer held for its member: it went to the next
// member waiting, or back to the shelf.
struct PassedOn {
    QString mediaCode;
    std::optional<SetAside> next; // none: back on the shelf
};

// The reservation rules, in one place for every window: the reservation window, the returns, the issue,
// the start of the program and the report read them here.
//
// The checks and reads outside a save are static. Every change runs in an object made for the saving
// transaction, which first takes the lock the counters take (the control row, read for update; on the
// embedded database every saving transaction holds the write lock), so that two counters change the
// queues one after the other and each sees what the other committed: a title's queue follows the order in
// which the saves committed, one returned copy goes to one member, and one message goes out for it. The
// messages a save queues are sent once it committed (RunSmsJob "Send"). Statements throw DbError.
class ReservationRules
{
public:
    // The control row's rules.
    static Reservation::Settings settings(Connection& connection);

    // A member who may borrow may reserve: a condition on MASCUST (present, neither suspended nor
    // cancelled; the blacklist is not read); and a member by code, judged by it: his name when he may
    // reserve, else the refusal that names why (no such member, suspended, cancelled).
    static QString memberMayReserve();
    struct MemberVerdict {
        ReservationVerdict verdict;
        QString name;
    };
    static MemberVerdict member(Connection& connection, const QString& custCode);

    // A title as the media register stores it: the one of the category that the typed name names when
    // both are compared as the register stores a typed name (an apostrophe as a backquote, without regard
    // to case), or the typed name trimmed where none does.
    static QString storedTitle(Connection& connection, const QString& mediaType, const QString& typedName);

    // The checks of a reservation, in this order: the member (present, neither suspended nor cancelled),
    // the title (storedTitle), the one disc, the member's own discs out and open reservations, the shop's
    // limit, a copy in the shop (for one disc: that disc). Made again under the lock by reserve(), which
    // stores the title as the register stores it.
    static ReservationVerdict check(Connection& connection, const ReservationRequest& request);

    // Whom a disc in the shop is set aside for: its ready reservation.
    struct HeldFor {
        qint64 number = 0;
        QString custCode;
        QString custName;
        // "This Movie is kept aside for Reservation No. <number> of customer <code> <name>".
        QString message() const;
    };
    static std::optional<HeldFor> heldFor(Connection& connection, const QString& mediaCode);
    // The same read sent with others (Exchange); its heldFor() once sent.
    struct HeldForCheck {
        Exchange::Rows rows;
        std::optional<HeldFor> heldFor() const;
    };
    static HeldForCheck queueHeldFor(Exchange& exchange, const QString& mediaCode);

    // Whether a ready reservation has passed its day to collect by: one read, no lock.
    static bool expiryDue(Connection& connection, QDate today);
    // The same read sent with others (Exchange); its due() once sent.
    struct ExpiryDueCheck {
        Exchange::Rows rows;
        bool due() const { return !rows->isEmpty(); }
    };
    static ExpiryDueCheck queueExpiryDue(Exchange& exchange, QDate today);

    // ---- inside a saving transaction

    // Takes the lock and reads the rules and the SMS switch. `today` dates what the save changes.
    ReservationRules(Transaction& transaction, QDate today);
    // The same for a save sent in exchanges: the lock and the rules are read with the exchange's other
    // statements, and the object is used once the exchange is sent (atReturn of a ReturnCheck).
    ReservationRules(Exchange& exchange, QDate today);
    ReservationRules(const ReservationRules&) = delete;
    ReservationRules& operator=(const ReservationRules&) = delete;

    // Whether this save queued a message (to be sent once it committed).
    bool smsQueued() const { return m_smsQueued; }

    struct Reserved {
        ReservationVerdict verdict;
        qint64 number = 0; // the new reservation
        int place = 0;     // its place in the title's queue, from 1
    };
    // Makes the reservation, waiting, if the checks allow it; its number is the next after the highest.
    // The checks and the number are read in one exchange, the reservation is written with the commit.
    Reserved reserve(const ReservationRequest& request, const QString& user);
    // The same inside a saving transaction, without the object: the counters' lock is taken and the rules
    // read in the same exchange as the checks.
    static Reserved reserveIn(Transaction& transaction, QDate today, const ReservationRequest& request,
                              const QString& user);

    enum class CancelOutcome { Cancelled, NotOpen };
    struct Cancellation {
        CancelOutcome outcome = CancelOutcome::NotOpen;
        std::optional<PassedOn> passedOn; // a ready reservation's disc
    };
    // Cancels an open reservation, keeping the reason; a disc set aside for it passes on. NotOpen: it is
    // not (or no longer) waiting or ready.
    Cancellation cancel(qint64 number, const QString& reason, const QString& user);

    // A disc taken back (its loan closed, the disc freed): when it is in the shop, not suspended, and its
    // title has a member waiting who takes this disc, it is set aside for the first of them, ready today
    // and to be collected within the shop's days; a message is queued for him when SMS is active and his
    // mobile number can be sent to.
    std::optional<SetAside> atReturn(const QString& mediaCode);
    // Discs taken back together (a receipt, a single return), in a save sent in exchanges. queueAtReturn
    // reads, with the exchange, the members waiting for the titles of the discs, which the statements queued
    // before it on that exchange took back. Once
    // sent, atReturn sets each disc in the order given aside for the first of them who takes it and is not
    // given a disc before it, as the one by one atReturn would; its writes go with the transaction's next
    // exchange or commit. A message to a member waiting costs the save one exchange more (the program's SMS
    // queue read before it is emptied), however many discs are set aside.
    struct ReturnCheck {
        QStringList mediaCodes;
        std::optional<Exchange::Rows> waiting;
    };
    ReturnCheck queueAtReturn(Exchange& exchange, const QStringList& mediaCodes);
    QList<SetAside> atReturn(const ReturnCheck& returned);

    // A disc going out to a member (the issue), inside the issue's saving transaction under the counters'
    // lock, given whom it is set aside for (heldFor, read in that transaction): a disc set aside for another
    // member is refused (the reservation it is held for); one set aside for this member marks his
    // reservation collected, with the transaction's next exchange or commit.
    static std::optional<HeldFor> atIssue(Connection& connection, const std::optional<HeldFor>& held,
                                          const QString& custCode, QDate today, const QString& user);

    // Each ready reservation whose day to collect by is past expires, and its disc passes on. Run again the
    // same day it finds nothing, so every counter's start may run it.
    QList<PassedOn> expire();

private:
    PassedOn passOn(const QString& mediaCode);
    // reserve(): `limit` where the rules are read already, else read under the lock with the checks.
    static Reserved reserveWith(Connection& connection, QDate today, const ReservationRequest& request,
                                const QString& user, std::optional<int> limit);
    // The rules read with an exchange (the constructor for one), taken once it is sent.
    void takeQueuedRules();

    Connection& m_connection;
    std::optional<Exchange::Rows> m_queuedRules;
    QDate m_today;
    Reservation::Settings m_settings;
    ReservationSms::Settings m_sms;
    bool m_smsQueued = false;
};
