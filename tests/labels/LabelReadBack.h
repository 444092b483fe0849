#pragma once

// The labels of a PDF read back as a person with a scanner would: each page rendered at 300 dpi by
// pdftoppm, each label's place cut out and decoded by zbarimg. Also the pages' sizes as pdfinfo reads them.
// The pages come as plain grey maps, and the places of a page are decoded in one run of zbarimg with
// ImageMagick's threads kept to one: a compressed picture per page, a decoder started per label and threads
// per picture took minutes on a busy machine.

#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>

namespace LabelReadBack
{

constexpr int Dpi = 300;

namespace detail
{

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // ImageMagick, which reads zbarimg's pictures, runs threads of its own for every picture: on a busy
    // machine they cost more than they save.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput();
}

inline bool dark(uchar grey)
{
    return grey < 128;
}

} // namespace detail

inline QStringList missingTools()
{
    QStringList missing;
    for (const char* tool : {"pdftoppm", "pdfinfo", "zbarimg"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    return missing;
}

inline QList<QImage> render(const QString& pdf)
{
    QTemporaryDir dir;
    detail::run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-gray"), pdf,
                 dir.filePath(QStringLiteral("p"))});
    QList<QImage> pages;
    QStringList names = QDir(dir.path()).entryList({QStringLiteral("p-*.pgm")}, QDir::Files, QDir::Name);
    // pdftoppm pads the page numbers to the width of the last one, so the names sort in page order.
    for (const QString& name : names)
        pages << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return pages;
}

inline QList<QSizeF> pageSizes(const QString& pdf)
{
    const QString info = QString::fromUtf8(
        detail::run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("100000"), pdf}));
    QList<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (auto match = line.globalMatch(info); match.hasNext();) {
        const auto m = match.next();
        sizes << QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
    }
    return sizes;
}

inline QRect pixels(const QRectF& mm)
{
    const double scale = Dpi / 25.4;
    const int left = int(std::lround(mm.left() * scale));
    const int top = int(std::lround(mm.top() * scale));
    return QRect(QPoint(left, top),
                 QPoint(int(std::lround(mm.right() * scale)) - 1, int(std::lround(mm.bottom() * scale)) - 1));
}

// The symbols zbarimg finds in each part of the page, in the order of the parts: the parts cut out as
// files of their own and read in one run, its XML naming the file each symbol came from.
inline QList<QStringList> decodeEach(const QImage& page, const QList<QRect>& parts)
{
    QTemporaryDir dir;
    QStringList files;
    for (const QRect& part : parts) {
        files << dir.filePath(QStringLiteral("label%1.pgm").arg(files.size()));
        page.copy(part).save(files.last());
    }
    QList<QStringList> symbols(parts.size());
    if (parts.isEmpty())
        return symbols;
    QXmlStreamReader xml(detail::run(
        QStringLiteral("zbarimg"),
        QStringList{QStringLiteral("--xml"), QStringLiteral("-q"), QStringLiteral("--nodbus")} + files));
    qsizetype source = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source") {
            source = files.indexOf(xml.attributes().value(QStringLiteral("href")).toString());
        } else if (xml.name() == u"data" && source >= 0) {
            const bool base64 = xml.attributes().value(QStringLiteral("format")) == u"base64";
            const QString data = xml.readElementText();
            symbols[source] << (base64 ? QString::fromUtf8(QByteArray::fromBase64(data.toLatin1())) : data);
        }
    }
    return symbols;
}

inline QStringList decode(const QImage& page, const QRect& part)
{
    return decodeEach(page, {part}).first();
}

inline QRect ink(const QImage& page, const QRect& part)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const QRect area = part.intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (detail::dark(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool blank(const QImage& page, const QRect& part)
{
    return ink(page, part).isNull();
}

} // namespace LabelReadBack
