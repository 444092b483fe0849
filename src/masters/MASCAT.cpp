/*
 * Builds the definition of the category window and hands it to GridMasterForm, which does the
 * loading, checking and saving; nothing here acts on its own. categoryTable() makes a fresh
 * definition at each call: once per window opened, through the constructor, and once at
 * registration, which needs the menu item.
 */
#include "MASCAT.h"

#include "CodeTables.h"
#include "KeptCategories.h"

using Icon = Messages::Icon;

CodeTableDefinition categoryTable()
{
    CodeTableDefinition d;
    d.formName = QStringLiteral("MASCAT");
    d.menuItem = QStringLiteral("N19");
    d.caption = QStringLiteral("Category . . .");
    // Copies the caption, so it has to come after the caption is set.
    d.statusTitle = d.caption;
    d.windowSize = {9375, 4530};
    d.frameRect = {150, 120, 9045, 3855};
    d.gridRect = {405, 270, 8265, 3465};

    d.table = QStringLiteral("MASCAT");
    d.codeColumn = QStringLiteral("FCATCODE");
    d.descriptionColumn = QStringLiteral("FCATDESC");
    d.thirdColumnName = QStringLiteral("FPREFIX");

    // The columns stand in the order code, description, third value, the same order as the three
    // column names above.
    d.columns = {{QStringLiteral("Category Code"), 8.75, 4, true, false},
                 {QStringLiteral("Description"), 38.25, 50, false, false},
                 {QStringLiteral("Prefix"), 10.12, 1, true, false}};
    d.markColumn = {QStringLiteral("Del."), 5.5};
    d.headerHeightPoints = 20.3;
    d.rowHeightPoints = 10.5;
    d.third = ThirdColumn::Required;
    d.trimThirdOnLoad = true;
    d.idleRowCount = 0;

    d.apostropheToBackquote = true;
    d.previewAfterCancelAndSave = true;
    // The function itself is handed over here; nothing is called while the definition is built.
    d.forgetKept = KeptCategories::forget;

    // The order counts, not the wording: code missing, code used twice, description missing,
    // prefix missing. The row messages follow the same order.
    d.cellMessages = {{QStringLiteral("Category code should be entered"), Icon::Information},
                      {QStringLiteral("Category code already exists"), Icon::Exclamation},
                      {QStringLiteral("Description should be entered"), Icon::Information},
                      {QStringLiteral("Prefix should be entered"), Icon::Information}};
    d.rowMessages = {{QStringLiteral("Category code should be entered"), Icon::Information},
                     {QStringLiteral("Category code already entered"), Icon::Exclamation},
                     {QStringLiteral("Description should be entered"), Icon::Information},
                     {QStringLiteral("Prefix should be entered"), Icon::Information}};
    d.emptySave = {QStringLiteral("No Details found"), Icon::None};
    // The columns that can hold a category code; in MASMEDIA it is FMEDIATYPE. The refusal text
    // below names these four users in words, so a table added here needs a word there too.
    d.codeUsers = {{QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIATYPE")},
                   {QStringLiteral("RENTDET"), QStringLiteral("FCATCODE")},
                   {QStringLiteral("MASPREFIX"), QStringLiteral("FCATCODE")},
                   {QStringLiteral("MEMTYPE"), QStringLiteral("FCATCODE")}};
    d.refusedDelete = {QStringLiteral("Category %1 is used by discs, rents, prefixes or members and cannot "
                                      "be deleted"),
                       Icon::Exclamation};

    d.listKind = ListKind::TextReport;
    return d;
}

MASCAT::MASCAT(QWidget* parent) : GridMasterForm(categoryTable(), parent) {}
