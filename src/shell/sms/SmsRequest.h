#pragma once

#include "SmsMessage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The gateway's requests: the designed XML texts, posted to the gateway's endpoint with the XML as the
// query value "data" and the kind as "action". Attribute values are XML-escaped (characters outside
// ISO-8859-1, the XML's declared encoding, as character references) and the query value is
// percent-encoded, so any message text travels intact.
namespace SmsRequest
{

inline constexpr const char* EndpointPath = "/psms/servlet/psms.Eservice2";

QString escapedAttribute(const QString& value);
QString messageXml(const SmsMessage& message);
QString creditsXml(const QString& user, const QString& password);

struct Post {
    QUrl url;
    QByteArray body; // the same text as the whole address
};
// The request for the gateway whose base address ("http://host:port") is given.
Post build(const QUrl& base, SmsRequestKind kind, const SmsMessage& message);

} // namespace SmsRequest
