#pragma once

#include "category/CategoryGridForm.h"

// The rental-rates window: the rent per day of one media category for each language (table RENTDET), which
// the issue screen copies when it lends a disc. Grid columns: 1 the language code, 2 its name, 3 the rent
// per day, 4 the delete mark, 5 the hidden line status. Preview prints the category's rents.
class RENTDET : public CategoryGridForm
{
    Q_OBJECT
public:
    explicit RENTDET(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("RENTDET"); }

protected:
    QString keyName() const override { return QStringLiteral("Language Code"); }
    Recordset loadLines(const QString& category) override;
    void showLine(int row, const Recordset& line) override;
    void insertLine(Transaction& transaction, int row) override;
    bool updateLine(Transaction& transaction, int row) override;

    QString columnPrompt(int col) const override;
    QString keyColumnPrompt(KeyPrompt place) const override;
    int exemptColumn() const override { return 4; }
    std::optional<GridLookup> keyColumnLookup() const override;

private:
    Money rentOf(int row) const;
};
