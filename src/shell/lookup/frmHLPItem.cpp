/*
 * Shows the rows of a lookup in a modal list and answers through the shared LookupCode, LookupName
 * and LookupTable. activate() has to succeed before exec(): it needs LookupTable already set,
 * clears the old answer, runs the query and fills the list. From then on eventFilter sees the
 * list's keys first, ending the window through takeChoice or leaveEmpty, or copying the
 * highlighted row when a key is released.
 */
#include "frmHLPItem.h"

#include "BlankText.h"
#include "DbError.h"
#include "LookupQuery.h"
#include "Messages.h"
#include "ProgramState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace
{

// The list shows only the name, so each item carries its code under this role.
constexpr int CodeRole = Qt::UserRole;

// 7965 by 3705 twips at 15 twips a pixel.
constexpr QSize WindowSize{531, 247};

} // namespace

frmHLPItem::frmHLPItem(LookupRequest request, QWidget* parent)
    : QDialog(parent), m_request(std::move(request))
{
    setObjectName(QStringLiteral("frmHLPItem"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(WindowSize);

    DataList1 = new QListWidget(this);
    DataList1->setObjectName(QStringLiteral("DataList1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_panel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_panel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DataList1, 1);
    layout->addWidget(StatusBar1);

    DataList1->installEventFilter(this);
    // A single click only shows the code in the status bar; the shared answer is not touched.
    connect(DataList1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_panel1->setText(item->data(CodeRole).toString()); });
    connect(DataList1, &QListWidget::itemDoubleClicked, this, [this] { takeChoice(); });

    // Needs the fixed size set above: on a screen 1920 pixels wide the left edge lands at 1920 -
    // 531 = 1389.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), 0);
}

bool frmHLPItem::activate()
{
    if (trimBlanks(LookupTable).isEmpty()) {
        Messages::show(QStringLiteral("Table not found."));
        leaveEmpty();
        return false;
    }
    // Cleared before the query, so that an earlier lookup's answer cannot remain if the window is
    // closed before any key is released.
    LookupName.clear();
    LookupCode.clear();

    QList<LookupRow> rows;
    try {
        rows = runLookup(*DbConnection, m_request);
    } catch (const DbError& e) {
        Messages::show(e.text());
        leaveEmpty();
        return false;
    }
    if (rows.isEmpty()) {
        Messages::show(QStringLiteral("No data found."), QStringLiteral("Message"),
                       Messages::Icon::Exclamation);
        leaveEmpty();
        return false;
    }
    for (const LookupRow& row : rows) {
        // Passing the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(row.name, DataList1);
        item->setData(CodeRole, row.code);
    }
    DataList1->setCurrentRow(0);
    DataList1->setFocus();
    return true;
}

void frmHLPItem::leaveEmpty()
{
    LookupCode.clear();
    LookupName.clear();
    LookupTable.clear();
    // Tells eventFilter that the answer is settled.
    m_finished = true;
}

void frmHLPItem::copyHighlightedRow()
{
    const QListWidgetItem* item = DataList1->currentItem();
    // Without a current item both values become empty, so no older row lingers.
    LookupCode = item ? item->data(CodeRole).toString() : QString();
    LookupName = item ? item->text() : QString();
}

void frmHLPItem::takeChoice()
{
    copyHighlightedRow();
    LookupTable.clear();
    m_finished = true;
    accept();
}

bool frmHLPItem::eventFilter(QObject* watched, QEvent* event)
{
    // Once the answer is settled, later keys must not change it: the release of Esc would
    // otherwise copy the highlighted row back into the emptied variables.
    if (watched != DataList1 || m_finished)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeChoice();
            return true;
        }
        if (key == Qt::Key_Escape) {
            leaveEmpty();
            reject();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // The highlight has moved by now, so the row copied is the one the key moved to.
        copyHighlightedRow();
    }
    return QDialog::eventFilter(watched, event);
}
