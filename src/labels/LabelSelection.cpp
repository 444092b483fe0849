/*
 * Reads codes and texts for labels through one shared routine. Each public selection supplies a
 * condition and its bound values; read() puts the condition and the sort key into the statement,
 * runs it and trims the rows into items. The number and order of the values must match the
 * placeholders in the condition. Nothing is kept between calls.
 */
#include "LabelSelection.h"

#include "Connection.h"
#include "ReportDates.h"
#include "media/ImportedDiscs.h"

namespace LabelSelection
{

namespace
{

const QString Discs = QStringLiteral("SELECT FMEDIACODE, FMEDIANAME FROM MASMEDIA WHERE %1 ORDER BY %2");
const QString Members = QStringLiteral("SELECT FCUSTCODE, FCUSTNAME FROM MASCUST WHERE %1 ORDER BY %2");

QList<Item> read(Connection& db, const QString& statement, const QString& codeColumn,
                 const QString& nameColumn, const QString& condition, const QVariantList& params)
{
    const Dialect& dialect = db.dialect();
    // Both markers are filled in one pass, so a percent sign with a digit inside the condition
    // would not be taken for a marker. The values themselves are bound, not put into the text.
    Recordset rows = db.query(statement.arg(condition, dialect.textOrderKey(codeColumn)), params);
    QList<Item> items;
    items.reserve(rows.recordCount());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // A row without a code has nothing to print.
        const QString code = rows.text(codeColumn).trimmed();
        if (!code.isEmpty())
            items << Item{code, rows.text(nameColumn).trimmed()};
    }
    return items;
}

// The callers compare with >= and <, so the second value is an exclusive end: for 3 to 5 March to
// take in all of the 5th, it has to be the start of the 6th.
QVariantList dayBounds(const QDate& from, const QDate& to)
{
    return ReportDates{QString(), QString(), from, to}.bounds();
}

} // namespace

QList<Item> discsByCode(Connection& db, const QString& fromCode, const QString& toCode)
{
    return read(db, Discs, QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIANAME"),
                db.dialect().textBetween(QStringLiteral("FMEDIACODE")), {fromCode, toCode});
}

QList<Item> discsPurchased(Connection& db, const QDate& from, const QDate& to)
{
    return read(db, Discs, QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIANAME"),
                QStringLiteral("FDOP >= ? AND FDOP < ? AND FMEDIACODE IS NOT NULL"), dayBounds(from, to));
}

QList<Item> discsOfCategory(Connection& db, const QString& category)
{
    return read(db, Discs, QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIANAME"),
                QStringLiteral("FMEDIATYPE = ? AND FMEDIACODE IS NOT NULL"), {category});
}

QList<Item> discsOfLastImport(Connection& db)
{
    // The import condition brings no values of its own, hence the empty list. It stands directly
    // before AND, so it must hold together as one term.
    return read(db, Discs, QStringLiteral("FMEDIACODE"), QStringLiteral("FMEDIANAME"),
                ImportedDiscs::ofLastImport(db.dialect()) + QStringLiteral(" AND FMEDIACODE IS NOT NULL"),
                {});
}

QList<Item> membersByCode(Connection& db, const QString& fromCode, const QString& toCode)
{
    return read(db, Members, QStringLiteral("FCUSTCODE"), QStringLiteral("FCUSTNAME"),
                db.dialect().textBetween(QStringLiteral("FCUSTCODE")), {fromCode, toCode});
}

QList<Item> membersRegistered(Connection& db, const QDate& from, const QDate& to)
{
    return read(db, Members, QStringLiteral("FCUSTCODE"), QStringLiteral("FCUSTNAME"),
                QStringLiteral("FDOM >= ? AND FDOM < ? AND FCUSTCODE IS NOT NULL"), dayBounds(from, to));
}

QString shopName(Connection& db)
{
    // A null or absent name turns into an empty text.
    return db.scalar(QStringLiteral("SELECT FUNIVNAME FROM CONTROL")).toString().trimmed();
}

} // namespace LabelSelection
