#include "MoveShopDialog.h"

#include "CapitalsValidator.h"
#include "Connection.h"
#include "FramedBoxes.h"
#include "Messages.h"
#include "MoveProgress.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "ShopMove.h"
#include "startup/SettingsFile.h"
#include "startup/StartupHooks.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Until the program has started again, whatever still runs reads the shop where it is now.
void followTheShop(const ShopMove::Server& server)
{
    try {
        ownDbConnection(Connection::open(server.settings()));
    } catch (const DbError&) {
        // The program starts again next in any case.
    }
}

} // namespace

MoveShopDialog::MoveShopDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("MoveShopDialog"));
    setWindowTitle(Caption);
    auto* frame = new QFrame(this);
    Label1[0] = new QLabel(QStringLiteral("Server name"), frame);
    Label1[1] = new QLabel(QStringLiteral("Password (For SA)"), frame);
    // The boxes of the first start's connection dialog.
    txtSrvrname = new QLineEdit(frame);
    txtSrvrname->setMaxLength(15);
    txtSrvrname->setValidator(new CapitalsValidator(txtSrvrname));
    txtPassword = new QLineEdit(frame);
    txtPassword->setMaxLength(50);
    txtPassword->setEchoMode(QLineEdit::Password);
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    CmdOk = new QPushButton(QStringLiteral("&Ok"), frame);
    CmdOk->setDefault(true);

    layOutFramedBoxes(*this, *frame, {{Label1[0], txtSrvrname}, {Label1[1], txtPassword}},
                      {CmdCancel, CmdOk});

    connect(CmdOk, &QPushButton::clicked, this, &MoveShopDialog::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtSrvrname->installEventFilter(this);
    txtPassword->installEventFilter(this);
    txtSrvrname->setFocus();
}

// Enter or Down moves on from a box, Up back, as in the first start's dialog.
bool MoveShopDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool onward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (watched == txtSrvrname && onward) {
        txtPassword->setFocus();
        return true;
    }
    if (watched == txtPassword && onward) {
        CmdOk->setFocus();
        return true;
    }
    if (watched == txtPassword && key == Qt::Key_Up) {
        txtSrvrname->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MoveShopDialog::CmdOk_Click()
{
    const ShopMove::Server server{txtSrvrname->text().trimmed(), txtPassword->text().trimmed(),
                                  StartupHooks::serverDatabaseName(), ServerAuthority};
    const ConnectionChoiceRefusal refusal =
        refuseConnectionChoice(QLatin1String(SettingsFileFormat::SqlServer), server.name);
    if (!refusal.message.isEmpty()) {
        Messages::show(refusal.message, QStringLiteral("Error"), Messages::Icon::Exclamation);
        txtSrvrname->setFocus();
        return;
    }
    if (!DbConnection)
        return;
    // The file is moved alone: the program's own connection to it lets go first.
    const ConnectionSettings working = DbConnection->settings();
    ownDbConnection(nullptr);
    std::optional<ShopMove::Moved> moved;
    try {
        MoveProgress progress(Caption);
        moved = ShopMove::toServer(working.sqliteFile, server,
                                   [&progress](const QString& step, qint64 done, qint64 total) {
                                       return progress.step(step, done, total);
                                   });
    } catch (const ShopMove::Refusal& refusal) {
        // Where the shop arrived and the settings name the server, only the file's new name failed: the
        // program starts again on the server all the same.
        if (readSettings(settingsFilePath()).dbType == QLatin1String(SettingsFileFormat::SqlServer)) {
            followTheShop(server);
            Messages::show(refusal.text(), QString(), Messages::Icon::Exclamation);
            ProgramEnd::requestRestart();
            accept();
            return;
        }
        try {
            ownDbConnection(Connection::open(working));
        } catch (const DbError& e) {
            Messages::show(refusal.text() + QLatin1Char(' ') + e.text(), QString(), Messages::Icon::Critical);
            ProgramEnd::request(ProgramEnd::Failed);
            reject();
            return;
        }
        Messages::show(refusal.text(), QString(), Messages::Icon::Exclamation);
        // Back to the dialog, its progress closed: the server or the password put right there.
        activateWindow();
        txtSrvrname->setFocus();
        return;
    }
    followTheShop(server);
    Messages::show(
        QStringLiteral("The shop is on the server %1 now; its embedded database is kept as %2. The "
                       "program starts again, on the server.")
            .arg(server.name, moved->keptFile),
        QString(), Messages::Icon::Information);
    ProgramEnd::requestRestart();
    accept();
}
