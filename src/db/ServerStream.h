#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

struct pg_conn;
struct pg_result;

// A statement's rows handed over as the server sends them, one at a time, on a session of the client
// library's: the statement leaves with its values bound, without a statement kept prepared, between the
// statements that set the session up for it and those that give its settings back, in one exchange (one
// round trip, where the driver's prepared query takes three: prepare, run, free). The statements run as
// one: where the statement fails or is cancelled, the settings made before it are undone with it.
//
// The handle stays its owner's (the driver's). Failures throw DbError: the server's refusal as it
// classifies, a cancel asked for as DbError::cancelled(), a session that broke as DbError::connectionLost().
class ServerStream
{
public:
    // Asked about every WaitStepMs while the stream waits for the server; false cancels the statement.
    using KeepGoing = std::function<bool()>;
    static constexpr int WaitStepMs = 20;

    // Sends the statements and waits for the statement's first answer. `before` and `after` take no
    // values and their rows are dropped.
    ServerStream(pg_conn* connection, const QStringList& before, const QString& sql,
                 const QVariantList& params, const QStringList& after, KeepGoing keepGoing);
    // A stream left before its end cancels its statement; what the server still sends is read and dropped.
    ~ServerStream();
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;

    const QStringList& fieldNames() const { return m_fields; }
    // Moves to the next row (the first at the first call); false when there is none.
    bool next();
    // The result holding the current row, and the row's index in it.
    pg_result* result() const { return m_result; }
    int row() const { return m_row; }

private:
    pg_result* nextResult();
    void waitForInput();
    void flush();
    // The server's answer to a statement whose rows are dropped; throws its failure.
    void takeAnswer();
    // Reads the rest of the exchange and leaves the pipeline: after the rows, the answers of `after` and
    // the sync point's.
    void finish();
    void clearResult();
    // Reads away what is left of the exchange, at most `answersLeft` answers and its sync point, and
    // leaves the client library's pipeline mode; a session that broke meanwhile is left as it is.
    void leavePipeline(int answersLeft) noexcept;
    // Reads the answers left up to the exchange's sync point, passing at most `endsAllowed` ends of an
    // answer (the client library's nulls) before it. Throws DbError when the session broke.
    void readToSync(int endsAllowed);
    [[noreturn]] void fail(const pg_result* result);
    [[noreturn]] void broken();

    pg_conn* m_connection;
    KeepGoing m_keepGoing;
    int m_after = 0;
    QStringList m_fields;
    pg_result* m_result = nullptr;
    int m_row = -1;
    bool m_rowsEnded = false;
    bool m_finished = false;
    int m_cancelSteps = -1; // steps since the wait was first asked to stop (-1: it was not)
};
