#pragma once

// A small shop for the reservation tests, written straight into the tables:
//   categories D (DVD) and V (VCD); language EN; rent D/EN 10, V/EN 5; employee D "Counter";
//   members 0001 Asha, 0002 Bala, 0003 Chitra, 0004 Dev, 0005 Esha, 0006 Farid (each with a mobile number
//   and both categories), 0007 Gita (suspended), 0008 Hari (cancelled), 0009 Indu (no mobile number);
//   title "NEW RELEASE" on DVD: DN1, DN2, DN3, all out with 0006 (document 00005, issued 10/03/2024);
//   title "NEW RELEASE" on VCD (another queue): VN1, out with 0006 (document 00005);
//   title "OLD FAVOURITE" on DVD: DO1 in the shop, DO2 out with 0005 (document 00004);
//   title "LOST" on DVD: DL1 suspended, in the shop.
// SMS is active with the sender "GALAXY"; the control row's counters stand at receipt 41, document 7.

#include "Connection.h"
#include "Dialect.h"
#include "IssueDocument.h"
#include "ReservationRules.h"
#include "ReturnReceiptSave.h"
#include "TestDatabase.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QString>

#include <memory>

namespace ReservationShop
{

inline const QString Title = QStringLiteral("NEW RELEASE");
inline const QString OldTitle = QStringLiteral("OLD FAVOURITE");

inline QString mobileOf(int member)
{
    return QStringLiteral("98000000%1").arg(member, 2, 10, QLatin1Char('0'));
}

inline QString code(int member)
{
    return QStringLiteral("%1").arg(member, 4, 10, QLatin1Char('0'));
}

inline void seed(Connection& db)
{
    const auto exec = [&db](const QString& sql, const QVariantList& params = {}) { db.execute(sql, params); };
    exec("UPDATE CONTROL SET FRECNO = '41', FDOCNO = '7', FSMSACTIVE = 'T', FSMSSENDER = 'GALAXY', "
         "FSMSMOBILENO = '9812345678', FSMSUSER = 'shop', FSMSPASSWD = 'secret'");
    exec("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD'), ('V', 'VCD')");
    exec("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')");
    exec("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10), ('V', 'EN', 5)");
    exec("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('D', 'Counter')");
    const QStringList names{"Asha", "Bala", "Chitra", "Dev", "Esha", "Farid", "Gita", "Hari", "Indu"};
    for (int m = 1; m <= names.size(); ++m) {
        exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE, FSUSPEND, FCANCEL) VALUES (?, ?, ?, ?, ?)",
             {code(m), names.at(m - 1), m == 9 ? QVariant() : QVariant(mobileOf(m)),
              m == 7 ? QVariant("T") : QVariant(), m == 8 ? QVariant("C") : QVariant()});
        exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', ?), ('V', ?)", {code(m), code(m)});
    }
    const auto disc = [&](const char* mediaCode, const char* type, const QString& name,
                          const QVariant& holder, const QVariant& suspended = QVariant()) {
        exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FTAKEN, FSUSPEND) "
             "VALUES (?, ?, ?, 'EN', ?, ?)",
             {QString::fromLatin1(mediaCode), QString::fromLatin1(type), name, holder, suspended});
    };
    const auto loan = [&](const char* docNo, const char* member, const char* mediaCode, const char* type) {
        exec("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, FEMPCODE) "
             "VALUES (?, ?, ?, ?, ?, 10, 'D')",
             {QString::fromLatin1(docNo), QString::fromLatin1(member), QString::fromLatin1(type),
              QString::fromLatin1(mediaCode), QDate(2024, 3, 10)});
    };
    for (const char* c : {"DN1", "DN2", "DN3"}) {
        disc(c, "D", Title, "0006");
        loan("00005", "0006", c, "D");
    }
    disc("VN1", "V", Title, "0006");
    loan("00005", "0006", "VN1", "V");
    disc("DO1", "D", OldTitle, QVariant());
    disc("DO2", "D", OldTitle, "0005");
    loan("00004", "0005", "DO2", "D");
    disc("DL1", "D", QStringLiteral("LOST"), QVariant(), "T");
}

inline std::unique_ptr<Connection> open(Backend backend, const QString& folder)
{
    auto db = TestDatabase::fresh(backend, folder);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    seed(*db);
    return db;
}

inline ReservationRequest request(int member, const QString& name = Title, const QString& type = "D",
                                  const QString& disc = QString())
{
    return ReservationRequest{code(member), type, name, disc};
}

