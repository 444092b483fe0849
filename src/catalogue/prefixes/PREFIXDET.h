#pragma once

#include "category/CategoryGridForm.h"

#include <QHash>

// The media-code prefix window: for one media category its language prefixes with the category prefix and
// the last running number from which the media register draws codes (table MASPREFIX). Header: text(0) the
// category, text(1) its category prefix (filled by the window). Grid columns: 1 the language prefix, 2 the
// last number, 3 the delete mark, 4 the hidden line status. Preview prints the category's prefixes.
//
// A changed last number is written only if the row still holds the number loaded, so a number that
// another workstation's register advanced meanwhile is never lowered from a stale screen.
class PREFIXDET : public CategoryGridForm
{
    Q_OBJECT
public:
    explicit PREFIXDET(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("PREFIXDET"); }

protected:
    QString keyName() const override { return QStringLiteral("Language Prefix"); }
    Recordset loadLines(const QString& category) override;
    void showLine(int row, const Recordset& line) override;
    void categoryFound(const Recordset& category) override;
    void firstLineLoaded(const Recordset& line) override;
    void insertLine(Transaction& transaction, int row) override;
    bool updateLine(Transaction& transaction, int row) override;

    QString columnPrompt(int col) const override;
    QString keyColumnPrompt(KeyPrompt place) const override;
    int exemptColumn() const override { return 2; }
    std::optional<GridLookup> keyColumnLookup() const override;

private:
    qint64 lastNumberOf(int row) const;

    QHash<int, qint64> m_loadedLastNumbers; // by line, null counting as 0
};
