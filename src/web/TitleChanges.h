#pragma once

#include "CatalogueReader.h"

#include <QHash>
#include <QSet>

#include <optional>

// The titles a change of the shop's database touched, between two generations of ChangeWatch: each title
// by a hash of its name and category (TitleChanges::titleHash). What a save at the counter changes is the
// state of some discs (in, kept for a member, out) and the members waiting for some titles; a change of
// anything else the pages show (a disc's name, category, actors, language, type, location, purchase date or
// suspension, a code table) touches every title, as does a new day.
namespace TitleChanges
{

// The titles touched; nothing where any title may have been, or what every page shows.
using Changed = std::optional<QSet<quint64>>;

// A title's hash: its name and category in small letters. Nothing where either holds a character other
// than printing ASCII: the server's collation takes some of those as others (a capital of another
// alphabet, a ligature), and such a title's change is taken as touching any title.
std::optional<quint64> titleHash(const QString& name, const QString& category);

// The titles' states of one look at the database (CatalogueReader::titleStates): a hash of the states of
// each title whose discs are not all simply in, and the mark of the rest.
struct Snapshot {
    QByteArray mark;
    QHash<quint64, quint64> states;
    QSet<quint64> unmatched; // the titles whose names titleHash does not take (hashed otherwise)
};
Snapshot snapshot(const TitleStates& states);

// The titles whose states differ from one look to the next; nothing where the marks differ or an
// unmatched title changed.
Changed between(const Snapshot& before, const Snapshot& after);

} // namespace TitleChanges
