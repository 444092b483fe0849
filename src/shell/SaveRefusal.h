#pragma once

#include <QString>

#include <exception>

class Connection;

// The database refused a save for a passing reason the operator can wait out or mend: another counter held
// it longer than the wait allows ("The database is busy at another counter. ..."), the disk holding it
// is full ("The disk holding the database is full. ..."), it cannot be written ("The database cannot be
// written (...). ..."), or the connection to its server was lost or cannot be opened ("The connection to
// the database server was lost. ...", "The database server cannot be reached. ..."). Shows the refusal in
// words and answers true; false (and nothing shown) for any other failure, which the caller reports its
// own way. Either way nothing was saved and the typed data stays for another try.
bool showIfSaveRefused(const std::exception& error);

// The first step of a save, before its checks read the database and before the confirm-user dialog asks:
// makes sure the database answers (verifyReachable). Where it does not, the failure is shown
// once, in the words of a refused save where it has them ("The database server cannot be reached. Nothing
// was saved; please try again."), else with its number and text, and false is answered: nothing was saved,
// nothing on screen changed, and the save may be tried again as it is.
bool databaseAnswersBeforeSave(Connection& connection);

// A save whose commit's answer the line to the server lost, and which the server, asked again, had
// stored (Transaction::Committed::FoundAfterLostAnswer): "Saved as receipt 00042", the number as the
// window shows it; an issue's, "Saved as document 00042".
QString savedAsReceiptText(const QString& receiptNo);
QString savedAsDocumentText(const QString& documentNo);
