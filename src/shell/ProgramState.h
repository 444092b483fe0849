#pragma once

#include "Connection.h"
#include "CurrentUser.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>

#include <memory>

class CommandTarget;

// The program-wide variables, as the program's screens know them. One thread, no locking.
// Tests call resetProgramState() between cases.

// ---- the database
inline Connection* DbConnection = nullptr; // owned by ownDbConnection()
inline Recordset NavRecordset;             // the navigation recordset of the active browsing screen
inline Recordset CheckRecordset;           // scratch recordset of the field checks
inline Recordset ControlRecordset;         // the control row, with "fserverdate"

// ---- settings file and connection
inline QString SettingsFile;    // program folder + "/Quellbar.INI"
inline QString DbTypeRaw;       // DBASEPATH as read
inline QString DbType;          // DBASEPATH without surrounding blanks
inline QString ServerName;      // SERVERNAME as read
inline QString ServerPassword;  // PASSWORD as read
inline QString ServerAuthority; // SERVERCA as read, its path made whole

// ---- the session (CurrentUser, the signed-in user, is the rules': CurrentUser.h)
inline QString ConfirmedUser;
inline QString ServerDate; // "dd/mm/yyyy"

// ---- copies of the control row
inline QString ShopName;
inline QString ShopAddress1;
inline QString ShopAddress2;
inline int GridFontSize = 0;
inline QString LockedFieldColour;
inline QString OpenFieldColour;
// The names the record windows use for the same two colours: FTDCOL, the back colour of the boxes being
// typed into, and FTOCOL, the back colour of the other boxes and of every box while a window is idle.
inline QString& EntryFieldColour = LockedFieldColour;
inline QString& IdleFieldColour = OpenFieldColour;

// ---- screens and dialogs
inline CommandTarget* ActiveChild = nullptr;
inline bool FocusMovingBack = false;
inline QString LookupTable;
inline QString LookupName;
inline QString LookupCode;
inline QString PreviewFile;
inline QString EditCustCode;
inline QString PhotoCustCode;
inline QString CapturedPhotoFile;
inline QStringList PhoneBookNumbers;
inline QString SmsCreditLimit;
inline QString SmsCreditsUsed;
inline QString SplitLine1; // the lines made by the last SplitIntoLines
inline QString SplitLine2;
inline QString SplitLine3;
inline QString SplitLine4;

// The connection the program owns; replaces (and closes) an earlier one. Sets DbConnection.
void ownDbConnection(std::unique_ptr<Connection> connection);
// Forgets every variable above and closes the owned connection.
void resetProgramState();

// The program's version text: major, minor and revision joined by ".".
QString programVersionText();
