#include "GlanceOutput.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QDate>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace GlanceOutput
{

namespace
{

QSize cellOf(const QList<QWidget*>& views)
{
    QSize cell(0, 0);
    for (const QWidget* view : views)
        cell = cell.expandedTo(view->size());
    return cell;
}

QPageLayout a4Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The caption and period on top, then the charts two by two, each scaled to its cell keeping its shape.
void paintPage(QPainter& painter, const QRect& page, const QList<QWidget*>& views, const QString& heading)
{
    QFont font = painter.font();
    font.setPointSizeF(12);
    font.setBold(true);
    painter.setFont(font);
    const int headingHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), headingHeight),
                     Qt::AlignLeft | Qt::AlignTop, heading);
    const QRect area(page.left(), page.top() + headingHeight, page.width(), page.height() - headingHeight);
    const QSize cell(area.width() / 2, area.height() / 2);
    for (int i = 0; i < views.size() && i < 4; ++i) {
        const QRect target(area.left() + (i % 2) * cell.width(), area.top() + (i / 2) * cell.height(),
                           cell.width(), cell.height());
        const QSize size = views.at(i)->size();
        const QSize fitted = size.scaled(target.size(), Qt::KeepAspectRatio);
        if (size.isEmpty() || fitted.isEmpty())
            continue;
        // Drawn as the view draws itself, scaled: lines and texts stay sharp on paper.
        painter.save();
        painter.translate(target.left() + (target.width() - fitted.width()) / 2,
                          target.top() + (target.height() - fitted.height()) / 2);
        painter.scale(qreal(fitted.width()) / size.width(), qreal(fitted.height()) / size.height());
        views.at(i)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
    }
}

PrinterPreparer& preparer()
{
    static PrinterPreparer p;
    return p;
}

} // namespace

QString pictureFile(const QDate& date)
{
    return QStringLiteral("Glance_") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".png");
}

QString pdfFile(const QDate& date)
{
    return QStringLiteral("Glance_") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

QImage picture(const QList<QWidget*>& views)
{
    const QSize cell = cellOf(views);
    QImage image(cell.width() * 2, cell.height() * ((views.size() + 1) / 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < views.size(); ++i) {
        const QPixmap shot = views.at(i)->grab();
        painter.drawPixmap(
            QRect(QPoint((i % 2) * cell.width(), (i / 2) * cell.height()), views.at(i)->size()), shot);
    }
    return image;
}

bool savePicture(const QList<QWidget*>& views, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture(views).save(&buffer, "PNG"))
        return false;
    return AtomicFile::write(path, bytes);
}

bool savePdf(const QList<QWidget*>& views, const QString& heading, const QString& path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(150);
        writer.setPageLayout(a4Landscape());
        writer.setTitle(heading);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        paintPage(painter,
                  writer.pageLayout()
                      .paintRectPixels(writer.resolution())
                      .translated(-writer.pageLayout().paintRectPixels(writer.resolution()).topLeft()),
                  views, heading);
        painter.end();
    }
    return !bytes.isEmpty() && AtomicFile::write(path, bytes);
}

bool print(const QList<QWidget*>& views, const QString& heading, QPrinter& printer)
{
    printer.setPageLayout(a4Landscape());
    printer.setDocName(heading);
    if (preparer())
        preparer()(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPage(painter, QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()),
              views, heading);
    return painter.end();
}

void setPrinterPreparer(PrinterPreparer p)
{
    preparer() = std::move(p);
}

const PrinterPreparer& printerPreparer()
{
    return preparer();
}

} // namespace GlanceOutput
