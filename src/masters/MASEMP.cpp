/*
 * Builds the definition of the employee window for GridMasterForm, and the two message sets that
 * go with it. The profession window takes the same two sets, so a changed wording shows in both
 * windows. employeeTable() is called by the constructor for each window and once more at
 * registration.
 */
#include "MASEMP.h"

#include "CodeTables.h"

using Icon = Messages::Icon;

// The four texts go by position: code missing, code used twice, description missing, third value
// missing. Swapping two entries would show the wrong text for a failed check.
CheckMessages designationCellMessages()
{
    return {{QStringLiteral("Desg. code should be entered"), Icon::Information},
            {QStringLiteral("Desg. code already selected."), Icon::Exclamation},
            {QStringLiteral("Description should be entered"), Icon::Information},
            {QStringLiteral("Percent should be entered"), Icon::Information}};
}

// Same order as the cell messages, with its own wording for a code entered twice.
CheckMessages designationRowMessages()
{
    return {{QStringLiteral("Desg. code should be entered"), Icon::Information},
            {QStringLiteral("Desg. Code already entered"), Icon::Exclamation},
            {QStringLiteral("Description should be entered"), Icon::Information},
            {QStringLiteral("Percent should be entered"), Icon::Information}};
}

CodeTableDefinition employeeTable()
{
    CodeTableDefinition d;
    d.formName = QStringLiteral("MASEMP");
    d.menuItem = QStringLiteral("N18");
    d.caption = QStringLiteral("Employees . . .");
    d.statusTitle = QStringLiteral("Designation Master");
    d.windowSize = {9960, 4530};
    d.frameRect = {150, 120, 9645, 3855};
    d.gridRect = {735, 270, 8355, 3465};

    d.table = QStringLiteral("MASEMP");
    d.codeColumn = QStringLiteral("FEMPCODE");
    d.descriptionColumn = QStringLiteral("FEMPNAME");
    d.thirdColumnName = QStringLiteral("FDESGCODE");

    // Code, name and designation, in the order of FEMPCODE, FEMPNAME and FDESGCODE above; a column
    // moved here has to move there as well.
    d.columns = {{QStringLiteral("Emp Code"), 8.75, 4, true, false},
                 {QStringLiteral("Name"), 38.25, 50, false, false},
                 {QStringLiteral("Desig."), 9.62, 60, false, false}};
    d.markColumn = {QStringLiteral("Del."), 5.5};
    d.headerHeightPoints = 20.3;
    d.rowHeightPoints = 10.5;
    d.third = ThirdColumn::Required;
    // A text, not a number, as the grid's third value is handled as text.
    d.nullThirdShownAs = QStringLiteral("0");
    d.trimThirdOnLoad = true;

    d.cellMessages = designationCellMessages();
    d.rowMessages = designationRowMessages();
    d.emptySave = {QStringLiteral("No Details found"), Icon::None};

    d.listKind = ListKind::TextReport;
    return d;
}

MASEMP::MASEMP(QWidget* parent) : GridMasterForm(employeeTable(), parent) {}
