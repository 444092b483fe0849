#include "ShopGenerator.h"

#include "RawSession.h"
#include "SchemaList.h"
#include "startup/SchemaBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ShopGenerator
{

namespace
{

// ---- the code tables (program constants)

struct Category {
    const char* code;
    const char* name;
    const char* prefix;
    int rent;
};
const Category Categories[] = {{"D", "DVD", "D", 20}, {"V", "VCD", "V", 10}, {"B", "BLU-RAY", "B", 30}};

struct Language {
    const char* code;
    const char* name;
    const char* prefix;
};
const Language Languages[] = {{"ENG", "ENGLISH", "E"}, {"HIN", "HINDI", "H"},  {"KAN", "KANNADA", "K"},
                              {"TAM", "TAMIL", "T"},   {"TEL", "TELUGU", "L"}, {"MAL", "MALAYALAM", "M"},
                              {"MAR", "MARATHI", "R"}, {"BEN", "BENGALI", "N"}};

const char* const MovieTypes[][2] = {{"AC", "ACTION"},         {"CO", "COMEDY"},      {"DR", "DRAMA"},
                                     {"TH", "THRILLER"},       {"HO", "HORROR"},      {"RO", "ROMANCE"},
                                     {"AN", "ANIMATION"},      {"DO", "DOCUMENTARY"}, {"FA", "FAMILY"},
                                     {"SF", "SCIENCE FICTION"}};
const char* const Professions[][2] = {{"ENG", "ENGINEER"}, {"DOC", "DOCTOR"},  {"TCH", "TEACHER"},
                                      {"BUS", "BUSINESS"}, {"STU", "STUDENT"}, {"OTH", "OTHERS"}};
const char* const Employees[][2] = {{"E1", "ANAND"}, {"E2", "BEENA"}, {"E3", "CHANDRAN"}, {"E4", "DEEPA"}};

constexpr int CategoryCount = int(std::size(Categories));
constexpr int LanguageCount = int(std::size(Languages));
constexpr int PairCount = CategoryCount * LanguageCount;

// Every statement starts from these: the shop's numbers (one row, bound) and the counting rows.
struct Figures {
    qint64 seed = 1;
    QDate firstDay;
    qint64 days = 0;
    qint64 members = 0;
    qint64 discs = 0;
    qint64 loans = 0;
    qint64 openFrom = 0; // loans after this one are still out
    qint64 documents = 0;
    qint64 popular = 1;     // the discs lent far more often than the rest: 1 .. popular
    qint64 unpaidEvery = 1; // about one returned loan in this many is left unpaid, one more discounted
    qint64 balanceRows = 0; // "B" rows written
    qint64 advances = 0;
};

QString shopCte()
{
    return QStringLiteral(
        "SHOP(SEED, FIRSTDAY, DAYS, MEMBERS, DISCS, LOANS, OPENFROM, DOCS, POPULAR, UNPAIDEVERY, BROWS, "
        "ADVANCES) AS (SELECT CAST(? AS BIGINT), CAST(? AS VARCHAR(20)), CAST(? AS BIGINT), CAST(? AS "
        "BIGINT), "
        "CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), "
        "CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT))");
}

QVariantList shopValues(const Figures& f)
{
    return {f.seed,        f.firstDay.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            f.days,        f.members,
            f.discs,       f.loans,
            f.openFrom,    f.documents,
            f.popular,     f.unpaidEvery,
            f.balanceRows, f.advances};
}

// Counting rows 1 .. the bound limit.
QString numbersCte()
{
    return QStringLiteral("N(I) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT I + 1 FROM N WHERE I < ?)");
}

// A number from 0 to 1000000006 that the seed and the salt scatter; the same on both backends.
QString mix(const QString& expr, int salt)
{
    // A multiplier of its own for each salt, so that two salts give unrelated numbers for one row.
    return QStringLiteral("(((%1) * %2 + S.SEED * %3 + %4) % 1000000007)")
        .arg(expr)
        .arg(2654435761LL + qint64(salt) * 97003)
        .arg(40503 + salt * 7)
        .arg(salt * 104729);
}

QString text(const QString& expr)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(expr);
}

// A number with leading zeros to at least `digits` digits.
QString padded(const QString& expr, int digits)
{
    const QString limit = QLatin1Char('1') + QString(digits, QLatin1Char('0'));
    return QStringLiteral("CASE WHEN (%1) < %2 THEN substr(%3, 2) ELSE %4 END")
        .arg(expr, limit, text(limit + QStringLiteral(" + (") + expr + QLatin1Char(')')), text(expr));
}

// A member code as the register draws them: "0042", "10000".
QString memberCode(const QString& number)
{
    return padded(number, 4);
}

// The pairs of category and language: the head of their media codes and the category's rent.
QString pairsCte()
{
    QStringList rows;
    for (int c = 0; c < CategoryCount; ++c) {
        for (int l = 0; l < LanguageCount; ++l) {
            rows << QStringLiteral("(%1, '%2', '%3', '%4%5', %6)")
                        .arg(c * LanguageCount + l)
                        .arg(QLatin1String(Categories[c].code), QLatin1String(Languages[l].code),
                             QLatin1String(Categories[c].prefix), QLatin1String(Languages[l].prefix))
                        .arg(Categories[c].rent);
        }
    }
    return QStringLiteral("PAIRS(P, CAT, LANG, HEAD, RENT) AS (VALUES %1)")
        .arg(rows.join(QLatin1String(", ")));
}

QString wordsCte(const QString& name, const QStringList& words)
{
    QStringList rows;
    for (int i = 0; i < words.size(); ++i)
        rows << QStringLiteral("(%1, '%2')").arg(i).arg(words[i]);
    return QStringLiteral("%1(K, WORD) AS (VALUES %2)").arg(name, rows.join(QLatin1String(", ")));
}

QString word(const QString& table, const QString& index)
{
    return QStringLiteral("(SELECT WORD FROM %1 WHERE %1.K = %2)").arg(table, index);
}

const QStringList TitleWords{"LOVE",  "NIGHT", "RIVER", "KING", "STORM",  "DREAM", "FIRE", "CITY",
                             "GHOST", "HEART", "ROAD",  "STAR", "SHADOW", "GOLD",  "WIND", "MOON"};
const QStringList FirstNames{"ARUN",  "BINDU", "CHITRA", "DEV",   "ELIZA", "FAROOK", "GEETHA", "HARI",
                             "INDU",  "JOSE",  "KAVYA",  "LATHA", "MANOJ", "NISHA",  "OMANA",  "PRIYA",
                             "RAJAN", "SUNIL", "THOMAS", "USHA",  "VINOD", "YAMUNA", "ZAINAB", "ABDUL"};
const QStringList LastNames{"NAIR",   "MENON", "PILLAI", "KURIAN", "VARGHESE", "IYER",  "RAO",
                            "SHARMA", "KHAN",  "DAS",    "JOSEPH", "MATHEW",   "REDDY", "GUPTA",
                            "SINGH",  "PAUL",  "GEORGE", "BABU",   "KUMAR",    "DEVI"};

QString typesCte()
{
    QStringList codes;
    for (const auto& type : MovieTypes)
        codes << QLatin1String(type[0]);
    return wordsCte(QStringLiteral("TYPES"), codes);
}

QString professionsCte()
{
    QStringList codes;
    for (const auto& profession : Professions)
        codes << QLatin1String(profession[0]);
    return wordsCte(QStringLiteral("PROFS"), codes);
}

QString with(const QStringList& ctes)
{
    return QStringLiteral("WITH RECURSIVE ") + ctes.join(QLatin1String(", ")) + QLatin1Char(' ');
}

// ---- the steps

void fillCodeTables(Connection& db)
{
    for (const Category& c : Categories)
        db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES (?, ?, ?)"),
                   {c.code, c.name, c.prefix});
    for (const Language& l : Languages)
        db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC, FPREFIX) VALUES (?, ?, ?)"),
                   {l.code, l.name, l.prefix});
    for (const auto& type : MovieTypes)
        db.execute(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"),
                   {type[0], type[1]});
    for (const auto& profession : Professions)
        db.execute(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES (?, ?)"),
                   {profession[0], profession[1]});
    for (const auto& employee : Employees)
        db.execute(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES (?, ?)"),
                   {employee[0], employee[1]});
}

