#pragma once

#include <QString>

// Deletes every ".prn" and ".txt" file (any case of the extension) directly in the folder: the printouts
// and saved texts an earlier run left behind. Sub-folders and other files stay.
void deleteLeftPrintouts(const QString& folder);
