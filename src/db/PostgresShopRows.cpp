#include "PostgresShopRows.h"

#include "DbError.h"
#include "PostgresDialect.h"
#include "ServerCancel.h"

#include <QSqlError>

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

namespace
{

// Rows are sent to the server in pieces of about this size.
constexpr qsizetype SendSize = 1 << 20;

// A failure of a statement on the session as the driver would report it, the copy's line and column
// (the server's context) after the server's words; one of the session itself as the connection's loss.
DbError failureOf(PGconn* session, const PGresult* result)
{
    if (PQstatus(session) != CONNECTION_OK)
        return DbError::connectionLost();
    QString text = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(session)).trimmed();
    const QString context =
        QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_CONTEXT) : nullptr).simplified();
    if (!context.isEmpty())
        text += QStringLiteral(" (%1)").arg(context);
    const QString state =
        QString::fromLatin1(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    return DbError::fromSqlError(QSqlError(QString(), text, QSqlError::StatementError, state),
                                 Backend::Postgres);
}

// Runs a statement that answers with `expected`; throws its failure otherwise.
void run(PGconn* session, const QString& sql, ExecStatusType expected)
{
    PGresult* result = PQexec(session, sql.toUtf8().constData());
    if (PQresultStatus(result) == expected) {
        PQclear(result);
        return;
    }
    const DbError failure = failureOf(session, result);
    PQclear(result);
    throw failure;
}

// The rows of a move are copied inside the transaction that holds them: a session opened anew since
// (the server dropped the first) holds it no longer.
void requireTransaction(PGconn* session)
{
    if (PQstatus(session) != CONNECTION_OK || PQtransactionStatus(session) != PQTRANS_INTRANS)
        throw DbError::connectionLost();
}

// Reads the results of a copy to their end; throws the first failure among them.
void finishResults(PGconn* session)
{
    std::optional<DbError> failure;
    while (PGresult* result = PQgetResult(session)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !failure)
            failure = failureOf(session, result);
        PQclear(result);
        if (PQstatus(session) != CONNECTION_OK)
            break;
    }
    if (!failure && PQstatus(session) != CONNECTION_OK)
        failure = DbError::connectionLost();
    if (failure)
        throw *failure;
}

// One field of a copied row in its text form, from `at` to the next tab or the line's end: a null (\N), a
// text without escapes (a view into the line) or one with them (undone into `scratch`, the place noted).
struct Field {
    bool null = false;
    QByteArrayView text;
    qsizetype unescapedAt = -1; // where the text lies in scratch, or -1
    qsizetype unescapedSize = 0;
};

// A number of at most `most` digits of the base at `at` (the digits after a backslash); how many it took.
qsizetype escapedNumber(QByteArrayView text, qsizetype at, qsizetype most, int base, QByteArray& into)
{
    unsigned value = 0;
    const char* const begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + std::min(most, text.size() - at), value, base);
    if (error != std::errc())
        return 0;
    into += char(value);
    return end - begin;
}

// The escapes of COPY's text form undone: \b \f \n \r \t \v, an octal \ooo, a hexadecimal \xhh, and a
// backslash before any other character standing for that character.
void unescape(QByteArrayView text, QByteArray& into)
{
    static constexpr char Letters[] = "bfnrtv";
    static constexpr char Controls[] = "\b\f\n\r\t\v";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            into += c;
            continue;
        }
        const char e = text[++i];
        if (const char* letter = e != '\0' ? std::strchr(Letters, e) : nullptr)
            into += Controls[letter - Letters];
        else if (e >= '0' && e <= '7')
            i += escapedNumber(text, i, 3, 8, into) - 1;
        else if (const qsizetype used = e == 'x' ? escapedNumber(text, i + 1, 2, 16, into) : 0)
            i += used;
        else
            into += e;
    }
}

} // namespace

