#pragma once

#include "CodeTableDefinition.h"
#include "WorkRecordset.h"
#include "mainwindow/CommandTarget.h"
#include "printing/ReportFileName.h"

#include <QString>
#include <QWidget>

class QFrame;
class SpreadGrid;
class WindowStatusBar;

// The code-table grid window: one grid holds every row of a small code table; Add or Edit loads it, the
// operator changes descriptions, types new rows and marks rows with F7, and Save applies the stored rows
// in one transaction. Preview lists the table. Each window of the template gives its definition.
//
// The window keeps its own edits (WorkRecordset), so windows edited by turns each save only their own
// rows. The checks, the statements and the lists live in CodeTableChecks, CodeTableSql and CodeTableLists;
// this class wires the grid's events, the keys, the focus and the messages to them.
class GridMasterForm : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    GridMasterForm(CodeTableDefinition definition, QWidget* parent = nullptr);
    ~GridMasterForm() override;

    const CodeTableDefinition& definition() const { return m_definition; }

    // ---- CommandTarget
    QString formName() const override { return m_definition.formName; }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    void activated() override;
    void AEDproc(const QString& operation) override;
    void CmdSave_Click() override;
    void cmdcancel_Click() override;
    void cmdsearch_Click() override;
    void VPSproc(QString& operation) override;
    using CommandTarget::display_record;

    // ---- the window's own public operations
    // Loads every table row into the grid and starts the window's WorkRecordset afresh. The argument is
    // not used.
    void display_record(int unused);
    // Copies a grid row into the WorkRecordset.
    void updatedatabase(int row);
    // The row check: shows the failure's message and puts the cursor on the failing cell.
    bool chkmandatory(int row);
    // The cursor to the code cell of row + 1, or a blank new row after the last row that holds data.
    void SetNextAddRow(int row);
    // Writes the list behind Preview.
    void Gen_Report_Data();
    // Closes the window.
    void cmdExit_Click();

    // ---- state, as the tests look at it
    SpreadGrid* spread() const { return m_spread; }
    QFrame* frame() const { return m_frame; }
    QString formMode() const { return m_formMode; }
    QString modeWord() const override;
    bool changePending() const { return m_changePending; }
    const WorkRecordset& workRecordset() const { return m_workRecordset; }
    QString statusPanel(int panel) const;
    // The window's report file, once its first text list has chosen it.
    QString reportFile();

    static const QString BrowseHint;
    static const QString EditHint;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid();
    void InitGrid();
    void placeInMainWindow();
    void centreFrame();
    void setStatus(int panel, const QString& text);
    void returnToIdle();
    void offerBrowseCommands(bool preview);
    bool isActiveScreen() const;
    bool isIdle() const { return m_formMode == QLatin1String("Z"); }

    // grid events
    void spread_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void spread_KeyDown(int& key);
    void spread_KeyPress(int& keyAscii);
    void spread_Change();
    void spread_GotFocus();
    void spread_LostFocus();

    bool ValidateCell(int col, int row, int newRow);
    bool SaveCurrentRow();
    bool rowIsBlank(int row) const;
    void lockCodeCell(int row);
    void showCheckFailure(const CheckMessages& messages, CheckFailure failure);

    void listAsSpreadsheet();
    void listAsText();

    CodeTableDefinition m_definition;
    QFrame* m_frame = nullptr;
    SpreadGrid* m_spread = nullptr;
    WindowStatusBar* m_statusBar = nullptr;

    QString m_formMode = QStringLiteral("Z");
    bool m_firstActivation = true;
    bool m_changePending = false;
    bool m_closeAllowed = false;
    WorkRecordset m_workRecordset;

    ReportFileName m_reportFileName;
    bool m_reportWritten = false;
};
