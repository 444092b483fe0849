#pragma once

#include <QString>

#include <array>

// Breaks a text, as printed (a stored line break or TAB is a blank, ReportText::oneLine), into at most four
// lines of at most `width` characters, at blanks. A stretch of text with no blank within the width is cut
// at the width. What does not fit into four lines is left over.
struct SplitLines {
    std::array<QString, 4> lines; // each trimmed; unused lines empty
    QString rest;                 // the text left after the fourth line, trimmed; empty when all fitted
};
SplitLines splitLines(const QString& text, int width);

// The designed procedure: the lines go to SplitLine1 to SplitLine4, and the text is left holding what did
// not fit.
void SplitIntoLines(QString& text, int width);