namespace PostgresShopRows
{

void appendCopyText(QByteArray& line, const std::optional<QByteArrayView>& value)
{
    if (!value) {
        line += "\\N";
        return;
    }
    const char* at = value->data();
    const char* const end = at + value->size();
    while (at != end) {
        // The run of bytes up to the next one to escape, at once.
        const char* plain = at;
        while (plain != end && *plain != '\\' && *plain != '\t' && *plain != '\n' && *plain != '\r')
            ++plain;
        line.append(at, plain - at);
        if (plain == end)
            break;
        line += '\\';
        line += *plain == '\t' ? 't' : *plain == '\n' ? 'n' : *plain == '\r' ? 'r' : '\\';
        at = plain + 1;
    }
}

void read(pg_conn* session, const ShopTable& table, const std::function<void(const MovedRow&)>& row)
{
    const PostgresDialect dialect;
    requireTransaction(session);
    // Dates and times in the form the move carries them, whatever the session's own settings.
    run(session, QStringLiteral("SET LOCAL DateStyle TO ISO, YMD"), PGRES_COMMAND_OK);
    run(session,
        QStringLiteral("COPY %1 (%2) TO STDOUT")
            .arg(table.quotedTable(dialect), table.quotedColumns(dialect)),
        PGRES_COPY_OUT);
    const size_t columns = size_t(table.columns.size());
    MovedRow values(columns);
    std::vector<Field> fields(columns);
    QByteArray scratch;
    try {
        for (;;) {
            char* line = nullptr;
            const int length = PQgetCopyData(session, &line, 0);
            if (length < 0)
                break;
            const std::unique_ptr<char, decltype(&PQfreemem)> held(line, &PQfreemem);
            QByteArrayView rest(line, length);
            if (rest.endsWith('\n'))
                rest.chop(1);
            scratch.resize(0);
            for (size_t c = 0; c < columns; ++c) {
                const qsizetype tab = rest.indexOf('\t');
                const QByteArrayView text = tab < 0 ? rest : rest.first(tab);
                rest = tab < 0 ? QByteArrayView() : rest.sliced(tab + 1);
                Field& field = fields[c];
                field = Field{};
                if (text == "\\N") {
                    field.null = true;
                } else if (text.contains('\\')) {
                    field.unescapedAt = scratch.size();
                    unescape(text, scratch);
                    field.unescapedSize = scratch.size() - field.unescapedAt;
                } else {
                    field.text = text;
                }
            }
            // The unescaped texts are placed once the row's scratch no longer grows.
            for (size_t c = 0; c < columns; ++c) {
                const Field& field = fields[c];
                values[c] = field.null ? std::nullopt
                            : field.unescapedAt >= 0
                                ? std::optional<QByteArrayView>(QByteArrayView(
                                      scratch.constData() + field.unescapedAt, field.unescapedSize))
                                : std::optional<QByteArrayView>(field.text);
            }
            row(values);
        }
    } catch (...) {
        // The server goes on sending the rest of the copy: it is cancelled and its rows read away.
        askServerToCancel(session);
        char* line = nullptr;
        while (PQgetCopyData(session, &line, 0) >= 0)
            PQfreemem(line);
        while (PGresult* result = PQgetResult(session))
            PQclear(result);
        throw;
    }
    finishResults(session);
}

} // namespace PostgresShopRows

PostgresSnapshot::PostgresSnapshot(pg_conn* session) : m_session(session)
{
    run(m_session, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"), PGRES_COMMAND_OK);
}

PostgresSnapshot::~PostgresSnapshot()
{
    // Nothing was written; a session the server dropped has ended it already.
    if (PQstatus(m_session) == CONNECTION_OK && PQtransactionStatus(m_session) != PQTRANS_IDLE)
        PQclear(PQexec(m_session, "ROLLBACK"));
}

PostgresRowWriter::PostgresRowWriter(pg_conn* session, const ShopTable& table) : m_session(session)
{
    const PostgresDialect dialect;
    requireTransaction(m_session);
    run(m_session,
        QStringLiteral("COPY %1 (%2) FROM STDIN")
            .arg(table.quotedTable(dialect), table.quotedColumns(dialect)),
        PGRES_COPY_IN);
    m_open = true;
    m_buffer.reserve(SendSize + (1 << 16));
}

PostgresRowWriter::~PostgresRowWriter()
{
    if (!m_open)
        return;
    PQputCopyEnd(m_session, "abandoned");
    while (PGresult* result = PQgetResult(m_session))
        PQclear(result);
}

void PostgresRowWriter::add(const MovedRow& row)
{
    for (size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            m_buffer += '\t';
        PostgresShopRows::appendCopyText(m_buffer, row[c]);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= SendSize)
        send();
}

void PostgresRowWriter::send()
{
    if (!m_buffer.isEmpty() && PQputCopyData(m_session, m_buffer.constData(), int(m_buffer.size())) != 1) {
        m_open = false;
        throw failureOf(m_session, nullptr);
    }
    m_buffer.resize(0);
}

void PostgresRowWriter::finish()
{
    send();
    m_open = false;
    if (PQputCopyEnd(m_session, nullptr) != 1)
        throw failureOf(m_session, nullptr);
    finishResults(m_session);
}
