#include "GlanceOutput.h"

#include "AtomicFile.h"
#include "GlanceCharts.h"
#include "GlanceLayout.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScreen>

#include <cerrno>
#include <cstring>

namespace GlanceOutput
{

namespace
{

QPageLayout a4Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The resolution the charts' fonts are laid out at: the screen's, so that the page holds what a
// window of its size holds.
qreal screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}

} // namespace

std::unique_ptr<QGraphicsScene> pageScene(const GlancePage& page, const QSizeF& size)
{
    auto scene = std::make_unique<QGraphicsScene>(QRectF(QPointF(0, 0), size));
    scene->setBackgroundBrush(Qt::white);
    auto* heading = new QGraphicsSimpleTextItem(page.heading());
    QFont font = heading->font();
    font.setPointSizeF(12);
    font.setBold(true);
    heading->setFont(font);
    scene->addItem(heading);
    const qreal headingHeight = heading->boundingRect().height() * 1.5;
    const auto cells =
        GlanceLayout::cells(QRectF(0, headingHeight, size.width(), size.height() - headingHeight));
    for (int which = 0; which < GlancePage::ChartCount; ++which) {
        QChart* chart = GlanceCharts::chart(page, GlancePage::Chart(which));
        scene->addItem(chart);
        chart->setGeometry(cells.at(which));
    }
    // The charts lay themselves out on the events their geometry posted, and once more where a caption
    // asked for more room.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return scene;
}

namespace
{

// Draws the page into the target rectangle of a device of `dpi` dots an inch: the page's scene laid out at
// the size the target has on the screen, drawn scaled, so that the lines and texts of a PDF or a printer
// stay sharp and every text is drawn as it is laid out (drawing the window's own views scaled loses texts
// that the views clip).
void paintPage(QPainter& painter, const QRectF& target, qreal dpi, const GlancePage& page)
{
    const std::unique_ptr<QGraphicsScene> scene = pageScene(page, target.size() * screenDpi() / dpi);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene->render(&painter, target, scene->sceneRect(), Qt::KeepAspectRatio);
    painter.restore();
}

PrinterPreparer& preparer()
{
    static PrinterPreparer p;
    return p;
}

} // namespace

QString fileName(const GlancePeriod& period, const QString& suffix)
{
    const QString day = QStringLiteral("yyyyMMdd");
    return QStringLiteral("Glance_") + period.from().toString(day) + QLatin1Char('-') +
           period.to().toString(day) + QLatin1Char('.') + suffix;
}

QImage picture(const GlancePage& page)
{
    const QSizeF mm = a4Landscape().paintRect(QPageLayout::Millimeter).size();
    const QSize size(qRound(mm.width() * PictureDpi / 25.4), qRound(mm.height() * PictureDpi / 25.4));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(PictureDpi / 0.0254));
    image.setDotsPerMeterY(qRound(PictureDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, QRectF(QPointF(0, 0), size), PictureDpi, page);
    return image;
}

QByteArray pictureBytes(const GlancePage& page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture(page).save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

QByteArray pdfBytes(const GlancePage& page)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(a4Landscape());
        writer.setTitle(page.heading());
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&writer))
            return QByteArray();
        const QRect paint = writer.pageLayout().paintRectPixels(writer.resolution());
        paintPage(painter, QRectF(QPointF(0, 0), paint.size()), writer.resolution(), page);
        painter.end();
    }
    return bytes;
}

bool print(const GlancePage& page, QPrinter& printer)
{
    printer.setPageLayout(a4Landscape());
    printer.setDocName(page.heading());
    if (preparer())
        preparer()(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    paintPage(painter, QRectF(QPointF(0, 0), paint.size()), printer.resolution(), page);
    return painter.end();
}

QString write(const QString& path, const QByteArray& bytes)
{
    errno = 0;
    if (!bytes.isEmpty() && AtomicFile::write(path, bytes))
        return QString();
    const int reason = errno;
    return QString::fromLocal8Bit(std::strerror(reason != 0 ? reason : EIO));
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
