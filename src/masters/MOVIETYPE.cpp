/*
 * Builds the definition of the movie type window for GridMasterForm. It is the one code table here
 * with just a code and a description, so the third column is switched off and its name is left
 * unset. movieTypeTable() serves both the constructor and the registration of the menu item.
 */
#include "MOVIETYPE.h"

#include "CodeTables.h"

using Icon = Messages::Icon;

CodeTableDefinition movieTypeTable()
{
    CodeTableDefinition d;
    d.formName = QStringLiteral("MOVIETYPE");
    d.menuItem = QStringLiteral("N11");
    d.caption = QStringLiteral("Movie Types . . .");
    d.statusTitle = QStringLiteral("Type Master");
    d.windowSize = {9660, 6540};
    d.frameRect = {90, 0, 9465, 3855};
    d.gridRect = {435, 270, 8685, 3255};
    d.centreInMainWindow = true;

    d.table = QStringLiteral("MOVIETYPE");
    d.codeColumn = QStringLiteral("FMOVIETYPE");
    d.descriptionColumn = QStringLiteral("FTYPEDESC");

    // Two columns where the other code tables have three; this has to agree with ThirdColumn::None
    // below and with the missing thirdColumnName.
    d.columns = {{QStringLiteral("Movie Type"), 9.62, 4, true, true},
                 {QStringLiteral("Type Desc"), 49.25, 100, false, false}};
    d.markColumn = {QStringLiteral("Delete"), 7};
    d.headerHeightPoints = 25.2;
    d.rowHeightPoints = 12.6;
    d.third = ThirdColumn::None;

    d.editHintOnGridFocus = true;
    d.previewAtEveryActivation = true;
    d.previewAfterCancelAndSave = true;
    d.safeTextInUpdate = true;

    // By position: code missing, code used twice, name missing. The empty fourth entry stands for
    // the third value, which this table does not have.
    d.cellMessages = {{QStringLiteral("Type code should be Entered"), Icon::Information},
                      {QStringLiteral("Type code already Exist!!"), Icon::Information},
                      {QStringLiteral("Type Name should be Entered"), Icon::Information},
                      {}};
    d.rowMessages = {{QStringLiteral("Type code should be Entered"), Icon::Exclamation},
                     {QStringLiteral("Type Code already Entered"), Icon::Exclamation},
                     {QStringLiteral("Type Name should be entered."), Icon::Exclamation},
                     {}};
    d.emptySave = {QStringLiteral("No Details found."), Icon::Exclamation};
    d.saveRowErrorIcon = Icon::Exclamation;

    d.listKind = ListKind::Spreadsheet;
    // The headings of the code and the name, followed by the title of the list.
    d.spreadsheet = {QStringLiteral("Type Code"), QStringLiteral("Type Name"),
                     QStringLiteral("Type Details")};
    return d;
}

MOVIETYPE::MOVIETYPE(QWidget* parent) : GridMasterForm(movieTypeTable(), parent) {}