// Rents and prefixes of every pair; a pair's counter stands at its highest disc number.
void fillPairs(Connection& db, qint64 discs)
{
    for (int c = 0; c < CategoryCount; ++c) {
        for (int l = 0; l < LanguageCount; ++l) {
            const int pair = c * LanguageCount + l;
            const qint64 lastNumber = discs > pair ? (discs - 1 - pair) / PairCount + 1 : 0;
            db.execute(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES (?, ?, ?)"),
                       {Categories[c].code, Languages[l].code, Categories[c].rent});
            db.execute(
                QStringLiteral(
                    "INSERT INTO MASPREFIX (FPREFIX, FCATPREFIX, FLASTNO, FCATCODE) VALUES (?, ?, ?, ?)"),
                {Languages[l].prefix, Categories[c].prefix, lastNumber, Categories[c].code});
        }
    }
}

// Disc k belongs to pair (k - 1) % 24 and is number (k - 1) / 24 + 1 of its pair.
QString discCode(const QString& k)
{
    return QStringLiteral("P.HEAD || ") +
           padded(QStringLiteral("(%1 - 1) / %2 + 1").arg(k).arg(PairCount), 5);
}

void fillDiscs(Connection& db, const Figures& f)
{
    const Dialect& d = db.dialect();
    const QString sql =
        with({shopCte(), numbersCte(), pairsCte(), wordsCte(QStringLiteral("W"), TitleWords), typesCte()}) +
        QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FDOP, FACTOR, "
                       "FMOVIETYPE, FLOCATION, FUSERNAME, FSUSPEND, FPRICE) SELECT ") +
        discCode(QStringLiteral("N.I")) + QStringLiteral(", ") +
        word(QStringLiteral("W"), mix("N.I", 1) + " % 16") + " || ' ' || " +
        word(QStringLiteral("W"), mix("N.I", 2) + " % 16") + " || ' ' || " + text(mix("N.I", 3) + " % 997") +
        QStringLiteral(", P.CAT, P.LANG, CASE WHEN ") + mix("N.I", 4) + " % 50 = 0 THEN NULL ELSE " +
        d.addDays(QStringLiteral("S.FIRSTDAY"), QStringLiteral("(N.I - 1) * S.DAYS / S.DISCS")) +
        " END, 'ACTOR ' || " + text(mix("N.I", 5) + " % 3001") + " || ', ACTRESS ' || " +
        text(mix("N.I", 6) + " % 2003") + ", " + word(QStringLiteral("TYPES"), mix("N.I", 7) + " % 10") +
        ", 'R' || " + text(QStringLiteral("N.I % 400")) + ", 'ADMIN', CASE WHEN " + mix("N.I", 8) +
        " % 500 = 0 THEN 'T' ELSE 'F' END, 100 + " + mix("N.I", 9) +
        QStringLiteral(" % 400 FROM N, SHOP S, PAIRS P WHERE P.P = (N.I - 1) % %1").arg(PairCount);
    db.execute(sql, shopValues(f) << f.discs);
}

