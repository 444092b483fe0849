/*
 * Holds the catalogue's whole style sheet as one literal in the program, so serving it opens no
 * file and every call gives the same bytes. Its rules pick elements by tag and by class, so a
 * class renamed in the pages loses its look without any error.
 */
#include "CatalogueStyle.h"

namespace CatalogueStyle
{

// The literal's bytes live in the program's static data, so a call copies no text; a caller that
// changes its array gets a copy of its own.
QByteArray sheet()
{
    // Order matters here: the two media blocks select no more specifically than the form rules
    // above them, so they win only by coming later. At 50rem the first two fields share a row and
    // the button still spans the form; at 70rem all stand in five columns, the button in the last.
    // The zero min-width on .field lets a grid item shrink below its content, where a long choice
    // would otherwise widen its column.
    return QByteArrayLiteral(R"css(*, *::before, *::after { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body { margin: 0; font-family: "DejaVu Sans", "Liberation Sans", system-ui, sans-serif; font-size: 1rem;
       line-height: 1.5; color: #1b1b1b; background: #ffffff; }
header { background: #f1f3f5; border-bottom: 1px solid #c8ccd0; }
header, main { padding: 0.75rem 1rem; }
header > *, main > * { max-width: 64rem; margin-left: auto; margin-right: auto; }
.site { margin-top: 0; margin-bottom: 0.5rem; font-size: 1.15rem; font-weight: bold; }
.site a { color: #1b1b1b; text-decoration: none; }
.site a:hover { text-decoration: underline; }
h1 { font-size: 1.6rem; margin: 0.5rem auto 0.75rem; }
h2 { font-size: 1.3rem; margin: 1.5rem auto 0.5rem; }
h3 { font-size: 1.1rem; margin: 0 0 0.25rem; }
ul.titles > li h2 { font-size: 1.15rem; margin: 0 0 0.25rem; }
h1, h2, h3, p, dd, td, bdi { overflow-wrap: anywhere; }
a { color: #0b4fa8; }
a:focus-visible, input:focus-visible, select:focus-visible, button:focus-visible {
    outline: 3px solid #b04a00; outline-offset: 2px; }
form.search { display: grid; grid-template-columns: 1fr 1fr; gap: 0.5rem 0.75rem; }
form.search .field:nth-child(-n+2), form.search .submit { grid-column: 1 / -1; }
@media (min-width: 40rem) { form.search .field:nth-child(-n+2) { grid-column: auto; } }
@media (min-width: 64rem) { form.search { grid-template-columns: 2fr 2fr 1.5fr 1.5fr auto; align-items: end; }
                            form.search .submit { grid-column: auto; } }
.field { min-width: 0; }
label { display: block; font-weight: bold; margin-bottom: 0.15rem; }
input, select, button { font: inherit; width: 100%; min-height: 2.75rem; padding: 0.35rem 0.5rem;
                        border: 1px solid #6b7075; border-radius: 4px; background: #ffffff; color: #1b1b1b; }
button { background: #0b4fa8; border-color: #0b4fa8; color: #ffffff; font-weight: bold; padding: 0.35rem 1.25rem;
         cursor: pointer; }
button:hover { background: #083c80; }
ul.titles { list-style: none; padding: 0; }
ul.titles > li { border-top: 1px solid #c8ccd0; padding: 0.75rem 0; }
dl.facts { display: flex; flex-wrap: wrap; gap: 0.15rem 1.25rem; margin: 0 auto; }
dl.facts > div { display: flex; gap: 0.4rem; min-width: 0; }
dt { color: #4a4f54; }
dd { margin: 0; font-weight: bold; }
table.copies { border-collapse: collapse; width: 100%; }
table.copies th, table.copies td { text-align: left; padding: 0.4rem 0.5rem; border-bottom: 1px solid #c8ccd0; }
td.in { color: #17612a; font-weight: bold; }
td.kept { color: #7a4a00; font-weight: bold; }
td.out { color: #a3211f; font-weight: bold; }
nav.pages { display: flex; flex-wrap: wrap; gap: 1rem; margin-top: 1rem; }
.note { padding: 0.5rem 0.75rem; border-left: 4px solid #0b4fa8; background: #eef3fb; }
)css");
}

} // namespace CatalogueStyle
