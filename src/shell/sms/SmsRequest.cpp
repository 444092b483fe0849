/*
 * Builds the XML of a message or a credit enquiry and packs it into the gateway's address. build()
 * chooses the XML by kind, and both XML functions pass their values through quoted(), which
 * escapes them. The order matters: XML escaping first, then the conversion to Latin-1, then
 * percent-encoding.
 */
#include "SmsRequest.h"

namespace SmsRequest
{

namespace
{

QString quoted(const QString& value)
{
    return u'"' + escapedAttribute(value) + u'"';
}

const QString XmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

} // namespace

QString escapedAttribute(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    // Code points rather than UTF-16 units, so a character stored as a surrogate pair gives one
    // reference: U+1F600 becomes &#128512; and not two invalid halves.
    const QList<uint> points = value.toUcs4();
    for (const uint c : points) {
        switch (c) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\'':
            escaped += QStringLiteral("&apos;");
            break;
        default:
            // Latin-1 cannot hold characters above 0xFF, so the euro sign (U+20AC) becomes
            // &#8364;. A line break becomes &#10; because an XML parser reads a raw one in an
            // attribute as a space.
            if (c > 0xFF || c < 0x20)
                escaped += QStringLiteral("&#%1;").arg(c);
            else
                escaped += QChar(char16_t(c));
        }
    }
    return escaped;
}

QString messageXml(const SmsMessage& m)
{
    return XmlDeclaration +
           QStringLiteral("<!DOCTYPE MESSAGE SYSTEM \"http://127.0.0.1/psms/dtd/messagev12.dtd\">"
                          "<MESSAGE VER=\"1.2\"><USER USERNAME=") +
           quoted(m.user) + QStringLiteral(" PASSWORD=") + quoted(m.password) +
           QStringLiteral(" /><SMS UDH=\"0\" CODING=\"1\" TEXT=") + quoted(m.text) +
           QStringLiteral(" PROPERTY=\"0\" ID=\"1\"><ADDRESS FROM=") + quoted(m.from) +
           QStringLiteral(" TO=") + quoted(m.to) + QStringLiteral(" SEQ= \"1\" TAG=") + quoted(m.tag) +
           QStringLiteral("/></SMS></MESSAGE>");
}

QString creditsXml(const QString& user, const QString& password)
{
    return XmlDeclaration +
           QStringLiteral("<!DOCTYPE REQUESTCREDIT SYSTEM \"http://127.0.0.1/psms/dtd/requestcredit.dtd\">"
                          "<REQUESTCREDIT USERNAME=") +
           quoted(user) + QStringLiteral(" PASSWORD=") + quoted(password) +
           QStringLiteral("></REQUESTCREDIT>");
}

Post build(const QUrl& base, SmsRequestKind kind, const SmsMessage& message)
{
    const bool send = kind == SmsRequestKind::Send;
    const QString xml = send ? messageXml(message) : creditsXml(message.user, message.password);

    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    QUrl endpoint = base;
    endpoint.setPath(path + QLatin1String(EndpointPath));
    endpoint.setQuery(QString());
    endpoint.setFragment(QString());

    // Percent-encoding turns the & of "&amp;" into %26, so the XML cannot end the data value
    // early. toLatin1() loses nothing from the attribute values, since escaping left no character
    // above 0xFF in them.
    const QByteArray address =
        endpoint.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment) +
        "?data=" + xml.toLatin1().toPercentEncoding() +
        (send ? QByteArrayLiteral("&action=send") : QByteArrayLiteral("&action=credits"));
    // Strict mode makes a malformed address an invalid QUrl instead of repairing it.
    return Post{QUrl::fromEncoded(address, QUrl::StrictMode), address};
}

} // namespace SmsRequest
