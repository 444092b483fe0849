#include "ServerSession.h"

#include "PlaceholderText.h"
#include "ServerCancel.h"
#include "ServerValues.h"

#include <libpq-fe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <vector>

namespace
{

// Frees a result when it goes out of scope.
struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Holds a socket's partial segments back while an exchange's statements are handed to it one sync point at
// a time (the library writes each out as it is queued), so that they leave together, as one message: a
// server far away would otherwise answer the first while the last were still on their way, and the
// exchange cost more than one round trip. Let go, and the rest sent, at the end of its scope. A socket
// that is not TCP (the server's local socket) is left as it is.
class CorkedSocket
{
public:
    explicit CorkedSocket(int socket) : m_socket(socket) { cork(1); }
    ~CorkedSocket() { cork(0); }
    CorkedSocket(const CorkedSocket&) = delete;
    CorkedSocket& operator=(const CorkedSocket&) = delete;

private:
    void cork(int on) const
    {
        if (m_socket >= 0)
            ::setsockopt(m_socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    }
    int m_socket;
};

ServerSession::Failure failureOf(const PGresult* result, const PGconn* connection)
{
    ServerSession::Failure failure;
    if (result) {
        failure.sqlState = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        failure.message = QString::fromUtf8(PQresultErrorMessage(result));
    }
    if (failure.message.isEmpty())
        failure.message = QString::fromUtf8(PQerrorMessage(connection));
    return failure;
}

// What a statement's result says, into its answer.
void readInto(ServerSession::Answer& answer, const PGresult* result, const PGconn* connection)
{
    switch (PQresultStatus(result)) {
    case PGRES_TUPLES_OK:
        answer.ran = true;
        answer.rows = ServerValues::rows(result);
        break;
    case PGRES_COMMAND_OK: {
        answer.ran = true;
        const char* changed = PQcmdTuples(const_cast<PGresult*>(result));
        answer.changed = changed && *changed ? QByteArray(changed).toInt() : -1;
        break;
    }
    case PGRES_PIPELINE_ABORTED:
        answer.ran = false;
        break;
    default:
        answer.ran = true;
        answer.failure = failureOf(result, connection);
        break;
    }
}

} // namespace

ServerSession::ServerSession(pg_conn* connection) : m_connection(connection) {}

void ServerSession::restartOn(pg_conn* connection)
{
    m_connection = connection;
    m_kept.clear();
    m_toFree.clear();
}

void ServerSession::forgetPrepared(const QString& sql)
{
    const auto kept = m_kept.constFind(sql);
    if (kept == m_kept.constEnd())
        return;
    m_toFree << kept->name;
    m_kept.erase(kept);
}

bool ServerSession::broken() const
{
    return !m_connection || PQstatus(m_connection) != CONNECTION_OK;
}

int ServerSession::backendPid() const
{
    return m_connection ? PQbackendPID(m_connection) : 0;
}

void ServerSession::keep(const QString& sql, const QByteArray& name)
{
    if (m_kept.size() >= PreparedKept) {
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->lastRun < oldest->lastRun)
                oldest = it;
        }
        m_toFree << oldest->name;
        m_kept.erase(oldest);
    }
    m_kept.insert(sql, Kept{name, ++m_runs});
}

void ServerSession::brokenAt(QList<Answer>& answers, bool allSent)
{
    if (m_connection && PQpipelineStatus(m_connection) != PQ_PIPELINE_OFF) {
        // The library refuses to leave the pipeline with results owed; a broken connection owes none.
        while (PGresult* rest = PQgetResult(m_connection))
            PQclear(rest);
        PQexitPipelineMode(m_connection);
    }
    if (m_connection)
        PQsetnonblocking(m_connection, 0);
    throw Broken{answers, allSent};
}

void ServerSession::waitForInput(const KeepGoing& keepGoing, QList<Answer>& answers, bool allSent)
{
    pollfd input{PQsocket(m_connection), POLLIN, 0};
    if (input.fd < 0)
        brokenAt(answers, allSent);
    ::poll(&input, 1, WaitStepMs);
    if (keepGoing && m_cancelSteps < 0 && !keepGoing())
        m_cancelSteps = 0;
    if (m_cancelSteps >= 0) {
        // A cancel that reaches the server before it has begun the statement is lost, so it is sent again
        // every so many steps until the statement has ended.
        constexpr int StepsBetweenCancels = 10;
        if (m_cancelSteps++ % StepsBetweenCancels == 0) {
            askServerToCancel(m_connection);
        }
    }
    if (PQconsumeInput(m_connection) == 0)
        brokenAt(answers, allSent);
}

void ServerSession::flush(const KeepGoing& keepGoing, QList<Answer>& answers)
{
    for (;;) {
        const int left = PQflush(m_connection);
        if (left == 0)
            return;
        if (left < 0)
            brokenAt(answers, false);
        // The server may answer the first statements before it has read the last: what it sends is read
        // meanwhile, so that neither side waits for the other.
        pollfd both{PQsocket(m_connection), POLLIN | POLLOUT, 0};
        ::poll(&both, 1, WaitStepMs);
        if ((both.revents & POLLIN) && PQconsumeInput(m_connection) == 0)
            brokenAt(answers, false);
        if (keepGoing)
            keepGoing();
    }
}

PGresult* ServerSession::next(const KeepGoing& keepGoing, QList<Answer>& answers, bool allSent)
{
    while (PQisBusy(m_connection)) {
        if (PQstatus(m_connection) != CONNECTION_OK)
            brokenAt(answers, allSent);
        waitForInput(keepGoing, answers, allSent);
    }
    PGresult* result = PQgetResult(m_connection);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        PQclear(result);
        brokenAt(answers, allSent);
    }
    return result;
}

