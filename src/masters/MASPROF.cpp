/*
 * Builds the definition of the profession window for GridMasterForm: a required prefix, a text
 * report as list, and messages borrowed from the employee window. professionTable() is called by
 * the constructor and at registration.
 */
#include "MASPROF.h"

#include "CodeTables.h"

CodeTableDefinition professionTable()
{
    CodeTableDefinition d;
    d.formName = QStringLiteral("MASPROF");
    d.menuItem = QStringLiteral("N1B");
    d.caption = QStringLiteral("Profession . . .");
    // Takes the caption's text, so the caption must be set first.
    d.statusTitle = d.caption;
    d.windowSize = {9375, 4530};
    d.frameRect = {150, 120, 9045, 3855};
    d.gridRect = {405, 270, 8265, 3465};

    d.table = QStringLiteral("MASPROF");
    d.codeColumn = QStringLiteral("FPROFCODE");
    d.descriptionColumn = QStringLiteral("FPROFDESC");
    d.thirdColumnName = QStringLiteral("FPREFIX");

    d.columns = {{QStringLiteral("Prof code"), 8.75, 4, true, false},
                 {QStringLiteral("Description"), 38.25, 50, false, false},
                 {QStringLiteral("Prefix"), 10.12, 1, true, false}};
    d.markColumn = {QStringLiteral("Del."), 5.5};
    d.headerHeightPoints = 20.3;
    d.rowHeightPoints = 10.5;
    d.third = ThirdColumn::Required;
    d.trimThirdOnLoad = true;

    d.apostropheToBackquote = true;
    d.previewAfterCancelAndSave = true;

    // These sets are defined in MASEMP.cpp and go by position. Wording meant for professions alone
    // would need sets of its own here, since a change there reaches the employees too.
    d.cellMessages = designationCellMessages();
    d.rowMessages = designationRowMessages();
    d.emptySave = {QStringLiteral("No Details found"), Messages::Icon::None};

    d.listKind = ListKind::TextReport;
    return d;
}

MASPROF::MASPROF(QWidget* parent) : GridMasterForm(professionTable(), parent) {}