void fillMembers(Connection& db, const Figures& f)
{
    const Dialect& d = db.dialect();
    const QString joined =
        d.addDays(QStringLiteral("S.FIRSTDAY"), QStringLiteral("(N.I - 1) * S.DAYS / S.MEMBERS"));
    const QString sql =
        with({shopCte(), numbersCte(), wordsCte(QStringLiteral("FN"), FirstNames),
              wordsCte(QStringLiteral("LN"), LastNames), professionsCte()}) +
        QStringLiteral(
            "INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FADDR1, FADDR2, FADDR3, FMOBILE, FEMAIL, FDOM, "
            "FDEPOSIT, FSUSPEND, FUSERNAME, FPROFCODE, FCANCEL, FCANREM, FCANDATE, FCANUSER, FDELETED) "
            "SELECT ") +
        memberCode(QStringLiteral("N.I")) + ", " + word(QStringLiteral("FN"), mix("N.I", 10) + " % 24") +
        " || ' ' || " + word(QStringLiteral("LN"), mix("N.I", 11) + " % 20") + ", " +
        text("1 + " + mix("N.I", 12) + " % 300") + " || ', ' || " +
        word(QStringLiteral("LN"), mix("N.I", 13) + " % 20") + " || ' ROAD', 'WARD ' || " +
        text("1 + " + mix("N.I", 14) + " % 60") + ", 'KOCHI', '9' || " +
        padded(mix("N.I", 15) + " % 1000000000", 9) + ", 'M' || " + memberCode(QStringLiteral("N.I")) +
        " || '@MAIL.IN', " + joined + ", 500, CASE WHEN " + mix("N.I", 16) +
        " % 100 = 0 THEN 'T' ELSE 'F' END, 'ADMIN', " +
        word(QStringLiteral("PROFS"), mix("N.I", 17) + " % 6") + ", CASE WHEN " + mix("N.I", 18) +
        " % 200 = 0 THEN 'C' END, CASE WHEN " + mix("N.I", 18) +
        " % 200 = 0 THEN 'MOVED AWAY' END, CASE WHEN " + mix("N.I", 18) + " % 200 = 0 THEN " + joined +
        " END, CASE WHEN " + mix("N.I", 18) + " % 200 = 0 THEN 'ADMIN' END, CASE WHEN " + mix("N.I", 19) +
        " % 1000 = 1 THEN 'B' END FROM N, SHOP S";
    db.execute(sql, shopValues(f) << f.members);

    // One to three categories each.
    QStringList categories;
    for (int c = 0; c < CategoryCount; ++c)
        categories << QString::fromLatin1(Categories[c].code);
    const QString types = with({shopCte(), numbersCte(), wordsCte(QStringLiteral("CATS"), categories),
                                QStringLiteral("SLOT(J) AS (VALUES (0), (1), (2))")}) +
                          QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) SELECT CATS.WORD, ") +
                          memberCode(QStringLiteral("N.I")) +
                          " FROM N, SHOP S, SLOT, CATS WHERE CATS.K = (SLOT.J + " + mix("N.I", 20) +
                          QStringLiteral(") % %1 AND (SLOT.J = 0 OR (SLOT.J = 1 AND ").arg(CategoryCount) +
                          mix("N.I", 21) + " % 2 = 0) OR (SLOT.J = 2 AND " + mix("N.I", 22) + " % 5 = 0))";
    db.execute(types, shopValues(f) << f.members);
}