// A reservation saved as the window saves it, committed when allowed.
inline ReservationRules::Reserved reserve(Connection& db, const ReservationRequest& asked, QDate today)
{
    Transaction t(db);
    ReservationRules rules(t, today);
    const ReservationRules::Reserved reserved = rules.reserve(asked, QStringLiteral("CLERK"));
    if (reserved.verdict.allowed())
        t.commit();
    return reserved;
}

// The loans of the discs (of one member) taken back on one receipt, in the order given, committed.
inline ReturnReceiptSave::Outcome returnDiscs(Connection& db, const QStringList& mediaCodes, QDate day)
{
    QList<ReturnLine> lines;
    QString member;
    for (const QString& mediaCode : mediaCodes) {
        const Recordset loan = db.query(QStringLiteral("SELECT FDOCNO, FCUSTCODE, FMEDIATYPE FROM CIRCULATE "
                                                       "WHERE FMEDIACODE = ? AND FDOR IS NULL"),
                                        {mediaCode});
        ReturnLine line;
        line.docNo = loan.text(QStringLiteral("FDOCNO"));
        line.mediaType = loan.text(QStringLiteral("FMEDIATYPE"));
        line.mediaCode = mediaCode;
        line.days = 1;
        line.returning = true;
        lines << line;
        member = loan.text(QStringLiteral("FCUSTCODE"));
    }
    Transaction t(db);
    const ReturnReceiptSave::Outcome outcome =
        ReturnReceiptSave::add(t, {QString(), day, member, QStringLiteral("CLERK")}, lines);
    if (outcome.saved())
        t.commit();
    return outcome;
}

// The member's loan of a disc taken back on a receipt of its own, committed.
inline ReturnReceiptSave::Outcome returnDisc(Connection& db, const QString& mediaCode, QDate day)
{
    return returnDiscs(db, {mediaCode}, day);
}

// A new issue document of one disc for the member, as the issue window saves it; committed when saved.
inline IssueSaveOutcome issue(Connection& db, int member, const QString& mediaCode, const QString& type,
                              QDate day)
{
    IssueDocument document;
    document.header = {QString(), day, code(member), QStringLiteral("D")};
    IssueLine line;
    line.row = 1;
    line.category = type;
    line.mediaCode = mediaCode;
    line.rent = Money::fromPaise(1000);
    line.status = QStringLiteral("A");
    document.lines << line;
    Transaction t(db);
    const IssueSaveOutcome outcome = IssueDocuments::save(t, document, true, QStringLiteral("CLERK"));
    if (outcome.kind == IssueSaveOutcome::Kind::Saved)
        t.commit();
    return outcome;
}

// The expiry as a counter's start runs it, committed.
inline QList<PassedOn> expire(Connection& db, QDate today)
{
    Transaction t(db);
    ReservationRules rules(t, today);
    const QList<PassedOn> passed = rules.expire();
    t.commit();
    return passed;
}

// "number:state:disc" of every reservation, in number order.
inline QStringList reservations(Connection& db)
{
    QStringList rows;
    for (Recordset rs = db.query(
             QStringLiteral("SELECT FRESNO, FCUSTCODE, FSTATUS, FMEDIACODE FROM RESERVE ORDER BY FRESNO"));
         !rs.eof(); rs.moveNext())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(rs.integer(QStringLiteral("FRESNO")))
                    .arg(rs.text(QStringLiteral("FCUSTCODE")), rs.text(QStringLiteral("FSTATUS")),
                         rs.text(QStringLiteral("FMEDIACODE")));
    return rows;
}

// The members the reservation messages went to, each message once, in code order: those logged (sent or
// not) and those still queued.
inline QStringList messagedMembers(Connection& db)
{
    QStringList members;
    for (Recordset rs = db.query(
             QStringLiteral("SELECT FCUSTCODE FROM SMSLOG WHERE ") +
                 db.dialect().like(QStringLiteral("FMESSAGE")) +
                 QStringLiteral(" UNION ALL SELECT FCUSTCODE FROM TMPSENDSMS WHERE FTAG = 'RESERVED' AND "
                                "FLOGGED IS NULL"),
             {QStringLiteral("Your reserved title %")});
         !rs.eof(); rs.moveNext())
        members << rs.text(QStringLiteral("FCUSTCODE"));
    members.sort();
    return members;
}

} // namespace ReservationShop
