/*
 * Saves the server's shop into a new database file picked by the user. The run ends early without
 * a connection, on the embedded database or when no file is chosen; otherwise ShopMove::toFile
 * does the copying, and its refusals are shown in words. The program's own connection is only read
 * for its settings and stays in place.
 */
#include "SaveShopAsFile.h"

#include "Clock.h"
#include "FileDialog.h"
#include "Messages.h"
#include "MoveProgress.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopMove.h"

namespace SaveShopAsFile
{

void run(QWidget* owner)
{
    if (!DbConnection)
        return;
    if (DbConnection->backend() != Backend::Postgres) {
        Messages::show(
            QStringLiteral("The shop is in the embedded database %1 already: Backup Database copies "
                           "it.")
                .arg(DbConnection->settings().sqliteFile),
            QString(), Messages::Icon::Information);
        return;
    }
    // On 5 March 2024 the proposed name is KZ4-05032024.db.
    const QString proposed = ProgramFolder::file(
        QStringLiteral("KZ4-%1.db").arg(Clock::today().toString(QStringLiteral("ddMMyyyy"))));
    // A file that is there is refused by the move, not replaced: the dialog asks nothing about it.
    const QString file = FileDialog::saveFileName(owner, Caption, proposed, QStringLiteral("*.db (*.db)"),
                                                  FileDialog::Replacing::Refused);
    if (file.isEmpty())
        return;
    const ConnectionSettings working = DbConnection->settings();
    // Name and password come from the program's state, the database name and authority from the
    // connection in use.
    const ShopMove::Server server{ServerName.trimmed(), ServerPassword, working.databaseName,
                                  working.serverAuthority};
    try {
        // Lives inside the try block, so the progress dialog is gone before either message below
        // appears.
        MoveProgress progress(Caption);
        ShopMove::toFile(server, file, [&progress](const QString& step, qint64 done, qint64 total) {
            return progress.step(step, done, total);
        });
    } catch (const ShopMove::Refusal& refusal) {
        Messages::show(refusal.text(), QString(), Messages::Icon::Exclamation);
        return;
    }
    Messages::show(QStringLiteral("The shop on the server %1 is saved as %2.").arg(server.name, file),
                   QString(), Messages::Icon::Information);
}

} // namespace SaveShopAsFile
