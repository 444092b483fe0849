/*
 * Lists the database's tables with check boxes and rebuilds the indexes of the ticked ones. The
 * list is filled by firstActivation, not by the constructor, so it stays empty until the window is
 * first activated. cmdIndex_Click then walks the rows and calls TableReindex::reindex for one
 * table at a time, using its callbacks to update the status bar and the ticks. The ticks
 * themselves are the list of work still to do. An event filter moves the focus between the check
 * box, the list and the button.
 */
#include "TABLEINDEX.h"

#include "TableReindex.h"

#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "common/ChildWindow.h"
#include "fields/ApplyTheme.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TABLEINDEX::TABLEINDEX(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TABLEINDEX"));
    setWindowTitle(QStringLiteral("Index tables . . ."));
    m_all = new QCheckBox(QStringLiteral("&All Tables"), this);
    m_all->setObjectName(QStringLiteral("chkAll"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTables"));
    m_index = new QPushButton(QStringLiteral("&Index"), this);
    m_index->setObjectName(QStringLiteral("cmdIndex"));
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addWidget(m_list);
    layout->addWidget(m_index);
    layout->addWidget(m_status);
    for (QWidget* w :
         {static_cast<QWidget*>(m_all), static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_index)})
        w->installEventFilter(this);
    // The clicked signal comes from the user's click, not from setChecked in code, so the ticks in
    // the list change together only when the user asks for it.
    connect(m_all, &QCheckBox::clicked, this, &TABLEINDEX::chkAll_Click);
    connect(m_index, &QPushButton::clicked, this, &TABLEINDEX::cmdIndex_Click);
    ApplyTheme(this);
    ChildWindow::centreWhenShown(this);
}

QString TABLEINDEX::statusText() const
{
    return m_status->currentMessage();
}

// A failure to read the tables is reported and leaves the list as far as it was filled; the Exit
// command is enabled in either case, so the window can still be left by it.
void TABLEINDEX::firstActivation()
{
    SetToolbarMode(QStringLiteral("X"));
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        for (const QString& table : TableReindex::userTables(*DbConnection)) {
            auto* item = new QListWidgetItem(table, m_list);
            // The check state makes the box appear, and the flag lets the user change it.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const DbError& e) {
        Messages::show(QStringLiteral("Error Occurred : %1 . %2").arg(e.number()).arg(e.text()),
                       QStringLiteral("Message"), Messages::Icon::Exclamation);
    }
    SetCommandEnabled(CommandWords::Exit, true);
    m_status->clearMessage();
}

// The state is copied in one direction: ticking or unticking a single table afterwards does not
// change "All Tables".
void TABLEINDEX::chkAll_Click()
{
    const Qt::CheckState state = m_all->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(state);
}

void TABLEINDEX::cmdIndex_Click()
{
    // Runs the ticked tables in row order. If an error ends the run, the finished tables have lost
    // their ticks and the failed one and those after it keep theirs, so pressing the button again
    // resumes with what is left.
    WaitCursor hourglass;
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem* item = m_list->item(row);
            if (item->checkState() != Qt::Checked)
                continue;
            // One table is passed per call so that the second callback can hold the row's item and
            // clear exactly that tick. It also runs for a table skipped because of a statement
            // error.
            TableReindex::reindex(
                *DbConnection, {item->text()},
                [this](const QString& table) {
                    m_status->showMessage(QStringLiteral("Indexing table : ") + table);
                },
                [item](const QString&) { item->setCheckState(Qt::Unchecked); });
        }
    } catch (const DbError& e) {
        // The normal cursor comes back before the message, which would otherwise be shown under
        // the wait cursor.
        hourglass.restore();
        m_index->setText(QStringLiteral("&Index"));
        Messages::show(QStringLiteral("%1, %2").arg(e.number()).arg(e.text()));
        return;
    }
    m_index->setText(QStringLiteral("Done"));
    hourglass.restore();
    m_status->showMessage(QStringLiteral("Indexing of tables completed"));
    SetCommandEnabled(CommandWords::Exit, false);
    ChildWindow::close(this);
}

// Enter leads from the check box to the list and on to the button, so in the list it does not tick
// anything. The keys handled here are consumed; the rest keep their usual meaning.
bool TABLEINDEX::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_all && (enter || key == Qt::Key_Down)) {
        m_list->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_list && enter) {
        m_index->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Up leaves the list from the first row, or when no row is current (-1). From row 1 on, the
    // list handles the key itself and moves up a row.
    if (watched == m_list && key == Qt::Key_Up && m_list->currentRow() <= 0) {
        m_all->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_index && key == Qt::Key_Up) {
        m_list->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
