/*
 * Sets up the two inputs of the member list and reacts to them: a box for one category code and a
 * pair of boxes for a range of member codes. The category box registers itself with the form,
 * which reaches it through its text index. A lookup passes its choice back through the shared
 * LookupCode and LookupName.
 */
#include "MemberListBoxes.h"

#include "ProgramState.h"
#include "ReportForm.h"
#include "lookup/ShowLookupList.h"

#include <QLineEdit>

namespace
{
constexpr int CategoryIndex = 0;
} // namespace

MemberCategoryBox::MemberCategoryBox(ReportForm& form)
{
    m_box = form.addTextBox(CategoryIndex, QStringLiteral("Media Type"), ToolTip, 7);
    form.addTextBoxes(this);
}

bool MemberCategoryBox::owns(int textIndex) const
{
    return textIndex == CategoryIndex;
}

KeyFilters MemberCategoryBox::keyFilters() const
{
    KeyFilters filters;
    filters.upperCaseBoxes = {CategoryIndex};
    return filters;
}

void MemberCategoryBox::lookup(int)
{
    ShowLookupList(
        LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"), QStringLiteral("FCATDESC")));
    m_box->setText(LookupCode);
    // Emptied once used, so that this choice is not left in the shared state for a later lookup to
    // find.
    LookupName.clear();
    LookupCode.clear();
}

MemberListRange::MemberListRange(ReportForm& form)
    : CodeRange(form, Boxes{2,
                            3,
                            QStringLiteral("Customer Range"),
                            QStringLiteral("From Customer Code"),
                            QStringLiteral("To Customer Code"),
                            100,
                            false,
                            true,
                            LookupRequest::of(QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE"),
                                              QStringLiteral("FCUSTNAME")),
                            {},
                            false})
{
}

void MemberListRange::fromLeft(const QString& fromText)
{
    // The match is exact: "00" is copied into To like a code, and an empty From empties To.
    if (fromText == QLatin1String("0") || fromText == RangeStart) {
        fromBox()->setText(RangeStart);
        toBox()->setText(RangeEnd);
    } else {
        toBox()->setText(fromText);
    }
}
