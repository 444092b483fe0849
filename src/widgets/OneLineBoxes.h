#pragma once

// The program's text boxes (QLineEdit) hold one line: a CR LF pair, lone CR or lone LF that the operator
// pastes, drops or types into a box becomes one blank. Text the program puts into a box itself (a stored
// record shown) stays as stored, until the operator edits that box. Installed once on the application, it
// covers the boxes of every window and dialog as they are first shown; a box with a validator of its own
// and the editor a grid opens over a cell keep their own rules.
namespace OneLineBoxes
{

void install();

} // namespace OneLineBoxes
