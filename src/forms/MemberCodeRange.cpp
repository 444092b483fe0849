/*
 * Sets up the CodeRange pair for member codes and, when From is left with a text that counts as
 * zero, opens the upper end of the range.
 */
#include "MemberCodeRange.h"

#include <QLineEdit>

MemberCodeRange::MemberCodeRange(ReportForm& form, Options options)
    : CodeRange(form, Boxes{options.fromIndex,
                            options.toIndex,
                            options.label,
                            QStringLiteral("From Customer Code"),
                            QStringLiteral("To Customer Code"),
                            options.maxLength,
                            true,
                            true,
                            options.lookup,
                            {},
                            false}),
      m_rangeEnd(options.rangeEnd)
{
}

LookupRequest MemberCodeRange::membersWhoBorrowed()
{
    // EXISTS gives one row per member however many loans there are, where a join would repeat the
    // member. Inside the subquery a bare FCUSTCODE would mean CIRCULATE's own column, hence the
    // qualified name.
    return LookupRequest{QStringLiteral("MASCUST"),
                         {QStringLiteral("MASCUST.FCUSTCODE"), QStringLiteral("FCUSTCODE")},
                         {QStringLiteral("MASCUST.FCUSTNAME"), QStringLiteral("FCUSTNAME")},
                         SqlCondition{QStringLiteral("EXISTS (SELECT 1 FROM CIRCULATE "
                                                     "WHERE CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE)"),
                                      {}}};
}

void MemberCodeRange::fromLeft(const QString& fromText)
{
    // To is overwritten even if it already held a code.
    if (leadingNumber(fromText) == 0.0)
        toBox()->setText(m_rangeEnd);
}