bool ServerSession::send(const QList<Statement>& statements, bool freeKept, QList<Sent>& sent)
{
    const auto sync = [&] {
        if (PQpipelineSync(m_connection) != 1)
            return false;
        sent << Sent{Sent::Kind::Sync, -1, {}, {}};
        return true;
    };
    if (freeKept) {
        for (const QByteArray& name : std::as_const(m_toFree)) {
            const QByteArray free = "DEALLOCATE " + name;
            if (PQsendQueryParams(m_connection, free.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) !=
                1)
                return false;
            sent << Sent{Sent::Kind::Free, -1, name, {}};
            if (!sync())
                return false;
        }
        m_toFree.clear();
    }
    QHash<QString, QByteArray> preparedHere; // prepared earlier in this exchange
    for (int i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements.at(i);
        const NumberedStatement numbered = numberPlaceholders(statement.sql);
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<int> lengths;
        texts.reserve(statement.params.size());
        for (const QVariant& param : statement.params) {
            texts.push_back(ServerValues::parameterText(param));
            values.push_back(texts.back().isNull() ? nullptr : texts.back().constData());
            lengths.push_back(int(texts.back().size()));
        }
        const int count = int(values.size());
        if (count == 0 || !statement.keepPrepared) {
            if (PQsendQueryParams(m_connection, numbered.text.constData(), count, nullptr,
                                  count ? values.data() : nullptr, count ? lengths.data() : nullptr, nullptr,
                                  0) != 1)
                return false;
            sent << Sent{Sent::Kind::Run, i, {}, {}};
        } else {
            QByteArray name;
            const auto kept = m_kept.find(statement.sql);
            if (kept != m_kept.end()) {
                kept->lastRun = ++m_runs;
                name = kept->name;
            } else if (preparedHere.contains(statement.sql)) {
                name = preparedHere.value(statement.sql);
            } else {
                name = "kz4_" + QByteArray::number(++m_names);
                if (PQsendPrepare(m_connection, name.constData(), numbered.text.constData(), 0, nullptr) != 1)
                    return false;
                sent << Sent{Sent::Kind::Prepare, i, name, statement.sql};
                preparedHere.insert(statement.sql, name);
            }
            if (PQsendQueryPrepared(m_connection, name.constData(), count, values.data(), lengths.data(),
                                    nullptr, 0) != 1)
                return false;
            sent << Sent{Sent::Kind::Run, i, name, {}};
        }
        if (!sync())
            return false;
    }
    return true;
}

QList<ServerSession::Answer> ServerSession::exchange(const QList<Statement>& statements,
                                                     const KeepGoing& keepGoing, bool freeKept)
{
    QList<Answer> answers(statements.size());
    if (broken())
        brokenAt(answers, false);
    ++m_exchanges;
    m_cancelSteps = -1;
    PQsetnonblocking(m_connection, 1);
    if (PQenterPipelineMode(m_connection) != 1)
        brokenAt(answers, false);
    QList<Sent> sent;
    {
        const CorkedSocket together(PQsocket(m_connection));
        // A statement the library could not take: the connection failed under it.
        if (!send(statements, freeKept, sent))
            brokenAt(answers, false);
    }
    flush(keepGoing, answers);

    for (const Sent& item : std::as_const(sent)) {
        if (item.kind == Sent::Kind::Sync) {
            // The sync point's own result; a stray null before it is passed over.
            for (int nulls = 0; nulls < 2;) {
                const Result result(next(keepGoing, answers, true));
                if (!result)
                    ++nulls;
                else if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
                    break;
            }
            continue;
        }
        const Result result(next(keepGoing, answers, true));
        // The command's further results, up to the null that ends it.
        if (result) {
            while (PGresult* more = next(keepGoing, answers, true))
                PQclear(more);
        }
        switch (item.kind) {
        case Sent::Kind::Free:
            break;
        case Sent::Kind::Prepare:
            if (result && PQresultStatus(result.get()) == PGRES_COMMAND_OK)
                keep(item.sql, item.name);
            else if (result && PQresultStatus(result.get()) != PGRES_PIPELINE_ABORTED) {
                answers[item.statement].ran = true;
                answers[item.statement].failure = failureOf(result.get(), m_connection);
            }
            break;
        case Sent::Kind::Run:
            if (answers[item.statement].failure)
                break; // its preparation failed: the run was not made
            if (result)
                readInto(answers[item.statement], result.get(), m_connection);
            break;
        case Sent::Kind::Sync:
            break;
        }
    }
    if (PQexitPipelineMode(m_connection) != 1 || PQsetnonblocking(m_connection, 0) != 0)
        brokenAt(answers, true);
    return answers;
}

ServerSession::Answer ServerSession::simple(const QString& sql, const KeepGoing& keepGoing)
{
    QList<Answer> answers(1);
    if (broken())
        brokenAt(answers, false);
    ++m_exchanges;
    m_cancelSteps = -1;
    PQsetnonblocking(m_connection, 1);
    if (PQsendQuery(m_connection, sql.toUtf8().constData()) != 1)
        brokenAt(answers, false);
    flush(keepGoing, answers);
    // Several statements in one text give a result each: the first failure, else the last result, speaks.
    while (PGresult* raw = next(keepGoing, answers, true)) {
        const Result result(raw);
        if (!answers[0].failure) {
            answers[0] = Answer{};
            readInto(answers[0], result.get(), m_connection);
        }
    }
    PQsetnonblocking(m_connection, 0);
    return answers[0];
}
