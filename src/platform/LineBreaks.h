#pragma once

#include <QString>

// A text that must stay on one line: each CR LF pair, lone CR and lone LF becomes one blank, and each TAB
// too where asked. Every other character stays.
namespace LineBreaks
{

enum class Tabs { Kept, AsBlanks };

// The text joined into one line. `position`, when given, is a place in the text (a caret): it moves with
// the characters before it.
QString joined(const QString& text, Tabs tabs, int* position = nullptr);

} // namespace LineBreaks
