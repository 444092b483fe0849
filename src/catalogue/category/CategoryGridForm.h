#pragma once

#include "CategoryDetailData.h"
#include "GridEntryForm.h"
#include "Messages.h"
#include "lists/CategoryListCommand.h"

class QGridLayout;

// What the rental-rates and prefix windows share: a grid window whose header is the media category
// text(0) and whose lines are the category's rows of one detail table, keyed by column 1. Here once: the
// category box and its F1 list, taking the category (checked against MASCAT, its lines loaded), the cell
// and row checks of the key, the save by line status and mark in one transaction, and the category's list
// behind Preview. Each window gives its table, columns, messages and statements.
//
// Beyond the frame's design: the save checks again that no key stands twice among the lines it keeps or
// is already stored for the category, and Preview is offered as soon as a category is loaded, so the
// list of the category on display can be printed.
class CategoryGridForm : public GridEntryForm
{
    Q_OBJECT
public:
    void display_record(Recordset& rsdisp, QString& tagname) override;
    void VPSproc(QString& operation) override;
    // The window's report file; empty until its first list.
    const QString& reportFile() const { return m_list.reportFile(); }

protected:
    CategoryGridForm(int markColumn, const CategoryDetailTable& table, CategoryListCommand::Writer listWriter,
                     QWidget* parent);

    QGridLayout* headerLayout() const { return m_headerLayout; }
    // The category code as the statements take it, and the key of a line, without blanks at either end.
    QString category() const;
    QString lineKey(int row) const;

    // ---- what each window gives
    // The key's name in the messages: "Language Code", "Language Prefix".
    virtual QString keyName() const = 0;
    // The category's lines, in key order.
    virtual Recordset loadLines(const QString& category) = 0;
    // Fills the data columns of a line from a loaded row.
    virtual void showLine(int row, const Recordset& line) = 0;
    // The category was found in MASCAT (before its lines load), and the first loaded line (nothing).
    virtual void categoryFound(const Recordset&) {}
    virtual void firstLineLoaded(const Recordset&) {}
    // The statements of one line of the save: a new line, and a loaded line that was changed. An update
    // that must not be made says why and answers false; the save is then rolled back.
    virtual void insertLine(Transaction& transaction, int row) = 0;
    virtual bool updateLine(Transaction& transaction, int row) = 0;

    // ---- the frames' hooks, the same in both windows
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QString fieldHintText() const override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void browseToolbarExtras() override;
    bool ValidateCell(int col, int row, int newCol, int newRow, bool flag) override;
    bool ValidateRow(int row) override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;

private:
    void takeCategory();
    // The first other line, from 1 to the last data line, whose key is the same; 0 when none.
    int otherLineWithKey(int row, const QString& key, bool skipTicked = false) const;
    bool refuseKey(int row, const QString& message, const QString& caption, Messages::Icon icon);
    void showCheckError(const std::exception& e);

    const CategoryDetailTable m_table;
    CategoryListCommand m_list;
    QGridLayout* m_headerLayout = nullptr;
};
