#include "VisitorSearches.h"

#include "CatalogueSchema.h"
#include "Connection.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace
{

// The results a page of a search shows (the catalogue's own).
constexpr int PageLength = 50;

struct Title {
    QString key;
    QString name;
};

// The words of a name without its numbers, in small letters: what a visitor who looks for the titles of
// that name types ("ghost moon" for GHOST MOON 606 and its like).
QString wordsOf(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    static const QRegularExpression number(QStringLiteral("^\\p{N}+$"));
    QStringList words;
    for (const QString& word : name.split(separators, Qt::SkipEmptyParts))
        if (!number.match(word).hasMatch())
            words << word.toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

VisitorSearches::VisitorSearches(Connection& db, int count)
{
    // One row a title the catalogue lists (its lowest disc code its key), in a fixed order.
    QList<Title> titles;
    for (Recordset rs =
             db.query(QStringLiteral("SELECT MIN(FMEDIACODE), FMEDIANAME FROM %1 WHERE FMEDIANAME "
                                     "IS NOT NULL AND FMEDIATYPE IS NOT NULL AND COALESCE(FSUSPEND, "
                                     "'F') <> 'T' GROUP BY FMEDIANAME, FMEDIATYPE ORDER BY 2, 1")
                          .arg(QLatin1String(CatalogueSchema::DiscView)));
         !rs.eof(); rs.moveNext())
        titles.append({rs.value(0).toString(), rs.value(1).toString()});
    if (titles.isEmpty())
        return;
    QRandomGenerator random(11);
    std::shuffle(titles.begin(), titles.end(), random);
    const int ranked = std::min(int(titles.size()), RankedTitles);
    m_titles = int(titles.size());

    // Zipf's law over the ranks: the title of rank r is asked for in proportion to 1/r.
    std::vector<double> cumulative(std::size_t(ranked), 0.0);
    double sum = 0;
    for (int r = 0; r < ranked; ++r)
        cumulative[std::size_t(r)] = sum += 1.0 / (r + 1);
    const auto rankedTitle = [&]() -> const Title& {
        const double drawn = random.generateDouble() * sum;
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), drawn) - cumulative.begin();
        return titles.at(std::min(qsizetype(at), qsizetype(ranked - 1)));
    };

    QSet<QString> words;
    QSet<QString> unseen;
    for (int i = 0; i < count; ++i) {
        const int kind = int(random.bounded(100));
        Visit visit;
        if (kind < UnseenPercent) {
            // A piece of any title, 5 to 10 characters, asked by no other visit.
            for (int attempt = 0; attempt < 20 && visit.title.isEmpty(); ++attempt) {
                const QString name = titles.at(random.bounded(int(titles.size()))).name;
                const int length = std::min(int(name.size()), 5 + int(random.bounded(6)));
                const QString piece =
                    name.mid(random.bounded(int(name.size()) - length + 1), length).toLower().trimmed();
                if (piece.size() >= 3 && !unseen.contains(piece) && !words.contains(piece)) {
                    unseen.insert(piece);
                    visit.title = piece;
                }
            }
            if (visit.title.isEmpty())
                continue;
        } else if (kind < UnseenPercent + TitlePagePercent) {
            visit.key = rankedTitle().key;
        } else {
            // A later page of the titles of its name's words; a first page of them, or of its whole name.
            const Title& title = rankedTitle();
            const bool later = kind < UnseenPercent + TitlePagePercent + LaterPagePercent;
            visit.title = later || random.bounded(2) == 0 ? wordsOf(title.name) : title.name.toLower();
            if (visit.title.isEmpty())
                visit.title = title.name.toLower();
            if (unseen.contains(visit.title))
                continue;
            words.insert(visit.title);
            if (later)
                visit.offset = PageLength * (1 + int(random.bounded(2)));
        }
        m_visits.append(visit);
    }
    m_words = int(words.size());
}

QStringList VisitorSearches::addresses(bool api) const
{
    QStringList addresses;
    addresses.reserve(m_visits.size());
    for (const Visit& visit : m_visits) {
        if (!visit.key.isEmpty()) {
            addresses << QLatin1String(api ? "/api/title?key=" : "/title?key=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(visit.key));
            continue;
        }
        QString address = QLatin1String(api ? "/api/search?title=" : "/?title=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(visit.title));
        if (visit.offset > 0)
            address += QStringLiteral("&offset=%1").arg(visit.offset);
        addresses << address;
    }
    return addresses;
}

QString VisitorSearches::describe() const
{
    return QStringLiteral(
               "%1 visits drawn from the shop's %2 titles: %3% searches never seen before, %4% "
               "title pages and the rest searches by a title's name or its words (%5 texts), %6% of "
               "all a second or third page of results; titles asked for by Zipf's law over %7 ranks")
        .arg(m_visits.size())
        .arg(m_titles)
        .arg(UnseenPercent)
        .arg(TitlePagePercent)
        .arg(m_words)
        .arg(LaterPagePercent)
        .arg(std::min(m_titles, RankedTitles));
}
