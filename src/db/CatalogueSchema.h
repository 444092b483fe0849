#pragma once

#include "Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the shop's catalogue on the web reads: views of the titles, copies, locations and counts and
// nothing else, made by the schema builder (so that they follow every upgrade) and read by the catalogue's
// statements on both databases. On the server the catalogue signs in with a login of its own that may read
// these views only (discovane-shop-server --catalogue-login makes it): no member, no loan's member, no
// receipt, no password, no setting.
//
// A view that leaves rows out or groups them is a barrier (Dialect::createView): a condition of the reader's
// is judged only on the rows it gives. The discs and the code tables leave nothing out, so that the search
// by a part of a title reaches the index made for it through them.
namespace CatalogueSchema
{

// The login the server's catalogue signs in with.
inline constexpr const char* Login = "CATALOGUE";

// Every disc: code, name, category (FMEDIATYPE), language, movie type, actors, location, purchase date,
// the suspension flag as stored, whether it is in the shop (FIN "T") or out ("F"), whether it is in the
// shop set aside for a reservation ready to collect (FKEPT "T", else "F") and the number the embedded
// database keeps its row by (FROWNO, Dialect::rowNumber). Not who holds it, nor whom it is kept for.
inline constexpr const char* DiscView = "WEBDISCV";
// The code tables' codes and descriptions.
inline constexpr const char* LanguageView = "WEBLANGV";
inline constexpr const char* CategoryView = "WEBCATV";
inline constexpr const char* MovieTypeView = "WEBTYPEV";
// The members still waiting for a copy of each title (their reservations waiting, not those ready, whose
// copy is kept for them), counted: FMEDIATYPE, FMEDIANAME, FWAITING.
inline constexpr const char* WaitingView = "WEBWAITV";
// The issues the owner's charts count, each its disc's name, category and code and its date (FDOI); not
// its member.
inline constexpr const char* IssueView = "WEBISSUEV";

struct View {
    QString name;
    bool barrier = false;
    QString select;
};
// The views in the order they are made, and their names.
QList<View> views(const Dialect& dialect);
QStringList viewNames();

// The statements the builder runs: the views made anew (each dropped first, so a column they read may be
// redefined before), and the login's rights on them.
QStringList dropViews();
QStringList createViews(const Dialect& dialect);
// The rights of the catalogue's login on the views, where the database has logins and the login exists.
QString grantReading(const Dialect& dialect);

// The index of the parts of the disc names, for the search by a part of a title.
const Dialect::PartsIndex& DiscNameParts();

// The rows the owner's charts count as issues: an issue row whose disc, member and disc language exist
// (" FROM CIRCULATE JOIN MASMEDIA ... JOIN MASCUST ... JOIN MASLANG ...").
QString issuedRows();

} // namespace CatalogueSchema
