#pragma once

#include "ZipParts.h"

#include <QXmlStreamReader>

#include <memory>

class ReadProgress;

// One XML part of an archive read token by token as it is unpacked, never whole. What no spreadsheet
// holds and an attack does is refused in words: a document type (and with it any entity of its own), an
// entity left unresolved, elements nested deeper than ImportLimits::XmlDepth, XML that is not well-formed
// or is cut short.
class XmlPart
{
public:
    // `progress`, when given, advances by the packed bytes the part takes from the archive.
    XmlPart(ZipParts& parts, const QString& name, ReadProgress* progress = nullptr);

    // The next start or end of an element, run of characters, or the end of the part (EndDocument);
    // the other tokens (comments, processing instructions) are passed over.
    QXmlStreamReader::TokenType next();

    // The current token's element or characters.
    const QXmlStreamReader& xml() const { return m_xml; }
    QStringView name() const { return m_xml.name(); }
    // The current element's attribute of that name in no namespace, or in `namespaceUri` (valid until the
    // next token).
    QStringView attribute(QStringView name) const;
    QStringView attribute(QStringView namespaceUri, QStringView name) const;
    // Whether the current element is `name` in `namespaceUri`.
    bool is(QStringView namespaceUri, QStringView name) const;
    // How many elements enclose the current token (1 for the root's start and end).
    int depth() const { return m_depth; }
    const QString& partName() const { return m_name; }

private:
    void feed();

    QString m_name;
    std::unique_ptr<ZipParts::Part> m_part;
    ReadProgress* m_progress = nullptr;
    QXmlStreamReader m_xml;
    int m_depth = 0;
    bool m_rootSeen = false;
    bool m_endElementPending = false;
};
