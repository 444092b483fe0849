/*
 * Turns the parameters of an address's query into a bounded search or a refusal in words. search()
 * looks each name up through value() and reads on after a bad one, so the last refusal found is
 * the one kept. Check the refusal before using the search: its offset or limit may then be -1.
 */
#include "CatalogueQuery.h"

namespace
{
// A whole number from 0 to max written in digits alone; -1 otherwise.
int boundedNumber(const QString& text, int max)
{
    // Nine digits at most, so that toInt() cannot overflow: 999999999 fits an int. Leading zeros
    // count towards the nine.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const int number = text.toInt();
    return number <= max ? number : -1;
}
} // namespace

namespace CatalogueQuery
{

std::optional<QString> value(const QueryText::Parameters& parameters, const QString& name)
{
    // The first match wins even when its value is empty, which differs from a name not given.
    for (const auto& [key, found] : parameters) {
        if (key == name)
            return found;
    }
    return std::nullopt;
}

Search search(const QueryText::Parameters& parameters, bool takesLimit)
{
    Search read;
    const auto text = [&](const QString& name, int maxLength, QString* into) {
        // Trimmed before it is measured: blanks alone count as not given and leave `asked` as it
        // was.
        const QString given = value(parameters, name).value_or(QString()).trimmed();
        if (given.size() > maxLength) {
            read.refusal =
                QStringLiteral("The %1 searched for is longer than %2 characters.").arg(name).arg(maxLength);
            return;
        }
        *into = given;
        read.asked = read.asked || !given.isEmpty();
    };
    text(QStringLiteral("title"), MaxTextLength, &read.search.title);
    text(QStringLiteral("actor"), MaxTextLength, &read.search.actor);
    text(QStringLiteral("language"), MaxCodeLength, &read.search.language);
    text(QStringLiteral("category"), MaxCodeLength, &read.search.category);
    // An offset given but empty is refused, not taken as 0.
    if (const std::optional<QString> offset = value(parameters, QStringLiteral("offset"))) {
        read.search.offset = boundedNumber(*offset, MaxOffset);
        if (read.search.offset < 0)
            read.refusal = QStringLiteral("The offset is a whole number from 0 to %1.").arg(MaxOffset);
    }
    read.search.limit = PageLimit;
    if (const std::optional<QString> limit = value(parameters, QStringLiteral("limit"));
        limit && takesLimit) {
        read.search.limit = boundedNumber(*limit, MaxLimit);
        // Catches 0, which boundedNumber() lets through, as well as its -1.
        if (read.search.limit < 1)
            read.refusal = QStringLiteral("The limit is a whole number from 1 to %1.").arg(MaxLimit);
    }
    return read;
}

} // namespace CatalogueQuery
