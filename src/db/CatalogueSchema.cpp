/*
 * Builds the SQL text for the catalogue's views and runs none of it. The definitions come from
 * views(), which createViews turns into statements through the dialect, while dropViews and
 * grantReading work from viewNames() alone. The two lists must therefore name the same views: one
 * missing from viewNames() would be neither dropped before it is remade nor opened to the login.
 */
#include "CatalogueSchema.h"

#include "StoredValues.h"

namespace CatalogueSchema
{

// Begins with a blank so that it can follow a select list directly. The member and language joins
// give the issue view no column; they are there to leave out rows whose member or language is
// missing.
QString issuedRows()
{
    return QStringLiteral(" FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
                          "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
                          "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE");
}

QList<View> views(const Dialect& dialect)
{
    // The same condition goes into FIN and FKEPT, so a disc that is out has FKEPT "F" even when a
    // ready reservation names it. The EXISTS test refers to the outer MASMEDIA row and, unlike a
    // join, cannot list a disc twice.
    const QString in = StoredValues::discInShop(QStringLiteral("FTAKEN"));
    // Set aside at its return for the first reservation of its title, ready ("R") until collected.
    const QString kept = QStringLiteral("EXISTS (SELECT 1 FROM RESERVE WHERE RESERVE.FMEDIACODE = "
                                        "MASMEDIA.FMEDIACODE AND RESERVE.FSTATUS = 'R')");
    // The waiting view has no row for a title nobody waits for, so a reader has to take a missing
    // row as 0.
    return {
        {QLatin1String(DiscView), false,
         QStringLiteral(
             "SELECT FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, FMOVIETYPE, FACTOR, FLOCATION, "
             "FDOP, FSUSPEND, CASE WHEN ") +
             in + QStringLiteral(" THEN 'T' ELSE 'F' END AS FIN, CASE WHEN ") + in + QStringLiteral(" AND ") +
             kept + QStringLiteral(" THEN 'T' ELSE 'F' END AS FKEPT, ") +
             dialect.rowNumber(QStringLiteral("MASMEDIA")) + QStringLiteral(" AS FROWNO FROM MASMEDIA")},
        {QLatin1String(LanguageView), false, QStringLiteral("SELECT FLANGCODE, FLANGDESC FROM MASLANG")},
        {QLatin1String(CategoryView), false, QStringLiteral("SELECT FCATCODE, FCATDESC FROM MASCAT")},
        {QLatin1String(MovieTypeView), false, QStringLiteral("SELECT FMOVIETYPE, FTYPEDESC FROM MOVIETYPE")},
        // Still waiting ("W"), as the reservations' rules say: a member whose reservation is ready ("R")
        // has his copy kept for him, and waits no more.
        {QLatin1String(WaitingView), true,
         QStringLiteral("SELECT FMEDIATYPE, FMEDIANAME, COUNT(*) AS FWAITING FROM RESERVE "
                        "WHERE FSTATUS = 'W' GROUP BY FMEDIATYPE, FMEDIANAME")},
        {QLatin1String(IssueView), true,
         QStringLiteral(
             "SELECT MASMEDIA.FMEDIANAME, MASMEDIA.FMEDIATYPE, MASMEDIA.FMEDIACODE, CIRCULATE.FDOI") +
             issuedRows()},
    };
}

QStringList viewNames()
{
    return {QLatin1String(DiscView),      QLatin1String(LanguageView), QLatin1String(CategoryView),
            QLatin1String(MovieTypeView), QLatin1String(WaitingView),  QLatin1String(IssueView)};
}

QStringList dropViews()
{
    // IF EXISTS lets the same statements run on a new database. No view here reads another, so the
    // order of dropping is free.
    QStringList statements;
    for (const QString& name : viewNames())
        statements << QStringLiteral("DROP VIEW IF EXISTS %1").arg(name);
    return statements;
}

QStringList createViews(const Dialect& dialect)
{
    QStringList statements;
    for (const View& view : views(dialect))
        statements << dialect.createView(view.name, view.select, view.barrier);
    return statements;
}

QString grantReading(const Dialect& dialect)
{
    // On the server a dropped view takes its rights with it, so this has to run again after the
    // views are remade.
    return dialect.grantReadOnly(QLatin1String(Login), viewNames());
}

const Dialect::PartsIndex& DiscNameParts()
{
    static const Dialect::PartsIndex index{QStringLiteral("IX_MASMEDIA_FMEDIANAME_PARTS"),
                                           QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIANAME")};
    return index;
}

} // namespace CatalogueSchema
