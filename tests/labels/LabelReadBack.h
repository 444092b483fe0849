#pragma once

// The labels of a PDF read back as a person with a scanner would: each page rendered at 300 dpi by
// pdftoppm, each label's place cut out and decoded by zbarimg. Also the pages' sizes as pdfinfo reads them.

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

#include <cmath>

namespace LabelReadBack
{

constexpr int Dpi = 300;

namespace detail
{

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput();
}

inline bool dark(QRgb pixel)
{
    return qGray(pixel) < 128;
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
    detail::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi),
                                             QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
    QList<QImage> pages;
    QStringList names = QDir(dir.path()).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    // pdftoppm pads the page numbers to the width of the last one, so the names sort in page order.
    for (const QString& name : names)
        pages << QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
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

inline QStringList decode(const QImage& page, const QRect& part)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    page.copy(part).save(file);
    const QString out = QString::fromUtf8(
        detail::run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file}));
    QStringList symbols = out.split(QLatin1Char('\n'));
    if (!symbols.isEmpty() && symbols.last().isEmpty())
        symbols.removeLast();
    return symbols;
}

inline QRect ink(const QImage& page, const QRect& part)
{
    QRect found;
    const QRect area = part.intersected(page.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (detail::dark(line[x]))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

inline bool blank(const QImage& page, const QRect& part)
{
    return ink(page, part).isNull();
}

} // namespace LabelReadBack