// Two discs to an issue document, documents spread evenly over the years; the latest loans are still
// out, each on a disc of its own; returned loans kept 1 to 6 days and charged rent times days.
void fillLoans(Connection& db, const Figures& f)
{
    const Dialect& d = db.dialect();
    const QString issued =
        d.addDays(QStringLiteral("S.FIRSTDAY"), QStringLiteral("(L.D - 1) * S.DAYS / S.DOCS"));
    const QString returned =
        d.addDays(QStringLiteral("S.FIRSTDAY"), QStringLiteral("(L.D - 1) * S.DAYS / S.DOCS + L.KEPT"));
    const QString open = QStringLiteral("L.I > S.OPENFROM");
    const QString charge = QStringLiteral("P.RENT * L.KEPT");
    const QString loans =
        QStringLiteral(
            "(SELECT N.I AS I, (N.I + 1) / 2 AS D, CASE WHEN N.I <= S.OPENFROM AND N.I % 5 = 0 "
            "THEN 1 + (N.I * 1000003) % S.POPULAR ELSE 1 + (N.I * 1000003) % S.DISCS END AS K, 1 + ") +
        mix("(N.I + 1) / 2", 30) + " % 6 AS KEPT, " + mix("N.I", 31) + " % S.UNPAIDEVERY AS PAY, " +
        mix("(N.I + 1) / 2", 32) + " % S.MEMBERS AS M, " + mix("N.I", 33) + " AS R FROM N, SHOP S) L";
    const QString sql =
        with({shopCte(), numbersCte(), pairsCte()}) +
        QStringLiteral("INSERT INTO CIRCULATE (FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, FDAYS, FRENT, "
                       "FFINE, FPAID, FDOCNO, FEMPCODE, FUSERISS, FUSERREC, FRATING) SELECT ") +
        memberCode(QStringLiteral("1 + L.M")) + ", P.CAT, " + discCode(QStringLiteral("L.K")) + ", " +
        issued + ", CASE WHEN " + open + " THEN NULL ELSE " + returned + " END, CASE WHEN " + open +
        " THEN NULL ELSE L.KEPT END, P.RENT, CASE WHEN " + open + " THEN NULL ELSE " + charge +
        " END, CASE WHEN " + open + " THEN NULL WHEN L.PAY = 0 THEN 0 WHEN L.PAY = 1 AND " + charge +
        " > 5 THEN " + charge + " - 5 ELSE " + charge + " END, " + padded(QStringLiteral("L.D"), 5) +
        ", 'E' || " + text(QStringLiteral("1 + L.D % 4")) + ", 'ADMIN', CASE WHEN " + open +
        " THEN NULL ELSE 'ADMIN' END, CASE WHEN " + open +
        " OR L.R % 8 = 0 THEN NULL ELSE L.R % 6 END FROM " + loans +
        QStringLiteral(", SHOP S, PAIRS P WHERE P.P = (L.K - 1) % %1").arg(PairCount);
    db.execute(sql, shopValues(f) << f.loans);
}

