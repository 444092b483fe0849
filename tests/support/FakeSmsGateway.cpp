/*
 * Answers HTTP requests on a loopback port with prepared replies and keeps what each request said.
 * Bytes gather per socket until a request is whole; it is then parsed, recorded, and either
 * answered at once or put on the held list. The reply is chosen when the answer is sent, not when
 * the request comes in, so answer, status and accept count may still change while requests are
 * held.
 */
#include "FakeSmsGateway.h"

#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <utility>

namespace
{

// A whole request has arrived: its header and as many body bytes as Content-Length says.
bool complete(const QByteArray& buffer, qsizetype& headerEnd, qsizetype& length)
{
    headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    length = 0;
    // Without a Content-Length line the length stays 0 and the request is whole at the blank line.
    // With the header ending at byte 60 and a length of 5, it takes 60 + 4 + 5 = 69 bytes.
    for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
        // Splitting at the line feed leaves a carriage return at the end of each line; trimming
        // takes it off.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            length = trimmed.mid(15).trimmed().toLongLong();
    }
    return buffer.size() >= headerEnd + 4 + length;
}

QString decodedQueryValue(const QByteArray& target, const QString& key)
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return {};
    // The query is split before it is decoded, so an encoded %26 stays inside its value. The first
    // pair with the key wins, a plus sign stays a plus, and decoded bytes are read as Latin-1: %E4
    // gives one character.
    for (const QByteArray& pair : target.mid(question + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && QString::fromLatin1(pair.left(equals)) == key)
            return QString::fromLatin1(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return {};
}

} // namespace

FakeSmsGateway::FakeSmsGateway()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

FakeSmsGateway::~FakeSmsGateway() = default;

QUrl FakeSmsGateway::baseAddress() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void FakeSmsGateway::configure() const
{
    ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
        .write(QStringLiteral("APATH"), QStringLiteral("SMSGATEWAY"), baseAddress().toString());
}

void FakeSmsGateway::setCredits(const QString& limit, const QString& used)
{
    // Setting the credits also switches the answer, so setAnswer() need not be called as well.
    m_answer = Answer::Credits;
    m_limit = limit;
    m_used = used;
}

void FakeSmsGateway::setStatus(int code, const QByteArray& reason)
{
    m_status = QByteArray::number(code) + ' ' + reason;
}

QByteArray FakeSmsGateway::replyText(Answer answer) const
{
    switch (answer) {
    case Answer::Accept:
        return "<RESULT REQID=\"1\"><MID SUBMITDATE=\"2024-03-15 10:30:00\" ID=\"1\" TAG=\"\"/></RESULT>";
    case Answer::Refuse:
        return "<RESULT><ERROR Err Code=\"52992\" DESC=\"Username / Password incorrect\"/></RESULT>";
    case Answer::BothMarkers:
        return "<RESULT><MID SUBMITDATE=\"2024-03-15 10:30:00\" ID=\"1\"><ERROR Err "
               "Code=\"28682\"/></MID></RESULT>";
    case Answer::NoMarker:
        return "<RESULT>queued for later</RESULT>";
    case Answer::Credits:
        return "<SMS-Credit User=\"shop\"><Credit Limit=\"" + m_limit.toUtf8() + "\" Used=\"" +
               m_used.toUtf8() + "\"/></SMS-Credit>";
    case Answer::Silent:
    case Answer::Drop:
        break;
    }
    return {};
}

void FakeSmsGateway::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces, each with its own readyRead; the socket's property
    // carries the bytes from one call to the next.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    qsizetype headerEnd = 0;
    qsizetype length = 0;
    if (!complete(buffer, headerEnd, length) || socket->property("served").toBool())
        return;
    // One request is served per connection; bytes that arrive after it cause no second record or
    // answer.
    socket->setProperty("served", true);

    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    Request request;
    request.method = QString::fromLatin1(requestLine.value(0));
    request.path = QString::fromLatin1(target.left(target.indexOf('?')));
    request.action = decodedQueryValue(target, QStringLiteral("action"));
    request.data = decodedQueryValue(target, QStringLiteral("data"));
    request.body = buffer.mid(headerEnd + 4, length);

    // Attributes read before a parse error stay recorded, though the request then counts as not
    // well formed. When an element name repeats, the later value of the same attribute replaces
    // the earlier one.
    QXmlStreamReader xml(request.data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                request.attributes.insert(xml.name().toString() + u'.' + attribute.name().toString(),
                                          attribute.value().toString());
        }
    }
    request.wellFormed = !xml.hasError();
    // Recorded before it is answered, so a request that is held, dropped or left silent is still
    // seen by the test.
    m_requests << request;
    if (m_holding)
        m_held << socket;
    else
        answer(socket);
}

void FakeSmsGateway::answerHeld()
{
    // Holding ends and the list is emptied before the first answer goes out. A socket deleted
    // while it waited has become null and is skipped.
    m_holding = false;
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket>& socket : held) {
        if (socket)
            answer(socket);
    }
}

void FakeSmsGateway::answer(QTcpSocket* socket)
{
    // The count goes down as answers are sent: after acceptNext(2) with Refuse set, two requests
    // are accepted and the third is refused. An accepted request also overrides a set status,
    // Silent and Drop.
    const bool accepted = m_acceptNext > 0;
    const Answer answer = accepted ? Answer::Accept : m_answer;
    const QByteArray status = accepted ? QByteArrayLiteral("200 OK") : m_status;
    if (accepted)
        --m_acceptNext;
    if (answer == Answer::Silent)
        return; // the connection stays open until the client gives up
    if (answer == Answer::Drop) {
        socket->abort();
        return;
    }
    // Status and body are set apart from each other: after setStatus(500, ...) alone, the reply
    // still carries the body of the current answer.
    const QByteArray body = replyText(answer);
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes only when the last byte of the reply has left the socket's buffer, as bytesWritten
    // may come after a part of it.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    });
}

const QList<FakeSmsGateway::Failure>& FakeSmsGateway::failures()
{
    static const QList<Failure> all{
        {"HTTP 500", 500, "Internal Server Error", QStringLiteral("500 Internal Server Error")},
        {"HTTP 503", 503, "Service Unavailable", QStringLiteral("503 Service Unavailable")},
        {"dropped connection", 0, QByteArray(),
         QStringLiteral("-2147012867 A connection with the server could not be established")},
    };
    return all;
}

void FakeSmsGateway::addFailureRows()
{
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<int>("failure");
    // Rows are backends times failures: two backends give six rows. The row holds the index, which
    // the test looks up in failures().
    for (Backend b : TestDatabase::availableBackends())
        for (int i = 0; i < failures().size(); ++i)
            QTest::addRow("%s/%s", TestDatabase::backendName(b), failures()[i].name) << b << i;
}

void FakeSmsGateway::fail(const Failure& failure)
{
    // A status failure leaves the answer kind as it was, and a drop leaves the status. Requests
    // still covered by acceptNext() succeed first.
    if (failure.httpStatus)
        setStatus(failure.httpStatus, failure.reason);
    else
        setAnswer(Answer::Drop);
}
