#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A local stand-in for the SMS gateway: an HTTP server on 127.0.0.1 (loopback only, a free port) that
// records every request and answers as told. Lives on the test's thread; the client's synchronous wait
// keeps it serving.
class FakeSmsGateway : public QObject
{
    Q_OBJECT

public:
    enum class Answer {
        Accept,      // a reply with "SUBMITDATE"
        Refuse,      // a reply with "Err Code"
        BothMarkers, // "SUBMITDATE" and "Err Code"
        NoMarker,    // a reply with none of the markers
        Credits,     // Credit Limit="..." Used="..."
        Silent,      // takes the request and never answers
        Drop         // takes the request and closes the connection without an answer
    };

    struct Request {
        QString method;
        QString path;
        QString action; // the query value "action"
        QString data;   // the query value "data", decoded
        QByteArray body;
        QHash<QString, QString> attributes; // "ELEMENT.ATTRIBUTE" -> value, read from the XML in data
        bool wellFormed = false;            // data parsed as XML
    };

    FakeSmsGateway();
    ~FakeSmsGateway() override;

    // "http://127.0.0.1:port"
    QUrl baseAddress() const;
    // Writes the base address as SMSGATEWAY into the settings file of the program folder.
    void configure() const;

    void setAnswer(Answer answer) { m_answer = answer; }
    void setCredits(const QString& limit, const QString& used);
    // The status line of every answer ("200 OK" unless set): setStatus(500, "Internal Server Error").
    void setStatus(int code, const QByteArray& reason);
    // The next `count` requests are accepted ("200 OK", "SUBMITDATE") whatever is set; then the set answer.
    void acceptNext(int count) { m_acceptNext = count; }
    // A gateway that answers slowly: from now on each request is recorded at once and its answer waits
    // until answerHeld(), which answers the waiting ones (as set then) and every further request at once.
    void holdAnswers() { m_holding = true; }
    void answerHeld();

    const QList<Request>& requests() const { return m_requests; }

    // A way of failing a request that a sender must report, and the failure as the clerk reads it.
    struct Failure {
        const char* name;
        int httpStatus; // 0: the connection is dropped without an answer
        QByteArray reason;
        QString error;
    };
    // An HTTP 500, an HTTP 503 and a dropped connection.
    static const QList<Failure>& failures();
    // Test data: the columns "backend" and "failure" (an index into failures()), a row for each failure
    // on each backend the test run has.
    static void addFailureRows();
    // Every further request fails so.
    void fail(const Failure& failure);

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket);
    QByteArray replyText(Answer answer) const;

    QTcpServer m_server;
    QList<Request> m_requests;
    Answer m_answer = Answer::Accept;
    QByteArray m_status = "200 OK";
    int m_acceptNext = 0;
    bool m_holding = false;
    QList<QPointer<QTcpSocket>> m_held;
    QString m_limit = QStringLiteral("500");
    QString m_used = QStringLiteral("0");
};
