#include "SchemaList.h"

#include "StoredValues.h"

#include <QRegularExpression>

#include <stdexcept>

namespace
{

// Definitions joined by a comma and a blank; the comma of "DECIMAL(10,2)" stays inside its definition.
QStringList columns(const char* list)
{
    static const QRegularExpression separator(QStringLiteral(",\\s+"));
    return QString::fromLatin1(list).split(separator, Qt::SkipEmptyParts);
}

} // namespace

const QList<SchemaEntry>& SchemaList()
{
    static const QList<SchemaEntry> list{
        {QStringLiteral("CONTROL"),
         columns(
             "FUNIVNAME VARCHAR(100), FUNIVADD1 VARCHAR(50), FUNIVADD2 VARCHAR(50), FUNIVADD3 VARCHAR(50), "
             "FUNIVADD4 VARCHAR(50), FPHONE VARCHAR(50), FFAX VARCHAR(50), FEMAIL VARCHAR(50), "
             "FSIGNAUTH VARCHAR(100), FFONTSIZE VARCHAR(2), FTDCOL VARCHAR(20), FTOCOL VARCHAR(20), "
             "FSCOL VARCHAR(20), FFONT VARCHAR(30), FFONTCOL VARCHAR(20), FLBFONTCOL VARCHAR(30), "
             "FYEAR VARCHAR(4), FVERSION VARCHAR(20), FDVDCODE VARCHAR(10), FVCDCODE VARCHAR(10), "
             "FRECNO VARCHAR(10), FDOCNO VARCHAR(10), FSMSACTIVE VARCHAR(1), FSMSINTRO VARCHAR(1), "
             "FSMSRECALL VARCHAR(1), FSMSRECHD VARCHAR(1), FSMSSENDER VARCHAR(10), FSMSMOBILENO VARCHAR(10), "
             "FSMSUSER VARCHAR(20), FSMSPASSWD VARCHAR(20), FRESLIMIT DECIMAL(4), FRESDAYS DECIMAL(4)")},
        // FPASSWD holds a salted hash, hence wider than the encoded password.
        {QStringLiteral("MASUSER"),
         columns(
             "FUSERNAME VARCHAR(50), FPASSWD VARCHAR(200), FPERMISSION VARCHAR(500), FSECTION VARCHAR(20), "
             "FDELETED VARCHAR(1)")},
        {QStringLiteral("AUTOCORRECT"),
         columns("FREPLACE VARCHAR(100), FWITH VARCHAR(100), FDELETE VARCHAR(1)")},
        {QStringLiteral("DAYWORD"), columns("FDAY VARCHAR(3), FDAYWORD VARCHAR(100)")},
        {QStringLiteral("MASEMP"),
         columns("FEMPCODE VARCHAR(4), FEMPNAME VARCHAR(100), FDESGCODE VARCHAR(10), FDELETED VARCHAR(1)")},
        {QStringLiteral("MOVIETYPE"),
         columns("FMOVIETYPE VARCHAR(4), FTYPEDESC VARCHAR(100), FDELETED VARCHAR(1)")},
        {QStringLiteral("MASLANG"),
         columns(
             "FLANGCODE VARCHAR(4), FLANGDESC VARCHAR(100), FPREFIX VARCHAR(2), FDVDCODE VARCHAR(10), "
             "FVCDCODE VARCHAR(10), FRENTDVD DECIMAL(10,2), FRENTVCD DECIMAL(10,2), FDELETED VARCHAR(1)")},
        {QStringLiteral("MASHOLIDAY"), columns("FDATE DATETIME")},
        {QStringLiteral("MASMEDIA"),
         columns(
             "FMEDIACODE VARCHAR(10), FMEDIANAME VARCHAR(100), FMEDIATYPE VARCHAR(4), FLANGCODE VARCHAR(4), "
             "FDOP DATETIME, FACTOR VARCHAR(100), FMOVIETYPE VARCHAR(4), FLOCATION VARCHAR(10), "
             "FUSERNAME VARCHAR(50), FID VARCHAR(6), FSUSPEND VARCHAR(1), FREMARKS VARCHAR(100), "
             "FISSUED VARCHAR(10), FTAKEN VARCHAR(10), FPRICE DECIMAL(10,2), FDELETED VARCHAR(1)")},
        {QStringLiteral("MAINMEDIA"), {}},
        {QStringLiteral("MASCUST"),
         columns("FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FADDR1 VARCHAR(50), FADDR2 VARCHAR(50), "
                 "FADDR3 VARCHAR(50), FADDR4 VARCHAR(50), FADDR5 VARCHAR(50), FMEMTYPE VARCHAR(10), "
                 "FPHONER VARCHAR(50), FPHONEO VARCHAR(50), FMOBILE VARCHAR(50), FDOM DATETIME, "
                 "FDEPOSIT DECIMAL(12,2), FPARENTCODE VARCHAR(6), FREFBY VARCHAR(100), FDAYS VARCHAR(2), "
                 "FCDS VARCHAR(2), FSUSPEND VARCHAR(1), FREMARKS VARCHAR(100), FREFNAME VARCHAR(100), "
                 "FREFADDR1 VARCHAR(100), FREFADDR2 VARCHAR(100), FREFADDR3 VARCHAR(100), FREFADDR4 "
                 "VARCHAR(100), "
                 "FREFPHONER VARCHAR(50), FREFPHONEO VARCHAR(50), FREFMOBILE VARCHAR(50), FDATE DATE, "
                 "FUSERNAME VARCHAR(50), FDELETED VARCHAR(1), FCANCEL VARCHAR(2), FCANREM VARCHAR(200), "
                 "FCANDATE DATETIME, FCANUSER VARCHAR(50), FEMAIL VARCHAR(50), FPROFCODE VARCHAR(4), "
                 "FREFEMAIL VARCHAR(50)")},
        {QStringLiteral("MASPREFIX"),
         columns("FPREFIX VARCHAR(2), FCATPREFIX VARCHAR(2), FLASTNO DECIMAL(12,2), FCATCODE VARCHAR(4), "
                 "FDELETED VARCHAR(1)")},
        {QStringLiteral("CIRCULATE"),
         columns(
             "FCUSTCODE VARCHAR(10), FMEDIATYPE VARCHAR(10), FMEDIACODE VARCHAR(10), FDOI DATETIME, "
             "FDOR DATETIME, FDAYS DECIMAL(4), FRENT DECIMAL(12,2), FFINE DECIMAL(12,2), "
             "FMISCFINE DECIMAL(12,2), FPAID DECIMAL(12,2), FIGNOREBAL VARCHAR(1), FADJUSTAMT DECIMAL(12,2), "
             "FREMARKS VARCHAR(100), FDELETED VARCHAR(1), FDOCNO VARCHAR(10), FEMPCODE VARCHAR(4), "
             "FUSERISS VARCHAR(20), FUSERREC VARCHAR(20), FRATING DECIMAL(12,2)")},
        {QStringLiteral("RECDETL"),
         columns("FRECNO VARCHAR(8), FCUSTCODE VARCHAR(6), FMEDIATYPE VARCHAR(1), FMEDIACODE VARCHAR(10), "
                 "FRECDATE DATETIME, FAMOUNT DECIMAL(12,2), FDISCOUNT DECIMAL(12,2), FPAID DECIMAL(12,2), "
                 "FBALANCE DECIMAL(12,2), FDOCNO VARCHAR(8), FENTMODE VARCHAR(1), FPAYABLE DECIMAL(12,2), "
                 "FUSERNAME VARCHAR(20)")},
        {QStringLiteral("MASCAT"),
         columns("FCATCODE VARCHAR(4), FCATDESC VARCHAR(100), FORDER DECIMAL(12,2), FDELETED VARCHAR(1), "
                 "FPREFIX VARCHAR(2)")},
        {QStringLiteral("RENTDET"),
         columns("FCATCODE VARCHAR(4), FLANGCODE VARCHAR(4), FRENT DECIMAL(12,2), FDELETED VARCHAR(1)")},
        {QStringLiteral("MEMTYPE"),
         columns("FCATCODE VARCHAR(4), FCUSTCODE VARCHAR(8), FDELETED VARCHAR(1)")},
        {QStringLiteral("TMPSENDSMS"),
         columns("FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FNAME VARCHAR(20), FTAG VARCHAR(30), "
                 "FMOBILENO VARCHAR(10), FMESSAGE VARCHAR(500)")},
        {QStringLiteral("SMSLOG"),
         columns("FCUSTCODE VARCHAR(6), FCUSTNAME VARCHAR(100), FMOBILENO VARCHAR(20), FSMSTYPE VARCHAR(4), "
                 "FDATE DATETIME, FTIME VARCHAR(10), FUSERNAME VARCHAR(20), FMESSAGE VARCHAR(500), "
                 "FSTATUS VARCHAR(100), FDELETED VARCHAR(1)")},
        {QStringLiteral("MASPROF"),
         columns("FPROFCODE VARCHAR(4), FPROFDESC VARCHAR(100), FORDER DECIMAL(12,2), FDELETED VARCHAR(1), "
                 "FPREFIX VARCHAR(2)")},
        // Title reservations, one row each, never deleted: the number (the queue's order), the day and the
        // member; the title (name and category, as the discs carry them) and the one disc asked for, if
        // any; the state (see circulation/reservations) with the disc set aside, the day it was set aside,
        // the day to collect it by and the day it ended; the reason of a cancellation; the users.
        {QStringLiteral("RESERVE"),
         columns("FRESNO DECIMAL(10), FRESDATE DATETIME, FCUSTCODE VARCHAR(6), FMEDIATYPE VARCHAR(4), "
                 "FMEDIANAME VARCHAR(100), FREQCODE VARCHAR(10), FSTATUS VARCHAR(1), FMEDIACODE VARCHAR(10), "
                 "FREADYDATE DATETIME, FDUEDATE DATETIME, FENDDATE DATETIME, FREMARKS VARCHAR(100), "
                 "FUSERNAME VARCHAR(20), FENDUSER VARCHAR(20)")},
        // Wrong passwords at the sign-in, one row each: the user name as chosen (a name without a user
        // too), the moment and the counter it was typed at; FCLEARED is set on the user's rows once the
        // user signs in, so those without it are the wrong passwords in a row since the last sign-in.
        {QStringLiteral("SIGNINFAIL"),
         columns("FUSERNAME VARCHAR(50), FFAILTIME DATETIME, FCOUNTER VARCHAR(64), FCLEARED VARCHAR(1)")},
    };
    return list;
}

