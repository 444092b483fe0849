#pragma once

#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// The pieces every fixed-width report line is made of. Widths and lengths count characters (code points),
// never bytes or UTF-16 units, so a name with letters outside the basic plane still lines up.
namespace ReportText
{

enum class Align {
    Left,  // a text: blanks after it, cut to its first characters
    Right, // a number: blanks before it, cut to its last characters
    Figure // a printed figure: blanks before it, never cut; a longer value is printed whole and the rest
           // of the line moves right
};

struct Column {
    int width = 0;
    Align align = Align::Left;
};

// A stored text as one line of a report or export: each CR LF pair, lone CR, lone LF and TAB becomes one
// blank, so a value never breaks its line. Every other character stays (a form feed among them).
QString oneLine(const QString& text);

// Number of characters of a text as printed (oneLine()): a CR LF pair counts as the one blank it prints.
// Every length a report takes of a text (a rule under a heading, centring, padding) is this one.
int length(const QString& text);
// The first / last n characters of the text as printed (oneLine()).
QString left(const QString& text, int n);
QString right(const QString& text, int n);

QString blanks(int count); // no blanks for a count below 1
QString rule(int width, QChar character = u'=');

// A value fitted to a column, as one line (oneLine()): left-aligned texts padded after and cut to the first
// characters, right-aligned numbers padded before and cut to the last characters, figures padded before
// and never cut. A null value gives blanks.
QString fit(const QString& value, const Column& column);
// A detail line: each value fitted to its column, columns two blanks apart. Missing values print blanks.
QString row(const QList<Column>& columns, const QStringList& values);

// An amount as every report prints it: its plain decimal text, without grouping or trailing zeros
// ("150", "12.5", "-20", "0").
QString amount(const Money& value);
// An amount right-aligned in a column of that width. A wider amount is printed whole and moves the rest of
// the line right: a printed figure never loses digits.
QString amountIn(const Money& value, int width);

// Blanks before a title line: (width - length) / 2, a half going to the even neighbour; never below 0.
int titlePad(int width, const QString& title);
QString centredTitle(int width, const QString& title); // the title as one line (oneLine())
// Blanks before a page-header line: width \ 2 - length \ 2 with whole-number halves; never below 0.
int headerPad(int width, const QString& text);
QString centredHeader(int width, const QString& text); // the text as one line (oneLine())

} // namespace ReportText
