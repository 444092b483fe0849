/*
 * Finds the default printer's paper by running lpoptions and turning its answer into points.
 * defaultPaper() passes the listing to defaultPageSizeName() for the marked choice, and that name
 * to sizeOfPageSizeName() for its measurements. A listing or name that yields nothing travels on
 * as an empty result, which the last step turns into A4.
 */
#include "PrinterPaper.h"

#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace PrinterPaper
{

namespace
{
// How long the option listing may take: it only asks the scheduler.
constexpr int AnswerTime = 5000;

// The paper's size in points as it is defined (A4: 210 x 297 mm, 595.28 x 841.89 points), not rounded
// to whole points, so that a paper is never taken for larger than it is.
QSizeF points(QPageSize::PageSizeId id)
{
    const QSizeF size = QPageSize::definitionSize(id);
    switch (QPageSize::definitionUnits(id)) {
    case QPageSize::Millimeter:
        return size * (72.0 / 25.4);
    case QPageSize::Inch:
        return size * 72.0;
    default:
        return QPageSize::size(id, QPageSize::Point);
    }
}

QSizeF a4()
{
    return points(QPageSize::A4);
}
} // namespace

QString defaultPageSizeName(const QString& optionListing)
{
    for (const QString& line : optionListing.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        // The part after the slash is a label for people, so only the keyword before it is
        // compared.
        const QString keyword = line.left(colon).section(u'/', 0, 0).trimmed();
        if (keyword.compare(QLatin1String("PageSize"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& choice : line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts)) {
            if (choice.startsWith(u'*'))
                return choice.mid(1);
        }
    }
    return QString();
}

QSizeF sizeOfPageSizeName(const QString& name)
{
    // Anchored at both ends, so "w612h792" gives 612 x 792 while "EnvDL" goes on to the table of
    // known papers.
    static const QRegularExpression inPoints(QStringLiteral("^w(\\d+(?:\\.\\d+)?)h(\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch given = inPoints.match(name);
    if (given.hasMatch())
        return QSizeF(given.captured(1).toDouble(), given.captured(2).toDouble());

    const QString paper = name.section(u'.', 0, 0);
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto pageSize = QPageSize::PageSizeId(id);
        if (pageSize != QPageSize::Custom &&
            QPageSize::key(pageSize).compare(paper, Qt::CaseInsensitive) == 0)
            return points(pageSize);
    }
    return QSizeF();
}

QSizeF defaultPaper()
{
    QProcess lpoptions;
    lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-l")});
    if (!lpoptions.waitForStarted(AnswerTime))
        return a4();
    if (!lpoptions.waitForFinished(AnswerTime)) {
        // The second wait lets the killed process end, so that the QProcess is not destroyed while
        // it still runs.
        lpoptions.kill();
        lpoptions.waitForFinished(AnswerTime);
        return a4();
    }
    if (lpoptions.exitStatus() != QProcess::NormalExit || lpoptions.exitCode() != 0)
        return a4();
    const QSizeF size =
        sizeOfPageSizeName(defaultPageSizeName(QString::fromLocal8Bit(lpoptions.readAllStandardOutput())));
    // isEmpty() holds when either side is zero or less, so it catches an unknown name's invalid
    // size and also a name like "w0h792".
    return size.isEmpty() ? a4() : size;
}

} // namespace PrinterPaper