// The holder of each disc that is out.
void markDiscsOut(Connection& db)
{
    db.execute(QStringLiteral(
        "UPDATE MASMEDIA SET FTAKEN = (SELECT C.FCUSTCODE FROM CIRCULATE C WHERE C.FMEDIACODE = "
        "MASMEDIA.FMEDIACODE AND C.FDOR IS NULL) WHERE FMEDIACODE IN (SELECT FMEDIACODE FROM CIRCULATE WHERE "
        "FDOR IS NULL)"));
}

const QString LedgerColumns = QStringLiteral(
    "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FAMOUNT, FPAYABLE, "
    "FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) ");

// A return receipt per document (numbered as the document), one "D" row per returned disc.
void fillReturnReceipts(Connection& db)
{
    db.execute(LedgerColumns +
               QStringLiteral("SELECT FDOCNO, FDOR, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FFINE, FFINE, "
                              "CASE WHEN FPAID > 0 AND FPAID < FFINE THEN FFINE - FPAID ELSE 0 END, FPAID, "
                              "CASE WHEN FPAID > 0 AND FPAID < FFINE THEN 0 ELSE FFINE - FPAID END, 'D', "
                              "'ADMIN' FROM CIRCULATE WHERE FDOR IS NOT NULL"));
}

// What becomes of a charge left unpaid at its return, chosen by the item's fate (0-11, about a twelfth each):
// how many balance receipts collect it, and what each pays, discounts and found owing, in hundredths of
// the charge (every charge is a multiple of 10, so these are whole rupees). A later receipt comes 30 days
// after the first one, or two days after it when that would pass the shop's last day. Fates 0-2 are never
// collected, 3 pays half and 4 half with a tenth off, leaving the rest owing; 5 and 6 pay in two halves,
// 7 pays with a tenth off, 8-11 pay in full.
QString collectionsCte()
{
    return QStringLiteral(
        "COLLECTIONS(FATE, K, PAID, DISC, BEFORE, LATER) AS (VALUES "
        "(3, 1, 50, 0, 0, 0), (4, 1, 50, 10, 0, 0), "
        "(5, 1, 50, 0, 0, 0), (5, 2, 50, 0, 50, 1), (6, 1, 50, 0, 0, 0), (6, 2, 50, 0, 50, 1), "
        "(7, 1, 90, 10, 0, 0), (8, 1, 100, 0, 0, 0), (9, 1, 100, 0, 0, 0), (10, 1, 100, 0, 0, 0), "
        "(11, 1, 100, 0, 0, 0))");
}

// The balance receipts of the charges left unpaid at their return (see collectionsCte), numbered after the
// documents. Each "B" row repeats the charge and records what was owing before it and after it.
void fillBalanceReceipts(Connection& db, const Figures& f)
{
    const Dialect& d = db.dialect();
    const QString after = QStringLiteral("CASE WHEN P.LATER = 0 THEN 3 WHEN ") +
                          d.daysBetween(QStringLiteral("S.FIRSTDAY"), QStringLiteral("U.FDOR")) +
                          QStringLiteral(" < S.DAYS - 30 THEN 33 ELSE 5 END");
    const QString sql =
        with({shopCte(), collectionsCte()}) + LedgerColumns + QStringLiteral("SELECT ") +
        padded(QStringLiteral("S.DOCS + B.R"), 5) + ", " +
        d.addDays(QStringLiteral("B.FDOR"), QStringLiteral("B.AFTER")) +
        QStringLiteral(
            ", B.FDOCNO, B.FCUSTCODE, B.FMEDIATYPE, B.FMEDIACODE, B.FFINE, B.FFINE * (100 - B.BEFORE) / 100, "
            "B.FFINE * B.DISC / 100, B.FFINE * B.PAID / 100, "
            "B.FFINE * (100 - B.BEFORE - B.PAID - B.DISC) / 100, 'B', 'ADMIN' FROM (SELECT U.FDOR, U.FDOCNO, "
            "U.FCUSTCODE, U.FMEDIATYPE, U.FMEDIACODE, U.FFINE, "
            "P.PAID, P.DISC, P.BEFORE, ") +
        after +
        QStringLiteral(
            " AS AFTER, ROW_NUMBER() OVER (ORDER BY U.FDOCNO, U.FMEDIACODE, P.K) AS R FROM (SELECT C.FDOR, "
            "C.FDOCNO, C.FCUSTCODE, C.FMEDIATYPE, C.FMEDIACODE, C.FFINE, ROW_NUMBER() OVER (ORDER BY "
            "C.FDOCNO, C.FMEDIACODE) AS N FROM CIRCULATE C WHERE C.FDOR IS NOT NULL AND C.FPAID = 0 "
            "AND C.FFINE > 0) U, SHOP S, COLLECTIONS P WHERE P.FATE = ") +
        mix(QStringLiteral("U.N"), 34) + QStringLiteral(" % 12) B, SHOP S");
    db.execute(sql, shopValues(f));
}

