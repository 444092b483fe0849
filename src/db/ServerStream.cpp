/*
 * Streams one query's rows from the server while settings statements travel around it in the same
 * pipeline. The constructor queues everything under a single sync point, reads the answers that
 * come before the query's and stops at its first result. next() then walks the rows, and the call
 * that returns false also reads the closing answers and takes the session out of pipeline mode, so
 * a failure there surfaces from next(). Until that call or the destructor, the session stays in
 * pipeline mode and is not free for other work. Each wait goes through waitForInput(), where the
 * caller can ask for a cancel.
 */
#include "ServerStream.h"

#include "DbError.h"
#include "PlaceholderText.h"
#include "ServerCancel.h"
#include "ServerValues.h"

#include <libpq-fe.h>

#include <poll.h>

#include <vector>

namespace
{

// Queues one statement without a sync point; true means only that the library took it, as the
// server's verdict comes later as a result.
bool sendStatement(PGconn* connection, const QString& sql, const QVariantList& params)
{
    const NumberedStatement numbered = numberPlaceholders(sql);
    // Owns the bytes that `values` points into, so it has to live until the send call returns.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    std::vector<int> lengths;
    texts.reserve(params.size());
    for (const QVariant& param : params) {
        texts.push_back(ServerValues::parameterText(param));
        // A null pointer is sent as SQL NULL, while an empty but non-null text goes out as an
        // empty string.
        values.push_back(texts.back().isNull() ? nullptr : texts.back().constData());
        lengths.push_back(int(texts.back().size()));
    }
    const int count = int(values.size());
    return PQsendQueryParams(connection, numbered.text.constData(), count, nullptr,
                             count ? values.data() : nullptr, count ? lengths.data() : nullptr, nullptr,
                             0) == 1;
}

} // namespace

ServerStream::ServerStream(pg_conn* connection, const QStringList& before, const QString& sql,
                           const QVariantList& params, const QStringList& after, KeepGoing keepGoing)
    : m_connection(connection), m_keepGoing(std::move(keepGoing)), m_after(int(after.size()))
{
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK)
        throw DbError::connectionLost();
    PQsetnonblocking(m_connection, 1);
    if (PQenterPipelineMode(m_connection) != 1)
        broken();
    try {
        // Queued, then written out together by the sync point and the flush.
        for (const QString& statement : before) {
            if (!sendStatement(m_connection, statement, {}))
                broken();
        }
        if (!sendStatement(m_connection, sql, params))
            broken();
        for (const QString& statement : after) {
            if (!sendStatement(m_connection, statement, {}))
                broken();
        }
        if (PQpipelineSync(m_connection) != 1)
            broken();
        flush();
        for (qsizetype i = 0; i < before.size(); ++i)
            takeAnswer();
        // The statement's rows one result each; where the library refuses, all in one result.
        PQsetSingleRowMode(m_connection);
        // The first result is fetched here so that a refusal throws from the constructor and the
        // column names are known even when there are no rows.
        m_result = nextResult();
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            fail(m_result);
        for (int i = 0; i < PQnfields(m_result); ++i)
            m_fields << QString::fromUtf8(PQfname(m_result, i));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the session is put back here.
        // After broken() m_finished is already set and nothing more is read.
        clearResult();
        m_keepGoing = nullptr;
        if (!m_finished) {
            m_finished = true;
            // The failure aborted the rest: its answers, then the sync point's.
            leavePipeline(int(before.size() + after.size()));
        }
        throw;
    }
}

ServerStream::~ServerStream()
{
    clearResult();
    if (m_finished)
        return;
    m_keepGoing = nullptr;
    if (!m_rowsEnded && PQstatus(m_connection) == CONNECTION_OK) {
        // Left before its end: the server is asked to stop rather than send the rest.
        askServerToCancel(m_connection);
    }
    m_finished = true;
    leavePipeline(m_after);
}

void ServerStream::leavePipeline(int answersLeft) noexcept
{
    try {
        // The allowance only bounds the loop, which normally stops at the sync point. With two
        // statements before and one after, a failure of the first leaves four ends to pass, within
        // the 3 + 3 = 6 allowed.
        readToSync(answersLeft + 3);
        PQexitPipelineMode(m_connection);
        PQsetnonblocking(m_connection, 0);
    } catch (const DbError&) {
    }
}

void ServerStream::readToSync(int endsAllowed)
{
    for (int nulls = 0; nulls < endsAllowed;) {
        PGresult* rest = nextResult();
        if (!rest) {
            ++nulls;
            continue;
        }
        const bool synced = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
        PQclear(rest);
        if (synced)
            break;
    }
}

