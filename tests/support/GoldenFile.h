#pragma once

#include <QByteArray>
#include <QString>

// A report's bytes held to the golden file kept beside its test.
namespace GoldenFile
{

// Whether the bytes are not empty and exactly the file's; with KZ_WRITE_GOLDEN=1 in the environment the
// file is written anew from them first (to be read over before it is committed).
bool matches(const QByteArray& produced, const QString& goldenPath);

} // namespace GoldenFile
