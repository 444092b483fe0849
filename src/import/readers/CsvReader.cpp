#include "CsvReader.h"

#include "ImportLimits.h"
#include "ImportRefusal.h"
#include "ReadProgress.h"
#include "TableBuilder.h"
#include "TextEncodings.h"
#include "ZipParts.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

using ImportRefusal::refuse;

namespace
{

constexpr qint64 Chunk = 1024 * 1024;
// The records the separator is guessed from.
constexpr int GuessRecords = 20;

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// A file that is no text is refused, in words on what it is where its first bytes say. An archive is
// opened for what may be wrong with it, and refused for that or for holding no spreadsheet.
void checkText(const QString& path, const QByteArray& chunk, bool first)
{
    if (first) {
        if (chunk.startsWith("PK\x03\x04")) {
            ZipParts(path, QStringLiteral("a spreadsheet"));
            refuse(
                QStringLiteral("The file is a zip archive but no .xlsx or .ods spreadsheet this program can "
                               "read, or it is cut short."));
        }
        if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF"))
            refuse(QStringLiteral("The file is written in UTF-16; save it as CSV in UTF-8 and import that."));
        if (chunk.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            refuse(QStringLiteral("The file is an Excel 97-2003 workbook (.xls) or a workbook protected by a "
                                  "password; save it as .xlsx, .ods or CSV and import that."));
    }
    if (chunk.contains('\0'))
        refuse(QStringLiteral("The file is neither a spreadsheet this program reads (.xlsx, .ods) nor a CSV "
                              "text file."));
}

// The fields of the records, character by character, however the text is cut into pieces.
class Fields
{
public:
    Fields(QChar separator, TableBuilder& table) : m_separator(separator), m_table(table) {}

    void add(QStringView text)
    {
        for (qsizetype i = 0; i < text.size();) {
            if (const qsizetype run = plainRun(text, i); run > 0) {
                append(text.mid(i, run));
                i += run;
            } else {
                take(text.at(i++));
            }
        }
    }

    void finish()
    {
        if (m_state == State::Quoted)
            refuse(QStringLiteral("The file ends inside a quoted value that begins in row %1; it may be cut "
                                  "short.")
                       .arg(m_record));
        if (m_inRecord)
            endRecord();
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    void take(QChar c)
    {
        if (m_afterCr) { // a CR ended the record: an LF right after it belongs to it
            m_afterCr = false;
            if (c == QLatin1Char('\n'))
                return;
        }
        if (!m_inRecord) {
            m_inRecord = true;
            ++m_record;
            m_table.startRow(m_record);
        }
        switch (m_state) {
        case State::Quoted:
            if (c == QLatin1Char('"'))
                m_state = State::QuoteInQuoted;
            else if (c == QLatin1Char('\n') && m_field.endsWith(QLatin1Char('\r')))
                m_field.back() = QLatin1Char('\n');
            else
                append(QStringView(&c, 1));
            return;
        case State::QuoteInQuoted:
            if (c == QLatin1Char('"')) {
                append(QStringView(&c, 1));
                m_state = State::Quoted;
                return;
            }
            break;
        case State::FieldStart:
            if (c == QLatin1Char('"')) {
                m_state = State::Quoted;
                return;
            }
            break;
        case State::Unquoted:
            break;
        }
        // Outside quotes (after a closing quote, what follows up to the separator is kept as it stands).
        if (c == m_separator) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            endRecord();
            m_afterCr = c == QLatin1Char('\r');
        } else {
            append(QStringView(&c, 1));
            m_state = State::Unquoted;
        }
    }

    // The characters from `from` on that take() would only append to the field, for them to be appended at
    // once: inside quotes all but a quote and LF (which may end a CR LF), in an unquoted field all but the
    // separator and line breaks.
    qsizetype plainRun(QStringView text, qsizetype from) const
    {
        if (m_afterCr || !m_inRecord || (m_state != State::Quoted && m_state != State::Unquoted))
            return 0;
        qsizetype end = from;
        if (m_state == State::Quoted) {
            while (end < text.size() && text.at(end) != QLatin1Char('"') && text.at(end) != QLatin1Char('\n'))
                ++end;
        } else {
            while (end < text.size() && text.at(end) != m_separator && text.at(end) != QLatin1Char('\n') &&
                   text.at(end) != QLatin1Char('\r'))
                ++end;
        }
        return end - from;
    }

    void append(QStringView characters)
    {
        m_field.append(characters);
        TableBuilder::checkLength(m_field.size(), m_column, m_record);
    }

    void endField()
    {
        if (!m_field.isEmpty())
            m_table.addCell(m_column, ImportCell{ImportCell::Kind::Text, m_field, {}});
        m_field.clear();
        ++m_column;
        m_state = State::FieldStart;
    }

    void endRecord()
    {
        endField();
        m_table.endRow();
        m_column = 0;
        m_inRecord = false;
    }

    const QChar m_separator;
    TableBuilder& m_table;
    State m_state = State::FieldStart;
    QString m_field;
    qint64 m_column = 0;
    qint64 m_record = 0; // the record's number counted from 1, the headings' record included
    bool m_inRecord = false;
    bool m_afterCr = false;
};

// How often each separator stands outside quotes in each of the first records.
struct SeparatorCounts {
    static constexpr std::array<char, 3> Separators{',', ';', '\t'};
    QList<std::array<int, 3>> records;

    explicit SeparatorCounts(const QByteArray& head)
    {
        std::array<int, 3> counts{};
        bool quoted = false;
        for (qsizetype i = 0; i < head.size() && records.size() < GuessRecords; ++i) {
            const char c = head.at(i);
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == '\n' || c == '\r')) {
                records.append(counts);
                counts = {};
                if (c == '\r' && i + 1 < head.size() && head.at(i + 1) == '\n')
                    ++i;
            } else if (!quoted) {
                for (size_t s = 0; s < Separators.size(); ++s)
                    counts[s] += c == Separators[s];
            }
        }
        if (records.size() < GuessRecords && !quoted && counts != std::array<int, 3>{})
            records.append(counts);
    }

