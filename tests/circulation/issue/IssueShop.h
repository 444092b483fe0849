#pragma once

// A small shop for the issue tests, written straight into the tables:
//   categories D (DVD) and V (VCD); languages EN, HI, TA;
//   rents per day: D/EN 10, D/HI 12.5, V/EN null (no row for D/TA);
//   employees E1 "Ravi" and D "Counter";
//   members 0001 Asha (D and V), 0002 Bala (suspended), 0003 Chitra (cancelled), 0004 Dev (blacklisted, D),
//   0005 Esha (D);
//   discs DK00001 "Sholay" and DK00002 "Deewar" (D/EN), DK00003 "Lagaan" (D/HI), DK00004 "Roja" (D/TA, no
//   rent), DK00005 "Anand" (D/EN, suspended), DK00006 "Guide" (D/EN, out with 0005), VK00001 "Naya Din"
//   (V/EN, null rent).

#include "Connection.h"

#include <QString>

namespace IssueShop
{

inline void seed(Connection& db)
{
    const auto exec = [&db](const char* sql) { db.execute(QString::fromLatin1(sql)); };
    exec("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')");
    exec("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('V', 'VCD')");
    exec("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')");
    exec("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('HI', 'Hindi')");
    exec("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('TA', 'Tamil')");
    exec("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'EN', 10)");
    exec("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'HI', 12.5)");
    exec("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('V', 'EN', NULL)");
    exec("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('E1', 'Ravi')");
    exec("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('D', 'Counter')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) VALUES ('0001', 'Asha')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND) VALUES ('0002', 'Bala', 'T')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FCANCEL) VALUES ('0003', 'Chitra', 'C')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FDELETED) VALUES ('0004', 'Dev', 'B')");
    exec("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FSUSPEND) VALUES ('0005', 'Esha', 'F')");
    exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0001')");
    exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('V', '0001')");
    exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0004')");
    exec("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES ('D', '0005')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FACTOR, FLOCATION) "
         "VALUES ('DK00001', 'Sholay', 'D', 'EN', 'Amitabh', 'A1')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FACTOR, FLOCATION, FTAKEN) "
         "VALUES ('DK00002', 'Deewar', 'D', 'EN', 'Shashi', NULL, '')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FACTOR, FLOCATION) "
         "VALUES ('DK00003', 'Lagaan', 'D', 'HI', 'Aamir', 'B2')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
         "VALUES ('DK00004', 'Roja', 'D', 'TA')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FSUSPEND) "
         "VALUES ('DK00005', 'Anand', 'D', 'EN', 'T')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FTAKEN) "
         "VALUES ('DK00006', 'Guide', 'D', 'EN', '0005')");
    exec("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE) "
         "VALUES ('VK00001', 'Naya Din', 'V', 'EN')");
}

inline void setCounter(Connection& db, const QVariant& value)
{
    db.execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = ?"), {value});
}

} // namespace IssueShop
