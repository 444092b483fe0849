#pragma once

#include "ColumnChoice.h"
#include "ImportCheck.h"
#include "ImportTable.h"
#include "mainwindow/CommandTarget.h"
#include "printing/ReportFileName.h"

#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The window "Import . . .": a shop moves in from its files. The clerk names a file (CSV, .xlsx or .ods:
// told by its bytes) and the kind it holds (discs, members, what a member owes, discs out, one at a time);
// the sheet of a spreadsheet, or the separator and encoding of a CSV file, as the reader proposes them and
// the clerk changes them; and for each field the column that gives it, proposed by the headings (and by
// the columns chosen for the last file of the kind, which this counter's settings file keeps). Every row
// is checked before anything is written: the window shows the first rows as they will be stored and
// every refused row with its field, value and why; the list of refused rows is previewed, saved and
// printed through the preview. Values of code tables the shop does not have can be added in the same
// import. Import stores the rows that passed, after the clerk says so, in one transaction with a progress
// dialog and Cancel: all of them or nothing.
class IMPORTFILE : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    static constexpr int StoredRowsShown = 50;
    static constexpr int RefusalsShown = 1000;

    explicit IMPORTFILE(QWidget* parent = nullptr);
    ~IMPORTFILE() override;

    // ---- CommandTarget
    QString formName() const override { return QStringLiteral("IMPORTFILE"); }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    // "preview" and "print": the list of refused rows in the preview.
    void VPSproc(QString& operation) override;

    // ---- what the clerk does
    // Opens the file named in the file box: its sheets or its CSV form proposed, its rows read, the columns
    // proposed and the rows checked. False (a message said why) when it cannot be read.
    bool openFile();
    // The file dialog, then openFile().
    void chooseFile();
    // Checks the rows again with the columns chosen.
    void checkRows();
    // Stores the rows that passed, once the clerk says so. True when they were stored.
    bool importRows();
    // The list of refused rows in the preview.
    void showRefusals();

    // ---- the window's parts as the clerk sees them
    QLineEdit* fileBox() const { return m_file; }
    QComboBox* kindList() const { return m_kind; }
    QComboBox* sheetList() const { return m_sheet; }
    QComboBox* separatorList() const { return m_separator; }
    QComboBox* encodingList() const { return m_encoding; }
    // The list of columns for a field of the kind (its index among the kind's fields).
    QComboBox* columnList(int field) const { return m_columnLists.value(field); }
    QCheckBox* addMissingBox() const { return m_addMissing; }
    QTableWidget* storedGrid() const { return m_stored; }
    QTableWidget* refusedGrid() const { return m_refused; }
    QString summaryText() const;
    QString missingText() const;
    // The last check, if the rows were checked.
    const std::optional<ImportCheck>& lastCheck() const { return m_check; }
    ImportKind kind() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void kindChosen();
    void readOptionChanged();
    // Reads the file with the options the boxes hold; false (a message said why) when it cannot.
    bool readTable();
    ImportReadOptions readOptions() const;
    // The lists of columns for the kind's fields, each proposed.
    void showColumns();
    ColumnChoice columnChoice() const;
    void showCheck();
    void clearCheck();
    bool tableRead() const;

    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_sheet = nullptr;
    QComboBox* m_separator = nullptr;
    QComboBox* m_encoding = nullptr;
    QLabel* m_columnsLabel = nullptr;
    QWidget* m_columnsPanel = nullptr;
    QGridLayout* m_columnsGrid = nullptr;
    QList<QComboBox*> m_columnLists;
    QList<QLabel*> m_firstValues;
    QCheckBox* m_addMissing = nullptr;
    QLabel* m_missing = nullptr;
    QLabel* m_summary = nullptr;
    QTableWidget* m_stored = nullptr;
    QTableWidget* m_refused = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_refusalsButton = nullptr;

    QString m_path; // the file read
    ImportFormat m_format = ImportFormat::Csv;
    std::optional<ImportTable> m_table;
    std::optional<ImportCheck> m_check;
    bool m_filling = false; // boxes are being filled by the window, not changed by the clerk
    bool m_shown = false;
    ReportFileName m_reportFile; // the list of refused rows
};
