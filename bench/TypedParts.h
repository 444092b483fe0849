#pragma once

#include <QStringList>

class Connection;

// Parts of the shop's titles as a member would type them to find one: a piece of eight to fourteen
// characters of a title picked at random (a fixed seed), in small letters. Throws DbError.
QStringList typedParts(Connection& db, int count);