void fillAdvances(Connection& db, const Figures& f)
{
    const QString amount = QStringLiteral("100 * (1 + ") + mix("N.I", 40) + " % 5)";
    const QString sql = with({shopCte(), numbersCte()}) + LedgerColumns + QStringLiteral("SELECT ") +
                        padded(QStringLiteral("S.DOCS + S.BROWS + N.I"), 5) + ", " +
                        db.dialect().addDays(QStringLiteral("S.FIRSTDAY"),
                                             QStringLiteral("(N.I - 1) * S.DAYS / S.ADVANCES")) +
                        ", 'XXXX', " + memberCode("1 + " + mix("N.I", 41) + " % S.MEMBERS") + ", 'X', 'X', " +
                        amount + ", " + amount + ", 0, " + amount + ", 0, 'A', 'ADMIN' FROM N, SHOP S";
    db.execute(sql, shopValues(f) << f.advances);
}

// Loading into tables without indexes and indexing afterwards is many times quicker.
void dropIndexes(Connection& db)
{
    QList<SchemaIndex> indexes = SearchIndexes();
    indexes << UniqueMediaCodeIndex() << PlainMediaCodeIndex();
    for (const SchemaIndex& index : std::as_const(indexes))
        db.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index.name));
}

void createIndexes(Connection& db)
{
    const Dialect& d = db.dialect();
    for (const SchemaIndex& index : SearchIndexes())
        db.execute(d.createIndex(index.name, index.table, index.columns, false, index.condition));
    const SchemaIndex& unique = UniqueMediaCodeIndex();
    db.execute(d.createIndex(unique.name, unique.table, unique.columns, true));
}

// The version of the rows the generator makes, part of the shop's marker and name: a shop made by another
// version is never taken for one of this version. Raised whenever the generated rows change.
constexpr int GeneratorVersion = 2;

QString marker(const Sizes& sizes, quint32 seed)
{
    return QStringLiteral("BENCHMARK SHOP G%1 M%2 D%3 L%4 R%5 Y%6 O%7 S%8")
        .arg(GeneratorVersion)
        .arg(sizes.members)
        .arg(sizes.discs)
        .arg(sizes.loans)
        .arg(sizes.ledgerRows)
        .arg(sizes.years)
        .arg(sizes.outPercent)
        .arg(seed);
}

template <class Step> void step(Connection& db, const char* name, Step work)
{
    QElapsedTimer timer;
    timer.start();
    Transaction transaction(db);
    work();
    transaction.commit();
    std::printf("  %-24s %7.1f s\n", name, double(timer.elapsed()) / 1000);
    std::fflush(stdout);
}

qint64 count(Connection& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

int number(const QString& option, const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0) {
        std::fprintf(stderr, "%s wants a whole number, not \"%s\"\n", qPrintable(option), qPrintable(value));
        std::exit(2);
    }
    return n;
}

} // namespace