bool ServerStream::next()
{
    for (;;) {
        if (m_rowsEnded)
            return false;
        // A single-row result holds one row, so m_row goes from -1 to 0 and the next call fetches
        // another result. A full result of three rows is walked from 0 to 2 without fetching.
        if (m_result && m_row + 1 < PQntuples(m_result)) {
            ++m_row;
            return true;
        }
        // In single-row mode the rows end with a result of none.
        const bool last = m_result && PQresultStatus(m_result) == PGRES_TUPLES_OK;
        clearResult();
        if (!last)
            m_result = nextResult();
        if (last || !m_result) {
            m_rowsEnded = true;
            finish();
            return false;
        }
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            fail(m_result);
    }
}

void ServerStream::finish()
{
    // The null ending the statement's results, the answers after it, then the sync point's.
    if (PGresult* extra = nextResult())
        PQclear(extra);
    for (int i = 0; i < m_after; ++i)
        takeAnswer();
    readToSync(2);
    // Set before the mode is left, so that a failure below does not make the destructor read the
    // exchange again.
    m_finished = true;
    if (PQexitPipelineMode(m_connection) != 1 || PQsetnonblocking(m_connection, 0) != 0)
        broken();
}

void ServerStream::takeAnswer()
{
    PGresult* answer = nextResult();
    const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        // Handed to m_result so that the clearResult() in fail() frees it.
        m_result = answer;
        fail(answer);
    }
    PQclear(answer);
    // The null that ends the statement's results.
    if (PGresult* extra = nextResult())
        PQclear(extra);
}

void ServerStream::clearResult()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
}

void ServerStream::fail(const pg_result* result)
{
    // Once a stop was asked for, whatever failure arrives is reported as the cancel.
    const bool cancelled = m_cancelSteps >= 0;
    QString sqlState;
    QString message;
    if (result) {
        sqlState = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        message = QString::fromUtf8(PQresultErrorMessage(result));
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_connection));
    // Frees the result that `result` usually points to, so its code and message are copied out
    // first.
    clearResult();
    if (cancelled)
        throw DbError::cancelled();
    throw DbError::fromServer(sqlState, message);
}

void ServerStream::broken()
{
    clearResult();
    if (m_connection && PQpipelineStatus(m_connection) != PQ_PIPELINE_OFF) {
        // The library refuses to leave the pipeline with results owed; a broken connection owes none.
        while (PGresult* rest = PQgetResult(m_connection))
            PQclear(rest);
        PQexitPipelineMode(m_connection);
    }
    if (m_connection)
        PQsetnonblocking(m_connection, 0);
    m_finished = true;
    throw DbError::connectionLost();
}

void ServerStream::flush()
{
    for (;;) {
        const int left = PQflush(m_connection);
        if (left == 0)
            return;
        if (left < 0)
            broken();
        // Also waits for input, since a server blocked on sending its answers might stop reading
        // the statements still to be written.
        pollfd both{PQsocket(m_connection), POLLIN | POLLOUT, 0};
        ::poll(&both, 1, WaitStepMs);
        if ((both.revents & POLLIN) && PQconsumeInput(m_connection) == 0)
            broken();
    }
}

PGresult* ServerStream::nextResult()
{
    while (PQisBusy(m_connection)) {
        if (PQstatus(m_connection) != CONNECTION_OK)
            broken();
        waitForInput();
    }
    PGresult* result = PQgetResult(m_connection);
    // A lost connection can also yield an error result, which would otherwise pass for the
    // server's refusal of the statement.
    if (PQstatus(m_connection) != CONNECTION_OK) {
        PQclear(result);
        broken();
    }
    return result;
}

void ServerStream::waitForInput()
{
    pollfd input{PQsocket(m_connection), POLLIN, 0};
    if (input.fd < 0)
        broken();
    ::poll(&input, 1, WaitStepMs);
    if (m_keepGoing && m_cancelSteps < 0 && !m_keepGoing())
        m_cancelSteps = 0;
    if (m_cancelSteps >= 0) {
        // A cancel that reaches the server before it has begun the statement is lost, so it is sent again
        // every so many steps until the statement has ended.
        constexpr int StepsBetweenCancels = 10;
        // Sends at steps 0, 10, 20 and so on; with waits of at most 20 ms, that is at least one
        // cancel about every 200 ms.
        if (m_cancelSteps++ % StepsBetweenCancels == 0) {
            askServerToCancel(m_connection);
        }
    }
    if (PQconsumeInput(m_connection) == 0)
        broken();
}
