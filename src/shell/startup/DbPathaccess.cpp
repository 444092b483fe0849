/*
 * Runs the dialog that records which database the program connects to. The first showing
 * preselects a type, and each change of type decides which boxes are visible. An event filter on
 * the child widgets steers the keys before the boxes see them. Ok copies the entries to the
 * program's shared state, checks them, writes the settings file and requests a restart; the other
 * ways out request the program's end. Each of these requests is made before done() closes the
 * dialog.
 */
#include "DbPathaccess.h"

#include "FramedBoxes.h"
#include "Messages.h"
#include "ProgramEnd.h"
#include "ProgramState.h"
#include "startup/SettingsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

bool isEnterOrDown(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
}

} // namespace

DbPathaccess::DbPathaccess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("DbPathaccess"));
    setWindowTitle(QStringLiteral("Database Path"));
    setModal(true);

    auto* frame = new QFrame(this);
    Label1[0] = new QLabel(QStringLiteral("Database type"), frame);
    Label1[1] = new QLabel(QStringLiteral("Connection string"), frame);
    Label1[2] = new QLabel(QStringLiteral("Password (For SA)"), frame);
    txtdbpath = new QComboBox(frame);
    txtdbpath->setEditable(false);
    txtdbpath->addItems({QLatin1String(SettingsFileFormat::Oracle),
                         QLatin1String(SettingsFileFormat::SqlServer),
                         QLatin1String(SettingsFileFormat::Access)});
    // Starts with no type chosen, so that choosing one in Form_Activate() counts as a change and
    // sets up the boxes.
    txtdbpath->setCurrentIndex(-1);
    txtSrvrname = new QLineEdit(frame);
    txtSrvrname->setMaxLength(15);
    txtPassword = new QLineEdit(frame);
    txtPassword->setMaxLength(50);
    txtPassword->setEchoMode(QLineEdit::Password);
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    CmdOk = new QPushButton(QStringLiteral("&Ok"), frame);
    // Enter takes Ok wherever a box does not use the key itself.
    CmdOk->setDefault(true);

    layOutFramedBoxes(*this, *frame,
                      {{Label1[0], txtdbpath}, {Label1[1], txtSrvrname}, {Label1[2], txtPassword}},
                      {CmdCancel, CmdOk});

    // Connected only after the list is filled, so that adding the items and resetting the index do
    // not run the handler.
    connect(txtdbpath, &QComboBox::currentIndexChanged, this, &DbPathaccess::txtdbpath_Click);
    connect(CmdOk, &QPushButton::clicked, this, &DbPathaccess::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &DbPathaccess::CmdCancel_Click);
    // The dialog sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void DbPathaccess::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden; the flag keeps a later
    // showing from replacing the user's choice of type.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void DbPathaccess::Form_Activate()
{
    // Override cursors are stacked, so this call needs its matching restore at the end of the
    // method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SettingsFile = settingsFilePath();
    // The embedded database, which needs nothing more, is the type a new shop starts with.
    const int embedded = txtdbpath->findText(QLatin1String(SettingsFileFormat::Access));
    // The combo box signals only a real change of index. If the type is already selected, the
    // handler has to be called directly or the boxes would not be set up.
    if (txtdbpath->currentIndex() == embedded)
        txtdbpath_Click();
    else
        txtdbpath->setCurrentIndex(embedded);
    txtdbpath->setFocus();
    QApplication::restoreOverrideCursor();
}

void DbPathaccess::txtdbpath_Click()
{
    // The middle box serves all types under two captions: a server name for SQL Server, a
    // connection string otherwise. Only SQL Server shows the password box.
    const bool server = txtdbpath->currentText().trimmed() == QLatin1String(SettingsFileFormat::SqlServer);
    Label1[1]->setVisible(true);
    txtSrvrname->setVisible(true);
    Label1[1]->setText(server ? QStringLiteral("Server name") : QStringLiteral("Connection string"));
    Label1[2]->setVisible(server);
    txtPassword->setVisible(server);
}

// Returns true when the key is used up, which keeps it from the box and from the default button.
// Enter therefore does not press Ok here: with SQL Server it moves on to the password, with the
// other types the focus stays.
bool DbPathaccess::txtSrvrname_KeyDown(int key)
{
    if (isEnterOrDown(key)) {
        if (txtdbpath->currentText().trimmed() == QLatin1String(SettingsFileFormat::SqlServer) &&
            txtPassword->isEnabled())
            txtPassword->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (txtdbpath->isEnabled())
            txtdbpath->setFocus();
        return true;
    }
    return false;
}

