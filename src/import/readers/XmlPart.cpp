/*
 * Reads XML from a part that is unpacked on demand. next() asks QXmlStreamReader for a token and,
 * when the reader runs out of data, has feed() add another chunk and tries again. Depth and the
 * root's appearance are tracked on the way, to bound the nesting and to tell a finished document
 * from one cut short. The attribute lookups look only at the current token.
 */
#include "XmlPart.h"

#include "ImportLimits.h"
#include "ImportRefusal.h"
#include "ReadProgress.h"

using ImportRefusal::refuse;

XmlPart::XmlPart(ZipParts& parts, const QString& name, ReadProgress* progress)
    : m_name(name), m_part(parts.open(name)), m_progress(progress)
{
}

void XmlPart::feed()
{
    // The reader is given unpacked bytes but progress counts packed ones, so the advance is the
    // difference in what the part has taken from the archive. It can be 0 when a chunk comes from
    // input already read.
    const qint64 before = m_part->packedRead();
    m_xml.addData(m_part->next());
    if (m_progress)
        m_progress->advance(m_part->packedRead() - before);
}

QXmlStreamReader::TokenType XmlPart::next()
{
    // The step down waits for the call after an end token, so that depth() still counts the
    // closing element: 1 at the root's end, 0 afterwards.
    if (m_endElementPending) {
        --m_depth;
        m_endElementPending = false;
    }
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::Invalid:
            // Running out of data is the one error the reader recovers from: after addData() it
            // resumes where it stopped.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!m_part->atEnd()) {
                    feed();
                    continue;
                }
                // The depth is back at 0 once the root has closed. Without m_rootSeen an empty
                // part, also at depth 0, would pass for a complete document.
                if (m_rootSeen && m_depth == 0) // all read; only what may follow the root was awaited
                    return QXmlStreamReader::EndDocument;
            }
            refuse(
                QStringLiteral("The file is damaged: its part \"%1\" is not well-formed XML (line %2: %3).")
                    .arg(m_name)
                    .arg(m_xml.lineNumber())
                    .arg(m_xml.errorString()));
        case QXmlStreamReader::DTD:
            refuse(QStringLiteral("The file's part \"%1\" declares a document type, which no spreadsheet "
                                  "does; the file is not read.")
                       .arg(m_name));
        case QXmlStreamReader::EntityReference:
            refuse(
                QStringLiteral("The file's part \"%1\" refers to an entity of its own, which no spreadsheet "
                               "does; the file is not read.")
                    .arg(m_name));
        case QXmlStreamReader::StartElement:
            m_rootSeen = true;
            if (++m_depth > ImportLimits::XmlDepth)
                refuse(QStringLiteral("The file's part \"%1\" nests its elements more than %2 deep, which no "
                                      "spreadsheet does; the file is not read.")
                           .arg(m_name)
                           .arg(ImportLimits::XmlDepth));
            return token;
        case QXmlStreamReader::EndElement:
            m_endElementPending = true;
            return token;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EndDocument:
            return token;
        default: // the declaration, comments, processing instructions
            continue;
        }
    }
}

// The attributes are looked at in the reader's own list (a copy shares it), which stays as it is until the
// next token; holding a copy longer would make the reader copy its list for the next element.
QStringView XmlPart::attribute(QStringView name) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.namespaceUri().isEmpty() && attribute.name() == name)
            return attribute.value();
    }
    // An absent attribute gives an empty view, so callers that test isEmpty() treat it like one
    // with an empty value.
    return {};
}

QStringView XmlPart::attribute(QStringView namespaceUri, QStringView name) const
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == name && attribute.namespaceUri() == namespaceUri)
            return attribute.value();
    }
    return {};
}

bool XmlPart::is(QStringView namespaceUri, QStringView name) const
{
    return m_xml.name() == name && m_xml.namespaceUri() == namespaceUri;
}
