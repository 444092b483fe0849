/*
 * Judges the cells and rows of a code table through the GridTexts interface, without changing the
 * grid. checkCell() tests one cell as it is left, while checkRow() tests the whole row and returns
 * the first failure. That failure then selects the message through CheckMessages::of() and the
 * column through failingColumn().
 */
#include "CodeTableChecks.h"

#include "WorkRecordset.h"

namespace
{
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

constexpr int CodeCol = 1;
constexpr int DescriptionCol = 2;
constexpr int ThirdCol = 3;
} // namespace

// Meant for a real failure: None also yields the message for the third column.
const CheckMessage& CheckMessages::of(CheckFailure failure) const
{
    switch (failure) {
    case CheckFailure::MissingCode:
        return missingCode;
    case CheckFailure::RepeatedCode:
        return repeatedCode;
    case CheckFailure::MissingDescription:
        return missingDescription;
    case CheckFailure::MissingThird:
    case CheckFailure::None:
        break;
    }
    return missingThird;
}

namespace CodeTableChecks
{

bool codeRepeated(const GridTexts& grid, int row)
{
    const QString code = grid.text(CodeCol, row);
    const int last = grid.lastDataRow();
    for (int other = 1; other <= last; ++other) {
        // The row itself is passed over, since it would match its own code.
        if (other != row && WorkRecordset::sameCode(grid.text(CodeCol, other), code))
            return true;
    }
    return false;
}

CheckFailure checkCell(const CodeTableDefinition& definition, const GridTexts& grid, int col, int row,
                       int newRow)
{
    // Leaving row 5 for row 5, row 6 or -1 tests the code; going up to row 4 does not, and the
    // result is then None.
    if (col == CodeCol && (newRow == -1 || newRow >= row)) {
        if (blank(grid.text(CodeCol, row)))
            return CheckFailure::MissingCode;
        if (codeRepeated(grid, row))
            return CheckFailure::RepeatedCode;
    } else if (col == DescriptionCol) {
        if (blank(grid.text(DescriptionCol, row)))
            return CheckFailure::MissingDescription;
    } else if (col == ThirdCol && definition.third == ThirdColumn::Required) {
        if (blank(grid.text(ThirdCol, row)))
            return CheckFailure::MissingThird;
    }
    return CheckFailure::None;
}

CheckFailure checkRow(const CodeTableDefinition& definition, const GridTexts& grid, int row)
{
    // Blank comes before repeated, so an empty code is reported as missing even when other rows
    // are empty too.
    if (blank(grid.text(CodeCol, row)))
        return CheckFailure::MissingCode;
    if (codeRepeated(grid, row))
        return CheckFailure::RepeatedCode;
    if (blank(grid.text(DescriptionCol, row)))
        return CheckFailure::MissingDescription;
    if (definition.third == ThirdColumn::Required && blank(grid.text(ThirdCol, row)))
        return CheckFailure::MissingThird;
    return CheckFailure::None;
}

int failingColumn(CheckFailure failure)
{
    switch (failure) {
    case CheckFailure::MissingDescription:
        return DescriptionCol;
    case CheckFailure::MissingThird:
        return ThirdCol;
    default:
        // Both code failures land here, and so does None.
        return CodeCol;
    }
}

} // namespace CodeTableChecks
