#include "ProgramState.h"

#include "KeptCategories.h"
#include "LockWait.h"
#include "SpareConnection.h"
#include "fields/DisplaySettings.h"

namespace
{
std::unique_ptr<Connection>& ownedConnection()
{
    static std::unique_ptr<Connection> connection;
    return connection;
}
} // namespace

void ownDbConnection(std::unique_ptr<Connection> connection)
{
    // The spare connection follows the program's: a restore drops the database both were reading.
    SpareConnection::drop();
    DisplaySettings::forget();
    KeptCategories::forget();
    ownedConnection() = std::move(connection);
    DbConnection = ownedConnection().get();
    if (DbConnection) {
        keepPaintedDuringLockWaits(*DbConnection);
        // Opened anew for a write its files refused (another user's side files, given back meanwhile),
        // it is opened alone: the spare connections follow.
        DbConnection->setReopenHook([] { SpareConnection::drop(); });
    }
}

void resetProgramState()
{
    NavRecordset = Recordset();
    CheckRecordset = Recordset();
    ControlRecordset = Recordset();
    ownDbConnection(nullptr);
    SettingsFile.clear();
    DbTypeRaw.clear();
    DbType.clear();
    ServerName.clear();
    ServerPassword.clear();
    ServerAuthority.clear();
    CurrentUser.clear();
    ConfirmedUser.clear();
    ServerDate.clear();
    ShopName.clear();
    ShopAddress1.clear();
    ShopAddress2.clear();
    GridFontSize = 0;
    LockedFieldColour.clear();
    OpenFieldColour.clear();
    ActiveChild = nullptr;
    FocusMovingBack = false;
    LookupTable.clear();
    LookupName.clear();
    LookupCode.clear();
    PreviewFile.clear();
    EditCustCode.clear();
    PhotoCustCode.clear();
    CapturedPhotoFile.clear();
    PhoneBookNumbers.clear();
    SmsCreditLimit.clear();
    SmsCreditsUsed.clear();
    SplitLine1.clear();
    SplitLine2.clear();
    SplitLine3.clear();
    SplitLine4.clear();
}

QString programVersionText()
{
    return QStringLiteral(KZ_PROGRAM_VERSION);
}