void generateShop(Connection& db, const Sizes& sizes, quint32 seed)
{
    Figures f;
    f.seed = seed;
    const QDate lastDay = sizes.lastDay.isValid() ? sizes.lastDay : QDate::currentDate();
    f.days =
        qint64(std::max(1, sizes.years)) * 365 - 10; // the last returns and receipts fall before the last day
    f.firstDay = lastDay.addDays(-(f.days + 10));
    f.members = std::max(1, sizes.members);
    f.discs = std::max(1, sizes.discs);
    f.loans = std::max(0, sizes.loans);
    const qint64 out = std::min<qint64>(f.discs, f.loans * sizes.outPercent / 100);
    f.openFrom = f.loans - out;
    f.documents = std::max<qint64>(1, (f.loans + 1) / 2);
    f.popular = std::max<qint64>(1, f.discs / 50);
    const qint64 returned = f.openFrom;
    const qint64 balanceTarget = std::max<qint64>(0, sizes.ledgerRows - returned) * 3 / 4;
    f.unpaidEvery = balanceTarget > 0 ? std::max<qint64>(2, returned / balanceTarget) : 1000000007;

    QElapsedTimer total;
    total.start();
    step(db, "indexes dropped", [&] { dropIndexes(db); });
    step(db, "code tables", [&] {
        fillCodeTables(db);
        fillPairs(db, f.discs);
    });
    step(db, "discs", [&] { fillDiscs(db, f); });
    step(db, "members", [&] { fillMembers(db, f); });
    if (f.loans > 0)
        step(db, "loans", [&] { fillLoans(db, f); });
    step(db, "ledger: returns", [&] { fillReturnReceipts(db); });
    step(db, "ledger: balances", [&] { fillBalanceReceipts(db, f); });
    f.balanceRows = count(db, QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FENTMODE = 'B'"));
    f.advances =
        std::max<qint64>(0, sizes.ledgerRows - count(db, QStringLiteral("SELECT COUNT(*) FROM RECDETL")));
    if (f.advances > 0)
        step(db, "ledger: advances", [&] { fillAdvances(db, f); });
    step(db, "indexes", [&] { createIndexes(db); });
    insertDefaultControlRow(db);
    step(db, "discs out, counters", [&] {
        markDiscsOut(db);
        db.execute(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FDOCNO = ?, FRECNO = ?, FCUSTCODE = ?"),
                   {marker(sizes, seed), QString::number(f.documents),
                    QString::number(f.documents + f.balanceRows + f.advances), QString::number(f.members)});
    });
    // A server gathers its planner statistics and marks the pages every session sees whole (which lets an
    // index be read without its table) by itself soon after a load (autovacuum); asked at once here, so a
    // benchmark run right after the generation meets the plans and reads a working shop gets. The embedded
    // database keeps them as the program asks when it closes a shop (Dialect::plannerUpkeepAtClose: the
    // tables it read, each within the same bound): a working shop has them for every table it reads.
    // The shop's owner is no superuser: the server's shared catalogs, which it skips with a warning each,
    // are not the shop's.
    if (db.dialect().backend() == Backend::Postgres) {
        db.execute(QStringLiteral("SET client_min_messages TO ERROR"));
        db.execute(QStringLiteral("VACUUM ANALYZE"));
        db.execute(QStringLiteral("SET client_min_messages TO WARNING"));
    } else {
        db.execute(QStringLiteral("PRAGMA analysis_limit=400"));
        db.execute(QStringLiteral("ANALYZE"));
    }
    std::printf("  %-24s %7.1f s\n", "generated in", double(total.elapsed()) / 1000);
}

namespace
{

BenchUsage::Section shopOptions()
{
    const Sizes sizes;
    return {QStringLiteral("Shop options (a finished shop of the same sizes and seed is used again)"),
            {QStringLiteral("--members N  members (%1)").arg(sizes.members),
             QStringLiteral("--discs N  discs (%1)").arg(sizes.discs),
             QStringLiteral("--loans N  loans, two discs to an issue document (%1)").arg(sizes.loans),
             QStringLiteral("--ledger N  receipt ledger rows (%1)").arg(sizes.ledgerRows),
             QStringLiteral("--years N  years of business (%1)").arg(sizes.years),
             QStringLiteral("--out-percent N  loans still out, in percent (%1)").arg(sizes.outPercent),
             QStringLiteral("--seed N  the generator's seed (1)"),
             QStringLiteral("--file PATH  the embedded shop's file (a file in the temporary folder named by "
                            "the sizes)"),
             QStringLiteral("--postgres  the shop on the PostgreSQL server"),
             QStringLiteral("--server HOST[:PORT]  the server (KZ4_TEST_PG_SERVER)"),
             QStringLiteral("--password P  the server's password (KZ4_TEST_PG_PASSWORD)"),
             QStringLiteral("--fresh  the shop made anew even where a finished one is there"),
             QStringLiteral("--help, -h  this text")}};
}

} // namespace

Options parseArguments(const QStringList& arguments, const Usage& usage, QStringList* rest)
{
    BenchUsage withShop = usage;
    withShop.synopsis +=
        (usage.synopsis.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("[shop options]");
    withShop.answerHelp(arguments, {shopOptions()});
    Options o;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size()) {
                std::fprintf(stderr, "%s wants a value\n", qPrintable(a));
                std::exit(2);
            }
            return arguments[++i];
        };
        if (a == QLatin1String("--members"))
            o.sizes.members = number(a, value());
        else if (a == QLatin1String("--discs"))
            o.sizes.discs = number(a, value());
        else if (a == QLatin1String("--loans"))
            o.sizes.loans = number(a, value());
        else if (a == QLatin1String("--ledger"))
            o.sizes.ledgerRows = number(a, value());
        else if (a == QLatin1String("--years"))
            o.sizes.years = number(a, value());
        else if (a == QLatin1String("--out-percent"))
            o.sizes.outPercent = number(a, value());
        else if (a == QLatin1String("--seed"))
            o.seed = quint32(number(a, value()));
        else if (a == QLatin1String("--file"))
            o.sqliteFile = value();
        else if (a == QLatin1String("--postgres"))
            o.backend = Backend::Postgres;
        else if (a == QLatin1String("--server"))
            o.server = value();
        else if (a == QLatin1String("--password"))
            o.password = value();
        else if (a == QLatin1String("--fresh"))
            o.fresh = true;
        else if (rest)
            *rest << a;
    }
    return o;
}

