/*
 * Captures each previewed file inside the preview handler, before the file is removed, so that
 * tests can inspect it later. The handler captures this object and is cleared by the destructor.
 */
#include "PreviewRecorder.h"

#include "ProgramState.h"
#include "printing/ShowPreview.h"

#include <QFile>

PreviewRecorder::PreviewRecorder()
{
    setPreviewHandler([this](const QString& file) {
        Preview preview;
        preview.file = file;
        preview.previewFileVariable = PreviewFile;
        QFile f(file);
        preview.existed = f.open(QIODevice::ReadOnly);
        if (preview.existed)
            preview.content = f.readAll();
        f.close();
        m_previews << preview;
        if (!m_keepFiles)
            QFile::remove(file);
    });
}

PreviewRecorder::~PreviewRecorder()
{
    setPreviewHandler(nullptr);
}

QStringList PreviewRecorder::lastLines() const
{
    // "a\r\nb\r\n" splits into "a", "b" and an empty rest; only that rest is dropped, so blank
    // lines before it stay.
    QStringList lines = QString::fromUtf8(lastContent()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
