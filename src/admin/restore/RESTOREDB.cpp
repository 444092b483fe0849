/*
 * Lets the user pick a backup file and replaces the database with it. The path, typed or browsed,
 * is checked first; if the present database holds a control row, the user must agree before it is
 * overwritten. DatabaseRestore::run does the work, and its result decides between an error message
 * with the dialog still open and a requested restart with the dialog closed. The status bar
 * follows these steps and shows the path's hint when the box gets the focus.
 */
#include "RESTOREDB.h"

#include "DatabaseRestore.h"
#include "FileDialog.h"

#include "BlankText.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "StatusBarFit.h"
#include "WaitCursor.h"
#include "fields/FieldHint.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{
// The texts of the status bar while a restore runs; it is wide enough for each of them.
const QString CheckingText = QStringLiteral("Checking for existing Database, Please wait...");
const QString RestoringText = QStringLiteral("Restoring the database, Please wait...");
const QString CompletedText = QStringLiteral("Restoring database completed!!");
} // namespace

RESTOREDB::RESTOREDB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RESTOREDB"));
    setWindowTitle(QStringLiteral("Restore Database . . ."));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("text0"));
    m_path->setToolTip(QStringLiteral("Backup file Path"));
    m_path->installEventFilter(this);
    m_cmd[0] = new QPushButton(QStringLiteral("..."), this);
    m_cmd[1] = new QPushButton(QStringLiteral("&Restore"), this);
    for (int i = 0; i < 2; ++i) {
        m_cmd[i]->setObjectName(QStringLiteral("cmd%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the path
        // box would then press one of them. Switching this off means that neither browsing nor a
        // restore starts from that key.
        m_cmd[i]->setAutoDefault(false);
    }
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("File Path"), this));
    row->addWidget(m_path, 1);
    row->addWidget(m_cmd[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_cmd[1]);
    layout->addWidget(m_status);
    // A dialog of a fixed size, as the connection dialog is: a window manager draws no resize handle
    // along its bottom edge, which under its status bar stood as a second status bar cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The bar is measured against the hint and the three progress texts together; a new text shown
    // here has to join this list to be sure of its room.
    fitStatusBarTo(*m_status, {FieldHint(*m_path), CheckingText, RestoringText, CompletedText});
    connect(m_cmd[0], &QPushButton::clicked, this, &RESTOREDB::browse);
    connect(m_cmd[1], &QPushButton::clicked, this, &RESTOREDB::restore);
}

QString RESTOREDB::statusText() const
{
    return m_status->currentMessage();
}

// The list opens where the backups are: the shop's "Bkp" folder, or the shop's folder before the first
// backup made it.
void RESTOREDB::browse()
{
    const QString backups = ProgramFolder::file(QStringLiteral("Bkp"));
    const QString folder = QFileInfo(backups).isDir() ? backups : ProgramFolder::path();
    const QString file = FileDialog::openFileName(this, QString(), folder, QStringLiteral("*.bak (*.bak)"));
    // An empty name means that no file was chosen, so a path already in the box stays.
    if (!file.isEmpty())
        m_path->setText(file);
}

// The order matters: the path is checked before the question, and the question is answered before
// anything is replaced. Each early return leaves the dialog open for another try.
void RESTOREDB::restore()
{
    const QString path = trimBlanks(m_path->text());
    if (!DatabaseRestore::namesFile(path)) {
        Messages::show(QStringLiteral("Invalid File path!!"), QString(), Messages::Icon::Exclamation);
        m_path->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_status->showMessage(CheckingText);
    // The tests run from left to right and stop early. Without a connection, or without a control
    // row, the question is not asked and the restore goes ahead; a "no" clears the status bar and
    // changes nothing.
    if (DbConnection && DatabaseRestore::databaseHasControlRow(*DbConnection) &&
        !Messages::ask(
            QStringLiteral("Database already exists!!. Do you want to overwrite the existing one"))) {
        m_status->clearMessage();
        return;
    }
    m_status->showMessage(RestoringText);
    // The failure is declared outside the block so that it outlives the wait cursor, which ends
    // with the inner scope, before either message is shown.
    std::optional<DbError> failure;
    {
        WaitCursor hourglass;
        failure = DatabaseRestore::run(path);
    }
    if (failure) {
        Messages::show(QStringLiteral("%1 %2").arg(failure->number()).arg(failure->text()), QString(),
                       Messages::Icon::Exclamation);
        return;
    }
    m_status->showMessage(CompletedText);
    Messages::show(QStringLiteral("Restored Database Successfully!!. System will restart now!!"), QString(),
                   Messages::Icon::Information);
    // Reached after a successful restore alone; the message has been answered by now, so the
    // restart is not requested while the user is still reading.
    ProgramEnd::requestRestart();
    accept();
}

bool RESTOREDB::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting the whole path lets the next typing replace it. The event is not consumed, since
    // the line edit needs its own FocusIn handling to show the cursor.
    if (watched == m_path && event->type() == QEvent::FocusIn) {
        m_path->selectAll();
        m_status->showMessage(FieldHint(*m_path));
    }
    return QDialog::eventFilter(watched, event);
}