    // The separator the records use alike: of those that stand in the headings the same number of times
    // as in every record after them, the most frequent; else the most frequent in the headings.
    QChar best() const
    {
        if (records.isEmpty())
            return QLatin1Char(',');
        const std::array<int, 3>& headings = records.first();
        int bestSteady = -1;
        int bestAny = -1;
        for (size_t s = 0; s < Separators.size(); ++s) {
            if (headings[s] == 0)
                continue;
            bool steady = true;
            for (const std::array<int, 3>& record : records)
                steady = steady && record[s] == headings[s];
            if (steady && (bestSteady < 0 || headings[s] > headings[size_t(bestSteady)]))
                bestSteady = int(s);
            if (bestAny < 0 || headings[s] > headings[size_t(bestAny)])
                bestAny = int(s);
        }
        const int chosen = bestSteady >= 0 ? bestSteady : bestAny;
        return QLatin1Char(chosen >= 0 ? Separators[size_t(chosen)] : ',');
    }
};

} // namespace

namespace CsvReader
{

CsvOptions guess(const QString& path)
{
    CsvOptions options;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return options;
    const QByteArray head = file.read(64 * 1024);
    options.separator = SeparatorCounts(head).best();
    if (head.startsWith(Utf8Bom) || file.size() > ImportLimits::CsvBytes) // the latter is not read at all
        return options;
    TextEncodings::Utf8Check utf8;
    utf8.add(head);
    while (utf8.valid(false) && !file.atEnd())
        utf8.add(file.read(Chunk));
    if (!utf8.valid(file.atEnd()))
        options.encoding = CsvEncoding::Windows1252;
    return options;
}

ImportTable read(const QString& path, const CsvOptions& options, const ImportProgress& progress)
{
    QFile file(path);
    ImportRefusal::open(file);
    if (file.size() > ImportLimits::CsvBytes)
        refuse(QStringLiteral("The file is larger than %1 MB, far larger than a shop's list; it is not read.")
                   .arg(ImportLimits::CsvBytes / (1024 * 1024)));
    ReadProgress meter(progress, file.size());
    TableBuilder table;
    Fields fields(options.separator, table);
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (bool first = true; !file.atEnd(); first = false) {
        QByteArray chunk = file.read(Chunk);
        if (chunk.isEmpty() && file.error() != QFile::NoError)
            refuse(QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
        checkText(path, chunk, first);
        meter.advance(chunk.size());
        if (first && chunk.startsWith(Utf8Bom)) // whichever encoding the bytes after it are read in
            chunk.remove(0, Utf8Bom.size());
        if (options.encoding == CsvEncoding::Utf8)
            fields.add(QString(utf8.decode(chunk)));
        else
            fields.add(TextEncodings::fromWindows1252(chunk));
    }
    fields.finish();
    return table.take();
}

} // namespace CsvReader