const QList<SchemaEntry>& PrerequisiteColumns()
{
    static const QList<SchemaEntry> list{
        {QStringLiteral("CONTROL"), columns("FCUSTCODE VARCHAR(10)")},
        {QStringLiteral("MASCUST"), columns("FPRINTADD VARCHAR(4)")},
        // FQUEUEOWNER marks the queued messages of one running program, FQUEUENO their order, FLOGGED
        // those logged in SMSLOG (see books/SmsQueue.h).
        {QStringLiteral("TMPSENDSMS"),
         columns(
             "FSMSUSER VARCHAR(20), FSMSPASSWD VARCHAR(20), FQUEUEOWNER VARCHAR(40), FQUEUENO DECIMAL(10), "
             "FLOGGED VARCHAR(1)")},
    };
    return list;
}

ColumnDef SchemaColumn(const QString& table, const QString& column)
{
    for (const QList<SchemaEntry>* list : {&SchemaList(), &PrerequisiteColumns()}) {
        for (const SchemaEntry& entry : *list) {
            if (entry.table.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            for (const QString& definition : entry.definitions) {
                const ColumnDef def = ColumnDef::parse(definition);
                if (def.name.compare(column, Qt::CaseInsensitive) == 0)
                    return def;
            }
        }
    }
    throw std::logic_error("no such column in the schema: " + table.toStdString() + "." +
                           column.toStdString());
}

QList<ColumnDef> SchemaColumns(const QString& table, const QStringList& columns)
{
    QList<ColumnDef> defs;
    for (const QString& column : columns)
        defs << SchemaColumn(table, column);
    return defs;
}

const QList<SchemaIndex>& SearchIndexes()
{
    static const QList<SchemaIndex> list{
        {QStringLiteral("IX_MASCUST_FCUSTCODE"), QStringLiteral("MASCUST"), {QStringLiteral("FCUSTCODE")}},
        {QStringLiteral("IX_MEMTYPE_FCUSTCODE"), QStringLiteral("MEMTYPE"), {QStringLiteral("FCUSTCODE")}},
        {QStringLiteral("IX_CIRCULATE_FCUSTCODE"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FCUSTCODE")}},
        {QStringLiteral("IX_CIRCULATE_FCUSTCODE_FDOR"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOR")}},
        {QStringLiteral("IX_CIRCULATE_FMEDIACODE"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FMEDIACODE")}},
        {QStringLiteral("IX_CIRCULATE_FDOCNO"), QStringLiteral("CIRCULATE"), {QStringLiteral("FDOCNO")}},
        {QStringLiteral("IX_CIRCULATE_FDOI"), QStringLiteral("CIRCULATE"), {QStringLiteral("FDOI")}},
        {QStringLiteral("IX_CIRCULATE_FDOR"), QStringLiteral("CIRCULATE"), {QStringLiteral("FDOR")}},
        // The discs a member holds: the open loans only, a small index that stays in memory, so counting
        // them for every member a search lists costs a short seek each. FDOR (null in every entry) is there
        // so that the embedded database prefers it to IX_CIRCULATE_FCUSTCODE_FDOR for the same condition.
        {QStringLiteral("IX_CIRCULATE_OPEN_FCUSTCODE"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOR")},
         QStringLiteral("FDOR IS NULL")},
        {QStringLiteral("IX_RECDETL_FCUSTCODE"), QStringLiteral("RECDETL"), {QStringLiteral("FCUSTCODE")}},
        {QStringLiteral("IX_RECDETL_FMEDIACODE"), QStringLiteral("RECDETL"), {QStringLiteral("FMEDIACODE")}},
        {QStringLiteral("IX_RECDETL_FRECNO"), QStringLiteral("RECDETL"), {QStringLiteral("FRECNO")}},
        {QStringLiteral("IX_RECDETL_FDOCNO"), QStringLiteral("RECDETL"), {QStringLiteral("FDOCNO")}},
        {QStringLiteral("IX_RECDETL_FRECDATE"), QStringLiteral("RECDETL"), {QStringLiteral("FRECDATE")}},
        {QStringLiteral("IX_MASMEDIA_FTAKEN"), QStringLiteral("MASMEDIA"), {QStringLiteral("FTAKEN")}},
        // A member's open items: the ledger rows of one charged disc, grouped as the open balance groups
        // them, with the amounts the balance takes (read from the index alone, also by the scan for the
        // members with an open item).
        {QStringLiteral("IX_RECDETL_ITEM_AMOUNTS"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOCNO"), QStringLiteral("FMEDIATYPE"),
          QStringLiteral("FMEDIACODE"), QStringLiteral("FAMOUNT"), QStringLiteral("FPAID"),
          QStringLiteral("FDISCOUNT")}},
        // The rows that leave part of their charge unpaid: the few the search for members with an open
        // item starts from.
        {QStringLiteral("IX_RECDETL_UNPAID"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOCNO"), QStringLiteral("FMEDIATYPE"),
          QStringLiteral("FMEDIACODE"), QStringLiteral("FAMOUNT"), QStringLiteral("FPAID"),
          QStringLiteral("FDISCOUNT")},
         QStringLiteral("FAMOUNT > COALESCE(FPAID, 0) + COALESCE(FDISCOUNT, 0)")},
        // The charges that may still be open, by the rounding rule of the open balance: the rows whose
        // charge to the paisa exceeds what they paid and discounted, or that pay or discount less than
        // nothing. Every item with an open balance has such a row, so the balance list starts from these
        // few instead of the whole ledger (read from the index alone: the amounts of the condition too).
        {QStringLiteral("IX_RECDETL_OPENCHARGE"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FDOCNO"), QStringLiteral("FMEDIACODE"),
          QStringLiteral("FAMOUNT"), QStringLiteral("FPAID"), QStringLiteral("FDISCOUNT")},
         openChargeCondition()},
        // A member's name by code, read from the index alone where a report names every ledger row it
        // lists.
        {QStringLiteral("IX_MASCUST_FCUSTCODE_FCUSTNAME"),
         QStringLiteral("MASCUST"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FCUSTNAME")}},
        // The media register's browse list, read from the index alone in its order.
        {QStringLiteral("IX_MASMEDIA_FMEDIATYPE_FMEDIACODE"),
         QStringLiteral("MASMEDIA"),
         {QStringLiteral("FMEDIATYPE"), QStringLiteral("FMEDIACODE")}},
        // The media search: a disc's open issue row; its issue count and ratings (read from the index
        // alone); the result in name order (with the actors and location, so that a pattern on them is
        // tested on the index and only the discs it keeps are read), also within a category and language;
        // the latest purchases (each in the order and null placement the search asks for).
        {QStringLiteral("IX_CIRCULATE_FMEDIACODE_FDOR"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FMEDIACODE"), QStringLiteral("FDOR")}},
        {QStringLiteral("IX_CIRCULATE_FMEDIACODE_FRATING"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIATYPE"), QStringLiteral("FRATING")}},
        {QStringLiteral("IX_MASMEDIA_FMEDIANAME_TEXTS"),
         QStringLiteral("MASMEDIA"),
         {QStringLiteral("FMEDIANAME NULLS FIRST"), QStringLiteral("FMEDIACODE"), QStringLiteral("FACTOR"),
          QStringLiteral("FLOCATION")}},
        {QStringLiteral("IX_MASMEDIA_FMEDIATYPE_FLANGCODE_FMEDIANAME"),
         QStringLiteral("MASMEDIA"),
         {QStringLiteral("FMEDIATYPE"), QStringLiteral("FLANGCODE"), QStringLiteral("FMEDIANAME NULLS FIRST"),
          QStringLiteral("FMEDIACODE")}},
        // A member's ledger and advances in receipt order; the earliest advance and the advance rows.
        {QStringLiteral("IX_RECDETL_FCUSTCODE_FRECDATE"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FRECDATE"), QStringLiteral("FRECNO")}},
        // A member's rows of one entry mode: his charges ("D", FEEBALV) and his earliest advance. Without
        // it SQLite reads a member's charges through the entry-mode index, every "D" row of the shop.
        {QStringLiteral("IX_RECDETL_FCUSTCODE_FENTMODE_FRECDATE"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FENTMODE"), QStringLiteral("FRECDATE")}},
        // The member ledger report: every row of a member in the report's order, with all it prints and
        // sums, read from the index alone; the issue date of a row's loan by its document, likewise.
        {QStringLiteral("IX_RECDETL_LEDGER"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FRECDATE"), QStringLiteral("FRECNO"),
          QStringLiteral("FMEDIACODE"), QStringLiteral("FENTMODE"), QStringLiteral("FAMOUNT"),
          QStringLiteral("FPAID"), QStringLiteral("FDOCNO")}},
        {QStringLiteral("IX_CIRCULATE_FDOCNO_ISSUE"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FDOCNO"), QStringLiteral("FCUSTCODE"), QStringLiteral("FMEDIACODE"),
          QStringLiteral("FDOI")}},
        {QStringLiteral("IX_RECDETL_FENTMODE_FRECDATE"),
         QStringLiteral("RECDETL"),
         {QStringLiteral("FENTMODE"), QStringLiteral("FRECDATE")}},
        {QStringLiteral("IX_MASMEDIA_FDOP_DESC"),
         QStringLiteral("MASMEDIA"),
         {QStringLiteral("FDOP DESC NULLS LAST"), QStringLiteral("FMEDIACODE DESC")}},
        // The discs bought in a date range (the web export).
        {QStringLiteral("IX_MASMEDIA_FDOP"), QStringLiteral("MASMEDIA"), {QStringLiteral("FDOP")}},
        // One delivery man's issues in a date range.
        {QStringLiteral("IX_CIRCULATE_FEMPCODE_FDOI"),
         QStringLiteral("CIRCULATE"),
         {QStringLiteral("FEMPCODE"), QStringLiteral("FDOI")}},
        // Reservations: by number; a title's queue (the waiting ones in their order); a member's; the one
        // a disc is set aside for; the ready ones by the day to collect by (the expiry); the ended ones by
        // their day (the report's range).
        {QStringLiteral("IX_RESERVE_FRESNO"), QStringLiteral("RESERVE"), {QStringLiteral("FRESNO")}},
        {QStringLiteral("IX_RESERVE_WAITING"),
         QStringLiteral("RESERVE"),
         {QStringLiteral("FMEDIATYPE"), QStringLiteral("FMEDIANAME"), QStringLiteral("FRESNO")},
         QStringLiteral("FSTATUS = 'W'")},
        {QStringLiteral("IX_RESERVE_FCUSTCODE"),
         QStringLiteral("RESERVE"),
         {QStringLiteral("FCUSTCODE"), QStringLiteral("FSTATUS")}},
        {QStringLiteral("IX_RESERVE_FMEDIACODE"),
         QStringLiteral("RESERVE"),
         {QStringLiteral("FMEDIACODE"), QStringLiteral("FSTATUS")}},
        {QStringLiteral("IX_RESERVE_FSTATUS_FDUEDATE"),
         QStringLiteral("RESERVE"),
         {QStringLiteral("FSTATUS"), QStringLiteral("FDUEDATE")}},
        {QStringLiteral("IX_RESERVE_FENDDATE"), QStringLiteral("RESERVE"), {QStringLiteral("FENDDATE")}},
        // A user's wrong passwords, the latest first (the run since the last sign-in and the owner's list).
        {QStringLiteral("IX_SIGNINFAIL_FUSERNAME_FFAILTIME"),
         QStringLiteral("SIGNINFAIL"),
         {QStringLiteral("FUSERNAME"), QStringLiteral("FFAILTIME")}},
    };
    return list;
}

const QStringList& RetiredIndexes()
{
    static const QStringList list{
        QStringLiteral("IX_MASMEDIA_FMEDIANAME"), // now IX_MASMEDIA_FMEDIANAME_TEXTS
        QStringLiteral("IX_RECDETL_ITEM"),        // now IX_RECDETL_ITEM_AMOUNTS, with FPAID and FDISCOUNT
    };
    return list;
}

QString openChargeCondition()
{
    return StoredValues::moneyToPaisa(QStringLiteral("COALESCE(FAMOUNT, 0)")) +
           QStringLiteral(" > COALESCE(FPAID, 0) + COALESCE(FDISCOUNT, 0) "
                          "OR COALESCE(FPAID, 0) < 0 OR COALESCE(FDISCOUNT, 0) < 0");
}

const SchemaIndex& UniqueMediaCodeIndex()
{
    static const SchemaIndex index{
        QStringLiteral("UX_MASMEDIA_FMEDIACODE"), QStringLiteral("MASMEDIA"), {QStringLiteral("FMEDIACODE")}};
    return index;
}

const SchemaIndex& PlainMediaCodeIndex()
{
    static const SchemaIndex index{
        QStringLiteral("IX_MASMEDIA_FMEDIACODE"), QStringLiteral("MASMEDIA"), {QStringLiteral("FMEDIACODE")}};
    return index;
}

QString feeBalanceViewDefinition()
{
    return QStringLiteral("CREATE VIEW %1 AS SELECT FCUSTCODE, FAMOUNT FROM RECDETL WHERE FENTMODE = 'D'")
        .arg(QLatin1String(FeeBalanceView));
}
