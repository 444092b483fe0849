#pragma once

#include <QString>

class Connection;
class Dialect;

// The discs a shop brought in from a file carry the mark of their import in MASMEDIA.FID, a column the
// media register leaves alone: "I" and the import's number in five digits, each import of discs one more
// than the last mark stored. So the labels of the discs of the last import can be printed on any counter.
namespace ImportedDiscs
{

QString mark(qint64 number);
// The mark of the next import of discs, read inside its transaction. Throws DbError.
QString nextMark(Connection& connection);
// A condition on MASMEDIA (no parameters): the disc carries the last mark stored.
QString ofLastImport(const Dialect& dialect);

} // namespace ImportedDiscs
