/*
 * Builds the definition of the language window for GridMasterForm, which does all the work with
 * it. It differs from the category and profession windows mainly in its optional prefix, its
 * spreadsheet list and the extra switches it sets. languageTable() runs for each window opened and
 * once at registration.
 */
#include "MASLANG.h"

#include "CodeTables.h"

using Icon = Messages::Icon;

CodeTableDefinition languageTable()
{
    CodeTableDefinition d;
    d.formName = QStringLiteral("MASLANG");
    d.menuItem = QStringLiteral("N12");
    d.caption = QStringLiteral("Languages . . .");
    d.statusTitle = QStringLiteral("Language Master");
    d.windowSize = {9840, 4815};
    d.frameRect = {120, 270, 9585, 3855};
    d.gridRect = {600, 270, 8415, 3255};
    d.centreInMainWindow = true;

    d.table = QStringLiteral("MASLANG");
    d.codeColumn = QStringLiteral("FLANGCODE");
    d.descriptionColumn = QStringLiteral("FLANGDESC");
    d.thirdColumnName = QStringLiteral("FPREFIX");

    // The prefix has width 0 but keeps its place as third column, because FPREFIX is still named
    // as the table's third column above.
    d.columns = {{QStringLiteral("Lang. Code"), 8.5, 4, true, true},
                 {QStringLiteral("Language"), 40.1, 100, false, false},
                 {QStringLiteral("Prefix"), 0, 1, true, true}};
    d.markColumn = {QStringLiteral("Delete"), 7};
    d.headerHeightPoints = 37.1;
    d.rowHeightPoints = 12.6;
    d.third = ThirdColumn::Optional;

    d.editHintOnGridFocus = true;
    d.previewAtEveryActivation = true;
    d.previewAfterCancelAndSave = true;
    d.keepCodesInUseByMedia = true;
    d.loadShowsOwnError = true;

    // The fourth place belongs to a missing third value. The prefix is optional here, so the entry
    // stays empty, but it is written out to keep the list at four.
    d.cellMessages = {{QStringLiteral("Language code should be Entered"), Icon::Information},
                      {QStringLiteral("Language code already Exist!!"), Icon::Information},
                      {QStringLiteral("Language Description should be Entered"), Icon::Information},
                      {}};
    d.rowMessages = {{QStringLiteral("Language code should be Entered"), Icon::Exclamation},
                     {QStringLiteral("Language Code already Entered"), Icon::Exclamation},
                     {QStringLiteral("Language Description should be entered."), Icon::Exclamation},
                     {}};
    d.emptySave = {QStringLiteral("No Details found."), Icon::Exclamation};
    d.saveRowErrorIcon = Icon::Exclamation;

    d.listKind = ListKind::Spreadsheet;
    // Two headings, for the code and the description, and then the title; the prefix has no
    // heading among them.
    d.spreadsheet = {QStringLiteral("Language Code"), QStringLiteral("Language Description"),
                     QStringLiteral("Language Details")};
    return d;
}

MASLANG::MASLANG(QWidget* parent) : GridMasterForm(languageTable(), parent) {}
