#include "TitleChanges.h"

namespace TitleChanges
{

namespace
{

// FNV-1a, 64 bits.
quint64 hashed(const QByteArray& bytes, quint64 hash = 0xcbf29ce484222325ULL)
{
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The text in small letters, where it is printing ASCII.
std::optional<QByteArray> folded(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            return std::nullopt;
        bytes += char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return bytes;
}

} // namespace

std::optional<quint64> titleHash(const QString& name, const QString& category)
{
    const std::optional<QByteArray> n = folded(name);
    const std::optional<QByteArray> c = folded(category);
    if (!n || !c)
        return std::nullopt;
    return hashed(*c, hashed(*n + '\n'));
}

Snapshot snapshot(const TitleStates& states)
{
    Snapshot taken;
    taken.mark = states.mark;
    for (const TitleStates::Row& row : states.rows) {
        std::optional<quint64> title = titleHash(row.title.name, row.title.category);
        if (!title) {
            // Spellings the server takes as one fall together here at worst with others: more titles
            // taken as touched, never fewer.
            title =
                hashed((row.title.name.toCaseFolded() + QLatin1Char('\n') + row.title.category.toCaseFolded())
                           .toUtf8(),
                       0x84222325cbf29ce4ULL);
            taken.unmatched.insert(*title);
        }
        // A sum, so that the order of the rows does not count.
        taken.states[*title] += hashed(row.state);
    }
    return taken;
}

Changed between(const Snapshot& before, const Snapshot& after)
{
    if (before.mark.isEmpty() || before.mark != after.mark)
        return std::nullopt;
    QSet<quint64> changed;
    const auto compare = [&](const QHash<quint64, quint64>& one, const QHash<quint64, quint64>& other) {
        for (auto it = one.cbegin(); it != one.cend(); ++it) {
            if (other.value(it.key()) != it.value())
                changed.insert(it.key());
        }
    };
    compare(before.states, after.states);
    compare(after.states, before.states);
    for (const quint64 title : std::as_const(changed)) {
        if (before.unmatched.contains(title) || after.unmatched.contains(title))
            return std::nullopt;
    }
    return changed;
}

} // namespace TitleChanges
