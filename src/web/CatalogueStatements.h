#pragma once

#include "CatalogueReader.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Dialect;
class Recordset;

// The catalogue's statements, one text for both databases (the differences in the Dialect), reading the
// views of CatalogueSchema only. A title is the discs of one name and category (compared as the columns
// compare) that the catalogue lists: those with a name and a category that are not suspended. Its copies
// in and out are its discs in the shop and out of it; its type, language and actors are the least of its
// discs' (one title's discs hardly ever differ in them); its key is its lowest disc code, and any of its
// disc codes finds it.
namespace CatalogueStatements
{

struct Statement {
    QString sql;
    QVariantList values;
};

// Each gives title rows (readTitle) in its order.
Statement search(const Dialect& dialect, const CatalogueSearch& search);
// Titles with a copy bought from `days` days before `today` (today the last of them), newest first.
Statement newOnShelf(const Dialect& dialect, const QDate& today, int days, int limit);
// The titles issued most in the `days` days up to `today`, counted and ordered as the owner's charts
// count them (most first, then by the lowest disc code of the issues).
Statement mostAskedFor(const Dialect& dialect, const QDate& today, int days, int limit);
// Every title listed, in a search's order: FMEDIANAME and FMEDIATYPE as a search's page gives them, and
// FFOLDED, the distinct spellings of its discs' names folded as a part of the title is matched, one a line.
QString listedTitles(const Dialect& dialect);
// A row of one value, FMARK, the same while the discs listed and their names and categories are, which a
// change of them changes (a count and a sum of hashes); empty where the database cannot hash a text.
QString listedTitlesMark(const Dialect& dialect);
// A row of one value, FMARK, the same while everything the pages show of the discs but their states (in,
// kept, out) and of the code tables is (a count and a sum of hashes of each row); empty where the database
// cannot hash a text.
QString titleStatesMark(const Dialect& dialect);
// The discs not simply in the shop (out, or kept for a member) and the titles members wait for: FMEDIANAME,
// FMEDIATYPE and FSTATE (a disc's code and state, or the members waiting); empty as titleStatesMark.
QString titleStateRows(const Dialect& dialect);
// The titles named, in the order given: each name and category bound in turn (`count` of them, at least
// one).
QString titlesNamed(const Dialect& dialect, int count);
// The title of a disc code (no row: none listed has it).
Statement title(const Dialect& dialect, const QString& key);
// The copies of that title: FMEDIACODE, FLOCATION and FIN ("T" in the shop), by code.
Statement copies(const Dialect& dialect, const QString& key);
// The choices: FLANGCODE and FLANGDESC by description; FCATCODE and FCATDESC by code.
QString languages(const Dialect& dialect);
QString categories(const Dialect& dialect);

CatalogueTitle readTitle(const Recordset& row);
CatalogueCopy readCopy(const Recordset& row);

} // namespace CatalogueStatements
