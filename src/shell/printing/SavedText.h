#pragma once

#include <QString>

class TextLines;

// The preview's Save: the text as the box holds it, written as a plain text file with CR LF line ends
// (a no-break space saved as a blank, a Unicode line or paragraph separator as a line end), line by line.
namespace SavedText
{

// False when the file cannot be written; a file that was there before is then left as it was.
bool write(const TextLines& lines, const QString& path);

} // namespace SavedText
