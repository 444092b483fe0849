/*
 * Shows the message OfficeDocument::show() gives back, with icon and result both following whether
 * the document was opened.
 */
#include "ShowDocument.h"

#include "Messages.h"
#include "OfficeDocument.h"

bool ShowDocument(const QString& path, const QString& kind)
{
    const OfficeDocument::Shown shown = OfficeDocument::show(path, kind);
    Messages::show(shown.message, QString(),
                   shown.opened ? Messages::Icon::Information : Messages::Icon::Exclamation);
    return shown.opened;
}
