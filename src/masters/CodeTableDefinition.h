#pragma once

#include "Messages.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Everything in which the code-table windows differ: their table and columns, grid layout, messages,
// commands and list. Each window gives one of these to the GridMasterForm template.

// A data column of the grid.
struct CodeTableColumn {
    QString heading;
    double widthChars = 0; // 0: the grid's default width
    int maxLength = 60;
    bool upperCase = false;
    bool centred = false;
};

// A message of the cell and row checks (no caption of its own: the program's title).
struct CheckMessage {
    QString text;
    Messages::Icon icon = Messages::Icon::None;
};

// The failures of the cell check and of the row check, in the order they are tested.
enum class CheckFailure { None, MissingCode, RepeatedCode, MissingDescription, MissingThird };

struct CheckMessages {
    CheckMessage missingCode;
    CheckMessage repeatedCode;
    CheckMessage missingDescription;
    CheckMessage missingThird;

    const CheckMessage& of(CheckFailure failure) const;
};

// The third grid column: none (movie types), may stay empty (languages) or required.
enum class ThirdColumn { None, Optional, Required };

enum class ListKind { Spreadsheet, TextReport };

// The spreadsheet list: the table in description order, numbered, under a title block.
struct SpreadsheetListSpec {
    QString codeHeading;
    QString descriptionHeading;
    QString lastTitleLine;
};

// A column of another table that holds a code-table's codes (constant identifiers).
struct CodeUse {
    QString table;
    QString column;
};

struct CodeTableDefinition {
    // ---- the window
    QString formName;    // the key of its toolbar state
    QString menuItem;    // the "&Masters" item that opens it
    QString caption;     // the window's caption
    QString statusTitle; // shown in the main window's status-bar panel 2 at every activation
    QSize windowSize;    // in twips, as designed
    QRect frameRect;     // the frame within the window (twips); its left edge is centred
    QRect gridRect;      // the grid within the frame (twips)
    bool centreInMainWindow = false;

    // ---- the table (constant identifiers)
    QString table;
    QString codeColumn;
    QString descriptionColumn;
    QString thirdColumnName; // empty when there is no third column

    // ---- the grid
    QList<CodeTableColumn> columns; // 2 or 3 data columns; the mark column follows
    CodeTableColumn markColumn;
    double headerHeightPoints = 0;
    double rowHeightPoints = 0;
    ThirdColumn third = ThirdColumn::None;
    int idleRowCount = 1; // rows left after a save or cancel

    // ---- rules
    bool apostropheToBackquote = false; // a typed "'" becomes "`" in the grid
    bool editHintOnGridFocus = false;   // the editing hint is written when the grid takes the focus
    bool previewAtEveryActivation = false;
    bool previewAfterCancelAndSave = false;
    QString nullThirdShownAs; // what a null third value loads as
    bool trimThirdOnLoad = false;
    bool keepCodesInUseByMedia = false; // a marked language that a disc uses is not deleted
    // Columns of other tables that hold this table's codes: a marked code that one of them holds refuses
    // the whole save, naming the code (refusedDelete, its "%1" the code), and nothing is written.
    QList<CodeUse> codeUsers;
    CheckMessage refusedDelete;
    bool safeTextInUpdate = false;  // the description of an update follows the visible typing rule
    bool loadShowsOwnError = false; // a failing load shows "number text" itself instead of the caller
    // What the session keeps of the table, forgotten once a save has been sent; none where nothing is kept.
    void (*forgetKept)() = nullptr;

    CheckMessages cellMessages;
    CheckMessages rowMessages;
    CheckMessage emptySave;
    Messages::Icon saveRowErrorIcon = Messages::Icon::None;

    // ---- the list behind Preview
    ListKind listKind = ListKind::TextReport;
    SpreadsheetListSpec spreadsheet;

    int markColumnNumber() const { return int(columns.size()) + 1; }
    bool hasThirdColumn() const { return third != ThirdColumn::None; }
};
