#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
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
        Silent       // takes the request and never answers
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

    const QList<Request>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);
    QByteArray replyText() const;

    QTcpServer m_server;
    QList<Request> m_requests;
    Answer m_answer = Answer::Accept;
    QString m_limit = QStringLiteral("500");
    QString m_used = QStringLiteral("0");
};