// Enter or Down only moves the focus to Ok; a second Enter then presses it. Up goes back to the
// server box.
bool DbPathaccess::txtPassword_KeyDown(int key)
{
    if (isEnterOrDown(key)) {
        if (CmdOk->isEnabled())
            CmdOk->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (txtSrvrname->isEnabled())
            txtSrvrname->setFocus();
        return true;
    }
    return false;
}

// Hands the box the typed character in upper case instead.
bool DbPathaccess::upperCaseTyped(QObject* box, QKeyEvent* event)
{
    const QString upper = event->text().toUpper();
    // Keys without text, such as the arrows, and characters that upper case leaves alone, such as
    // digits, go on to the box as they are.
    if (event->text().isEmpty() || upper == event->text())
        return false;
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                       ushort(event->count()));
    // The new event passes through eventFilter() again, but its text is already in upper case, so
    // it is not replaced a second time: "a" is sent as "A", which then reaches the box.
    // sendEvent() returns after delivery, so the event may live on the stack.
    QCoreApplication::sendEvent(box, &replaced);
    return true;
}

bool DbPathaccess::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Taken here before a child widget or QDialog handles it: QDialog would call reject(), which
    // ends the program without the message.
    if (key->key() == Qt::Key_Escape) {
        CmdCancel_Click();
        return true;
    }
    // Navigation keys are tried first; only a key they leave unused is checked for upper case. The
    // password box below has no such step, so its letters keep their case.
    if (watched == txtSrvrname)
        return txtSrvrname_KeyDown(key->key()) || upperCaseTyped(watched, key);
    if (watched == txtPassword)
        return txtPassword_KeyDown(key->key());
    return QDialog::eventFilter(watched, event);
}

void DbPathaccess::keyPressEvent(QKeyEvent* event)
{
    // The filter is installed on the children only, so this covers Escape when the dialog itself
    // receives the key.
    if (event->key() == Qt::Key_Escape) {
        CmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DbPathaccess::endProgram(int result)
{
    ProgramEnd::request();
    // Must be done() and not reject(): reject() is overridden to call this method, and the two
    // would call each other without end.
    done(result);
}

void DbPathaccess::reject()
{
    endProgram(QDialog::Rejected);
}

void DbPathaccess::CmdCancel_Click()
{
    Messages::show(QStringLiteral("Application Terminated."), QStringLiteral("Caution!"),
                   Messages::Icon::Information);
    endProgram(QDialog::Rejected);
}

void DbPathaccess::CmdOk_Click()
{
    // The shared state takes the entries before they are checked, so after a refusal it holds them
    // until the next Ok overwrites them.
    DbTypeRaw = txtdbpath->currentText().trimmed();
    ServerName = txtSrvrname->text().trimmed();
    ServerPassword = txtPassword->text().trimmed();

    // An empty message means the choice is accepted; otherwise the refusal also names the box that
    // gets the focus for the correction.
    const ConnectionChoiceRefusal refusal = refuseConnectionChoice(DbTypeRaw, ServerName);
    if (!refusal.message.isEmpty()) {
        Messages::show(refusal.message, QStringLiteral("Error"), Messages::Icon::Exclamation);
        (refusal.focus == ConnectionChoiceRefusal::Box::DbType ? static_cast<QWidget*>(txtdbpath)
                                                               : txtSrvrname)
            ->setFocus();
        return;
    }
    SettingsFile = settingsFilePath();
    // ServerAuthority has no box in this dialog; it is written as the program's state holds it.
    if (!writeSettings(SettingsFile, {DbTypeRaw, ServerName, ServerPassword, ServerAuthority})) {
        Messages::show(QStringLiteral("The settings file %1 could not be written").arg(SettingsFile),
                       QString(), Messages::Icon::Exclamation);
        // Without a written file a restart would not bring the new choice, so the program is asked
        // to end with the failed result instead.
        ProgramEnd::request(ProgramEnd::Failed);
        done(QDialog::Rejected);
        return;
    }
    Messages::show(QStringLiteral("For the New changes to take Effect Restart the Application"));
    ProgramEnd::requestRestart();
    done(QDialog::Accepted);
}
