// Times the barcodes at the counter on the benchmark shop: labels for 10,000 discs (a range of media codes
// read from the register, encoded, laid out on A4 sheets of 3 x 8 and written as a PDF), held to 10 s.
// Run by hand: bench_barcodes [shop options, see ShopGenerator.h]
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "LabelOutput.h"
#include "LabelRun.h"
#include "LabelSelection.h"
#include "ShopGenerator.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

constexpr int Discs = 10'000;

// The codes of the first and the last of `count` discs in the order of their codes.
std::pair<QString, QString> codeRange(Connection& db, int count)
{
    const Dialect& dialect = db.dialect();
    const Recordset rows =
        db.query(QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA ORDER BY ") +
                 dialect.textOrderKey(QStringLiteral("FMEDIACODE")) + dialect.limit(count));
    Recordset all = rows;
    all.moveFirst();
    const QString first = all.text(QStringLiteral("FMEDIACODE"));
    all.moveLast();
    return {first, all.text(QStringLiteral("FMEDIACODE"))};
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1));
    auto db = ShopGenerator::openShop(options);
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(*db)));
    BenchTiming::printHeader();

    const auto [from, to] = codeRange(*db, Discs);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    int printed = 0;
    const double ms = BenchTiming::medianMs(3, [&] {
        QList<LabelFace> faces;
        for (const LabelSelection::Item& disc : LabelSelection::discsByCode(*db, from, to))
            faces << LabelFace{disc.code, {}, {disc.code, disc.text}};
        const LabelRun::Prepared prepared =
            LabelRun::prepare(faces, LabelSheet::standard(LabelSheet::Kind::A4By24));
        if (!prepared.run || !LabelOutput::savePdf(*prepared.run, pdf, QStringLiteral("Labels")))
            std::printf("the labels were not written: %s\n", qPrintable(prepared.refusal));
        printed = prepared.run ? prepared.run->labelCount() : 0;
    });
    if (printed != Discs)
        std::printf("labels written: %d, not %d\n", printed, Discs);
    BenchTiming::printLimitLine(
        QStringLiteral("labels for 10,000 discs to PDF, A4 3 x 8 (%1 KB)").arg(QFileInfo(pdf).size() / 1024),
        ms, 10'000);
    return 0;
}
