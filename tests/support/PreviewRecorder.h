#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the preview window while it lives: every ShowPreview is recorded with the file's name and
// its content at that moment, and the file is then deleted as the real preview deletes it when it closes.
class PreviewRecorder
{
public:
    struct Preview {
        QString file;
        QString previewFileVariable; // PreviewFile while the preview was open
        QByteArray content;          // the bytes of the file, empty when it did not exist
        bool existed = false;
    };

    PreviewRecorder();
    ~PreviewRecorder();
    PreviewRecorder(const PreviewRecorder&) = delete;
    PreviewRecorder& operator=(const PreviewRecorder&) = delete;

    // Leave the previewed files in place (the default deletes them).
    void keepFiles(bool keep) { m_keepFiles = keep; }

    const QList<Preview>& previews() const { return m_previews; }
    int count() const { return int(m_previews.size()); }
    bool isEmpty() const { return m_previews.isEmpty(); }
    QString lastFile() const { return m_previews.isEmpty() ? QString() : m_previews.last().file; }
    QByteArray lastContent() const { return m_previews.isEmpty() ? QByteArray() : m_previews.last().content; }
    // The last previewed file's lines, without their CR LF ends.
    QStringList lastLines() const;

private:
    QList<Preview> m_previews;
    bool m_keepFiles = false;
};