QString describe(Connection& db)
{
    return QStringLiteral("%1 members, %2 discs (%3 out), %4 loans, %5 ledger rows")
        .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM MASCUST")))
        .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA")))
        .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM MASMEDIA WHERE FTAKEN IS NOT NULL")))
        .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")))
        .arg(count(db, QStringLiteral("SELECT COUNT(*) FROM RECDETL")));
}

namespace
{

bool holdsShop(Connection& db, const QString& wanted)
{
    try {
        return db.scalar(QStringLiteral("SELECT FUNIVNAME FROM CONTROL")).toString() == wanted;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

ConnectionSettings databaseSettings(const Options& o, const QString& name)
{
    if (o.backend == Backend::Sqlite)
        return ConnectionSettings::embedded(
            o.sqliteFile.isEmpty() ? QDir(QDir::tempPath()).filePath(name + QStringLiteral(".db"))
                                   : o.sqliteFile);
    const QString server = o.server.isEmpty() ? qEnvironmentVariable("KZ4_TEST_PG_SERVER") : o.server;
    const QString password = o.password.isEmpty() ? qEnvironmentVariable("KZ4_TEST_PG_PASSWORD") : o.password;
    ConnectionSettings settings = ConnectionSettings::server(server, password);
    settings.databaseName = name;
    return settings;
}

void makeEmpty(const ConnectionSettings& settings)
{
    if (settings.backend == Backend::Sqlite) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(settings.sqliteFile + suffix);
        return;
    }
    ConnectionSettings admin = settings;
    admin.databaseName = QStringLiteral("postgres");
    RawSession session(admin);
    // The clients' sessions of the old shop are ended first (a run cut short may have left some); an
    // autovacuum worker on it the server ends by itself as the database is dropped. Dropping it WITH
    // (FORCE) would end that worker too, with the rights of a login that may not, and fail ("must be a
    // member of the role whose process is being terminated").
    session.exec(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                                "WHERE datname = ? AND backend_type = 'client backend'"),
                 {settings.databaseName});
    session.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(settings.databaseName));
    session.exec(QStringLiteral("CREATE DATABASE %1").arg(settings.databaseName));
}

std::unique_ptr<Connection> openEmptyShop(const Options& options, const QString& name)
{
    const ConnectionSettings settings = databaseSettings(options, name);
    makeEmpty(settings);
    auto db = Connection::open(settings);
    buildSchema(*db);
    insertDefaultControlRow(*db);
    return db;
}

std::unique_ptr<Connection> openShop(const Options& o)
{
    const QString wanted = marker(o.sizes, o.seed);
    // A name made of our own digits only, safe as an identifier and a file name.
    const QString name = QStringLiteral("kz4shop_g%1_m%2_d%3_l%4_r%5_y%6_o%7_s%8")
                             .arg(GeneratorVersion)
                             .arg(o.sizes.members)
                             .arg(o.sizes.discs)
                             .arg(o.sizes.loans)
                             .arg(o.sizes.ledgerRows)
                             .arg(o.sizes.years)
                             .arg(o.sizes.outPercent)
                             .arg(o.seed);
    const ConnectionSettings settings = databaseSettings(o, name);
    const QString where = o.backend == Backend::Sqlite
                              ? settings.sqliteFile
                              : QStringLiteral("database %1 on %2").arg(name, settings.host);
    if (!o.fresh && (o.backend != Backend::Sqlite || QFile::exists(settings.sqliteFile))) {
        try {
            auto db = Connection::open(settings);
            if (holdsShop(*db, wanted)) {
                buildSchema(*db); // indexes added since the shop was made, as a program start adds them
                std::printf("shop reused: %s\n", qPrintable(where));
                return db;
            }
        } catch (const DbError&) {
            // no such database yet
        }
    }
    makeEmpty(settings);
    std::printf("shop generated: %s\n", qPrintable(where));
    auto db = Connection::open(settings);
    buildSchema(*db);
    generateShop(*db, o.sizes, o.seed);
    return db;
}

} // namespace ShopGenerator
