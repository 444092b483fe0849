/*
 * Counts answers by source and duration in relaxed atomics, and writes them out as monitoring text
 * on request. Each answer adds to one histogram bucket and to a sum of nanoseconds; totals are not
 * stored but added up from the buckets when read. The text is built from local copies of the
 * counters, with the stores' and the database's figures handed in by the caller.
 */
#include "CatalogueMetrics.h"

#include <algorithm>

namespace
{

// Indexed by the value of Source, so the order must follow the enum's.
constexpr const char* SourceNames[] = {"memory", "database"};

// A label's value as the format writes it: a backslash, a double quote and a line end escaped.
QByteArray labelValue(const QByteArray& value)
{
    // Escaping goes character by character in one pass, so a backslash added here is not escaped
    // again.
    QByteArray escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '"')
            escaped += "\\\"";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

QByteArray number(quint64 value)
{
    return QByteArray::number(value);
}

// Writes the two lines that head each metric: its help, then its type.
void describe(QByteArray& text, const char* name, const char* type, const char* help)
{
    text += QByteArray("# HELP ") + name + ' ' + help + '\n';
    text += QByteArray("# TYPE ") + name + ' ' + type + '\n';
}

} // namespace

void CatalogueMetrics::answered(Source source, std::chrono::nanoseconds took)
{
    Series& series = m_series[std::size_t(source)];
    const double seconds = std::chrono::duration<double>(took).count();
    // lower_bound finds the first bound not below the time, so a time equal to a bound counts
    // within it, as the format's "le" asks. 0.002 s falls in the bucket of 0.0025 (index 4); 3 s
    // is past every bound and gives index 14, the extra last bucket.
    const auto bucket = std::lower_bound(BucketBounds.begin(), BucketBounds.end(), seconds);
    series.buckets[std::size_t(bucket - BucketBounds.begin())].fetch_add(1, std::memory_order_relaxed);
    // A negative duration counts as 0, since converted to unsigned it would add a huge number to
    // the sum.
    series.nanoseconds.fetch_add(quint64(std::max<std::chrono::nanoseconds::rep>(took.count(), 0)),
                                 std::memory_order_relaxed);
}

quint64 CatalogueMetrics::answers(Source source) const
{
    quint64 count = 0;
    // The buckets are not cumulative, so adding them counts each answer once.
    for (const std::atomic<quint64>& bucket : m_series[std::size_t(source)].buckets)
        count += bucket.load(std::memory_order_relaxed);
    return count;
}

QByteArray CatalogueMetrics::exposition(const QList<Store>& stores,
                                        const std::optional<Database>& database) const
{
    // Each series' buckets are read once, and its count is their sum: the count and the last bucket agree
    // however many answers are counted meanwhile.
    std::array<std::array<quint64, BucketBounds.size() + 1>, 2> buckets{};
    std::array<quint64, 2> counts{};
    std::array<quint64, 2> nanoseconds{};
    for (std::size_t s = 0; s < m_series.size(); ++s) {
        for (std::size_t b = 0; b < buckets[s].size(); ++b) {
            buckets[s][b] = m_series[s].buckets[b].load(std::memory_order_relaxed);
            counts[s] += buckets[s][b];
        }
        nanoseconds[s] = m_series[s].nanoseconds.load(std::memory_order_relaxed);
    }

    QByteArray text;
    describe(text, "discovane_catalogue_searches_total", "counter",
             "Answers of the pages and the JSON that read the shop's database, by where they came from: kept "
             "in memory, or read from the database.");
    // Both sources get a line even at 0, so the series exist from the first reading.
    for (std::size_t s = 0; s < counts.size(); ++s)
        text += QByteArray("discovane_catalogue_searches_total{from=\"") + SourceNames[s] + "\"} " +
                number(counts[s]) + '\n';

    describe(text, "discovane_catalogue_search_seconds", "histogram",
             "Seconds from a request read whole to its answer made, by where the answer came from.");
    for (std::size_t s = 0; s < counts.size(); ++s) {
        const QByteArray from = QByteArray("from=\"") + SourceNames[s] + '"';
        // The format wants each bucket to include those below it. Answers of 0.0003 s and 0.002 s
        // are held in buckets 2 and 4, and are written as 0, 0, 1, 1, 2 and then 2 up to "+Inf".
        quint64 cumulative = 0;
        for (std::size_t b = 0; b < buckets[s].size(); ++b) {
            cumulative += buckets[s][b];
            // The index past the last bound is the bucket for everything slower, which the format
            // names "+Inf".
            const QByteArray bound =
                b < BucketBounds.size() ? QByteArray::number(BucketBounds[b], 'g', 6) : QByteArray("+Inf");
            text += "discovane_catalogue_search_seconds_bucket{" + from + ",le=\"" + bound + "\"} " +
                    number(cumulative) + '\n';
        }
        // The sum is held in nanoseconds and written in seconds; nine decimals keep the single
        // nanosecond, so 1500000 becomes 0.001500000.
        text += "discovane_catalogue_search_seconds_sum{" + from + "} " +
                QByteArray::number(double(nanoseconds[s]) / 1e9, 'f', 9) + '\n';
        text += "discovane_catalogue_search_seconds_count{" + from + "} " + number(counts[s]) + '\n';
    }

    describe(text, "discovane_catalogue_memory_bytes", "gauge",
             "Memory held by each store of what is kept until the database changes.");
    // The lines of one metric must stand together under its heading, hence a second walk over the
    // stores for the bounds.
    for (const Store& store : stores)
        text += "discovane_catalogue_memory_bytes{store=\"" + labelValue(store.name) + "\"} " +
                number(store.bytes) + '\n';
    describe(text, "discovane_catalogue_memory_bound_bytes", "gauge",
             "The most each store may hold (ANSWERMEMORY; 0: nothing kept).");
    for (const Store& store : stores)
        text += "discovane_catalogue_memory_bound_bytes{store=\"" + labelValue(store.name) + "\"} " +
                number(store.bound) + '\n';

    // Without a database to report, its three metrics are left out whole, headings too, rather
    // than written as 0.
    if (database) {
        describe(text, "discovane_catalogue_database_generation", "gauge",
                 "The generation of the database the kept answers belong to: one more at every change seen "
                 "(on a standby, once replayed) and at the turn of the day.");
        text += "discovane_catalogue_database_generation " + number(database->generation) + '\n';
        describe(text, "discovane_catalogue_database_position_known", "gauge",
                 "1 while the database's position was asked a moment ago, so that kept answers are given; 0 "
                 "while no visitor came for a moment, or the database did not answer.");
        text +=
            QByteArray("discovane_catalogue_database_position_known ") + (database->known ? "1" : "0") + '\n';
        describe(text, "discovane_catalogue_database_position", "gauge",
                 "The database's own mark of its last change (PostgreSQL: its snapshot; the embedded "
                 "database: its data version), always 1.");
        // A sample's value must be a number, so the position, a text, goes into a label and the
        // value stays 1.
        text +=
            "discovane_catalogue_database_position{position=\"" + labelValue(database->position) + "\"} 1\n";
    }
    return text;
}
