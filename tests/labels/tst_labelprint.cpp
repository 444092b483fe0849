// Printed labels read back by a decoder no one here wrote: every sheet written as a PDF, rendered at
// 300 dpi, each label's place decoded by zbarimg to exactly the code asked for, in order; the places of a
// partly used sheet left blank; labels and pages measured from the PDF in millimetres.

#include "LabelOutput.h"
#include "LabelReadBack.h"
#include "LabelRun.h"
#include "TestEnv.h"

#include <QPainter>
#include <QPrinter>
#include <QTest>

namespace
{

// Codes with every printable character a code column holds (Code 128 carries them all), blanks inside a
// code too, and codes of digits only (which Code 128 packs two to a character).
QStringList everyCharacterCodes()
{
    QString characters;
    for (char c = '!'; c <= '~'; ++c)
        characters += QLatin1Char(c);
    QStringList codes;
    for (qsizetype at = 0; at < characters.size(); at += 7)
        codes << characters.mid(at, 7);
    codes << QStringLiteral("A B") << QStringLiteral("0000000001") << QStringLiteral("DH00001")
          << QStringLiteral("9");
    return codes;
}

QList<LabelFace> discFaces(const QStringList& codes)
{
    QList<LabelFace> faces;
    for (const QString& code : codes)
        faces << LabelFace{
            code, {}, {code, QStringLiteral("A TITLE LONGER THAN ANY LABEL CAN HOLD ON ONE LINE")}};
    return faces;
}

// A band across a label through its bars (above the text under them), in pixels.
QRect barsBand(const QRect& label)
{
    return QRect(label.left(), label.top() + label.height() / 5, label.width(), label.height() / 4);
}

QList<LabelFace> memberFaces(const QStringList& codes)
{
    QList<LabelFace> faces;
    for (const QString& code : codes)
        faces << LabelFace{
            code, {QStringLiteral("DISCOVANE VIDEO LIBRARY"), QStringLiteral("KAVYA RAO")}, {code}, true};
    return faces;
}

} // namespace

class tst_labelprint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // The run written as a PDF, read back: on each page each label's place decoded in order of the places.
    struct ReadBack {
        QStringList codes;    // the codes decoded, in the order of the places
        QList<QSizeF> pages;  // the pages' sizes, mm
        QList<QImage> images; // the pages at 300 dpi
    };
    // The run written as a PDF, its pages rendered and measured; nothing decoded.
    ReadBack print(const LabelRun& run)
    {
        const QString pdf = env->file(QStringLiteral("labels.pdf"));
        [&] { QVERIFY(LabelOutput::savePdf(run, pdf, QStringLiteral("Labels"))); }();
        ReadBack back;
        back.images = LabelReadBack::render(pdf);
        back.pages = LabelReadBack::pageSizes(pdf);
        return back;
    }
    ReadBack printAndRead(const LabelRun& run, int count, int firstRow, int firstColumn)
    {
        ReadBack back = print(run);
        const QList<LabelSheet::Place> places = run.sheet().places(count, firstRow, firstColumn);
        for (int page = 0; page < back.images.size() || page <= places.last().page; ++page) {
            QList<QRect> parts;
            for (const LabelSheet::Place& place : places) {
                if (place.page == page)
                    parts << LabelReadBack::pixels(place.rect);
            }
            for (const QStringList& found : LabelReadBack::decodeEach(back.images.value(page), parts))
                back.codes << (found.size() == 1 ? found.first()
                                                 : QStringLiteral("<%1 symbols>").arg(found.size()));
        }
        return back;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QStringList missing = LabelReadBack::missingTools();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not installed (scripts/setup installs them): ") +
                            missing.join(QStringLiteral(", "))));
    }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void everyLabelDecodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("members");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<QStringList>("codes");
        const QStringList every = everyCharacterCodes();
        QStringList sheet24;
        for (int i = 1; i <= 24; ++i)
            sheet24 << QStringLiteral("DH%1").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("A4 3x8, a whole sheet") << int(LabelSheet::Kind::A4By24) << false << 1 << 1 << sheet24;
        QTest::newRow("A4 3x8, every character") << int(LabelSheet::Kind::A4By24) << false << 1 << 1 << every;
        QTest::newRow("A4 3x7, every character") << int(LabelSheet::Kind::A4By21) << false << 1 << 1 << every;
        QTest::newRow("A4 2x7, every character") << int(LabelSheet::Kind::A4By14) << false << 1 << 1 << every;
        QTest::newRow("roll, every character")
            << int(LabelSheet::Kind::Roll) << false << 1 << 1 << every.mid(0, 8);
        QTest::newRow("A4 3x8 from row 3, column 2, on to a second sheet")
            << int(LabelSheet::Kind::A4By24) << false << 3 << 2 << sheet24.mid(0, 20);
        QTest::newRow("A4 2x7 from its last label")
            << int(LabelSheet::Kind::A4By14) << false << 7 << 2 << sheet24.mid(0, 3);
        QTest::newRow("member cards, A4 3x7 from row 3, column 2")
            << int(LabelSheet::Kind::A4By21) << true << 3 << 2
            << QStringList{QStringLiteral("0001"), QStringLiteral("9999"), QStringLiteral("A`B-C9"),
                           QStringLiteral("123456")};
        QTest::newRow("member cards, roll") << int(LabelSheet::Kind::Roll) << true << 1 << 1
                                            << QStringList{QStringLiteral("0001"), QStringLiteral("12/34")};
    }
    void everyLabelDecodes()
    {
        QFETCH(int, kind);
        QFETCH(bool, members);
        QFETCH(int, firstRow);
        QFETCH(int, firstColumn);
        QFETCH(QStringList, codes);
        const LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind(kind));
        LabelRun::Prepared prepared =
            LabelRun::prepare(members ? memberFaces(codes) : discFaces(codes), sheet, firstRow, firstColumn);
        QVERIFY2(prepared.run, qPrintable(prepared.refusal));
        const ReadBack back = printAndRead(*prepared.run, int(codes.size()), firstRow, firstColumn);
        QCOMPARE(back.codes, codes);

        // The pages: one per label on the roll, A4 sheets otherwise, each as many as the labels need.
        const QList<LabelSheet::Place> places = sheet.places(int(codes.size()), firstRow, firstColumn);
        QCOMPARE(back.pages.size(), places.last().page + 1);
        for (const QSizeF& page : back.pages) {
            QVERIFY2(std::abs(page.width() - sheet.pageSize().width()) < 0.2,
                     qPrintable(QString::number(page.width())));
            QVERIFY2(std::abs(page.height() - sheet.pageSize().height()) < 0.2,
                     qPrintable(QString::number(page.height())));
        }
        // Nothing is printed on the places of the sheet already used, nor outside the labels, nor near a
        // label's edges.
        for (int page = 0; page < back.images.size(); ++page) {
            QImage rest = back.images.at(page);
            QPainter painter(&rest);
            for (const LabelSheet::Place& place : places) {
                if (place.page != page)
                    continue;
                const QRect label = LabelReadBack::pixels(place.rect);
                const QRect ink = LabelReadBack::ink(back.images.at(page), label);
                QVERIFY2(label.adjusted(8, 8, -8, -8).contains(ink), "a label's print runs up to its edges");
                painter.fillRect(label, Qt::white);
            }
            painter.end();
            QVERIFY2(LabelReadBack::blank(rest, rest.rect()), "something is printed outside the labels");
        }
    }

    // A label's size measured from the PDF: the bars of neighbouring labels lie a label and a gap apart, and
    // the first label's bars are centred on the label the sheet's margins place.
    void labelsMeasureAsTheSheetSays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("columnGap");
        QTest::addColumn<double>("rowGap");
        for (int k = 0; k < LabelSheet::KindCount - 1; ++k) {
            const LabelSheet standard = LabelSheet::standard(LabelSheet::Kind(k));
            QTest::newRow(qPrintable(LabelSheet::name(LabelSheet::Kind(k))))
                << k << standard.top << standard.left << standard.columnGap << standard.rowGap;
        }
        QTest::newRow("A4 2x7 with margins and gaps of its own")
            << int(LabelSheet::Kind::A4By14) << 10.0 << 3.0 << 4.0 << 2.0;
    }
    void labelsMeasureAsTheSheetSays()
    {
        QFETCH(int, kind);
        QFETCH(double, top);
        QFETCH(double, left);
        QFETCH(double, columnGap);
        QFETCH(double, rowGap);
        LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind(kind));
        sheet.top = top;
        sheet.left = left;
        sheet.columnGap = columnGap;
        sheet.rowGap = rowGap;
        QVERIFY(sheet.fitsPaper());
        QStringList codes;
        for (int i = 0; i < sheet.labelsPerPage(); ++i)
            codes << QStringLiteral("DH00001");
        LabelRun::Prepared prepared = LabelRun::prepare(discFaces(codes), sheet);
        QVERIFY2(prepared.run, qPrintable(prepared.refusal));
        const ReadBack back = print(*prepared.run);
        QVERIFY(!back.images.isEmpty());
        const QImage& page = back.images.first();
        const double mm = 25.4 / LabelReadBack::Dpi;
        // Centre of a label's bars, in millimetres: the ink of a band across the label through its bars.
        const auto centre = [&](int row, int column) {
            const QRect label = LabelReadBack::pixels(sheet.labelRect(row, column));
            return QPointF(LabelReadBack::ink(page, barsBand(label)).center()) * mm;
        };
        const double tolerance = 0.2;
        const QPointF first = centre(1, 1);
        QVERIFY2(std::abs(first.x() - (left + sheet.labelWidth / 2)) < tolerance,
                 qPrintable(QString::number(first.x())));
        const double width = centre(1, 2).x() - first.x() - columnGap;
        const double height = centre(2, 1).y() - first.y() - rowGap; // the bands lie alike on each label
        QVERIFY2(std::abs(width - sheet.labelWidth) < tolerance, qPrintable(QString::number(width)));
        QVERIFY2(std::abs(height - sheet.labelHeight) < tolerance, qPrintable(QString::number(height)));
        const QPointF last = centre(sheet.rows(), sheet.columns());
        QVERIFY(std::abs(last.x() - first.x() - (sheet.columns() - 1) * (sheet.labelWidth + columnGap)) <
                tolerance);
        QVERIFY(std::abs(last.y() - first.y() - (sheet.rows() - 1) * (sheet.labelHeight + rowGap)) <
                tolerance);
    }

    // The roll: each label one page of the label's size (with its margins and gap), whatever the size.
    void rollPagesAreTheLabels_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("50 x 25") << 50.0 << 25.0;
        QTest::newRow("38 x 25") << 38.0 << 25.0;
        QTest::newRow("100 x 50") << 100.0 << 50.0;
        QTest::newRow("taller than wide, 40 x 60") << 40.0 << 60.0;
    }
    void rollPagesAreTheLabels()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind::Roll);
        sheet.labelWidth = width;
        sheet.labelHeight = height;
        sheet.left = 2;
        sheet.top = 1;
        sheet.rowGap = 3;
        const QStringList codes{QStringLiteral("DH00001"), QStringLiteral("DH00002")};
        LabelRun::Prepared prepared = LabelRun::prepare(discFaces(codes), sheet);
        QVERIFY2(prepared.run, qPrintable(prepared.refusal));
        const ReadBack back = printAndRead(*prepared.run, 2, 1, 1);
        QCOMPARE(back.codes, codes);
        QCOMPARE(back.pages.size(), 2);
        // A PDF page's size is kept in whole points (0.35 mm).
        QVERIFY2(std::abs(back.pages.at(1).width() - (2 + width)) < 0.2,
                 qPrintable(QString::number(back.pages.at(1).width())));
        QVERIFY2(std::abs(back.pages.at(1).height() - (1 + height + 3)) < 0.2,
                 qPrintable(QString::number(back.pages.at(1).height())));
    }

    // A printer of 300 dpi gets the same labels as the PDF: the same places, each decoding to its code, its
    // bars centred alike; a module never under 0.25 mm.
    void printerPagesMatchThePdf()
    {
        const QStringList codes{QStringLiteral("DH00001"), QStringLiteral("0123456789"),
                                QStringLiteral("~!@#$%^")};
        LabelRun::Prepared prepared =
            LabelRun::prepare(discFaces(codes), LabelSheet::standard(LabelSheet::Kind::A4By24), 2, 3);
        QVERIFY(prepared.run);
        for (int i = 0; i < prepared.run->labelCount(); ++i)
            QVERIFY(prepared.run->moduleWidth(i) >= LabelRun::MinModule);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = env->file(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        QVERIFY(LabelOutput::print(*prepared.run, printer));
        const QList<QImage> viaPrinter = LabelReadBack::render(printed);
        const ReadBack viaPdf = printAndRead(*prepared.run, 3, 2, 3);
        QCOMPARE(viaPdf.codes, codes);
        const QList<LabelSheet::Place> places = prepared.run->sheet().places(3, 2, 3);
        for (int i = 0; i < 3; ++i) {
            const QRect part = LabelReadBack::pixels(places.at(i).rect);
            QCOMPARE(LabelReadBack::decode(viaPrinter.value(places.at(i).page), part),
                     QStringList{codes.at(i)});
            const QRect a = LabelReadBack::ink(viaPrinter.value(places.at(i).page), barsBand(part));
            const QRect b = LabelReadBack::ink(viaPdf.images.value(places.at(i).page), barsBand(part));
            QVERIFY2(std::abs(a.center().x() - b.center().x()) <= 4,
                     qPrintable(QStringLiteral("%1 %2").arg(a.center().x()).arg(b.center().x())));
        }
    }

    // What cannot be printed is said before anything prints.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("bars under 0.25 mm")
            << int(LabelSheet::Kind::Roll) << 40.0 << 25.0 << 0.0 << QStringLiteral("AB~CD~EF~G")
            << QStringLiteral("The code AB~CD~EF~G does not fit the label: its bars "
                              "would be narrower than 0.25 mm.");
        QTest::newRow("a character Code 128 cannot carry")
            << int(LabelSheet::Kind::A4By24) << 70.0 << 37.0 << 0.0 << QStringLiteral("DH\u20AC01")
            << QStringLiteral("The code DH\u20AC01 cannot be printed: Code 128 cannot carry its characters.");
        QTest::newRow("too low") << int(LabelSheet::Kind::Roll) << 50.0 << 12.9 << 0.0
                                 << QStringLiteral("DH00001")
                                 << QStringLiteral("The labels are too low for their text and bars: a label "
                                                   "needs 13.0 mm.");
        QTest::newRow("off the paper")
            << int(LabelSheet::Kind::A4By24) << 70.0 << 37.0 << 1.0 << QStringLiteral("DH00001")
            << QStringLiteral("The labels do not fit on the paper with these margins and gaps.");
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, left);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        LabelSheet sheet = LabelSheet::standard(LabelSheet::Kind(kind));
        sheet.labelWidth = width;
        sheet.labelHeight = height;
        sheet.left = left;
        const LabelRun::Prepared prepared =
            LabelRun::prepare(discFaces({QStringLiteral("DH00001"), code}), sheet);
        QVERIFY(!prepared.run);
        QCOMPARE(prepared.refusal, refusal);
    }
};

QTEST_MAIN(tst_labelprint)
#include "tst_labelprint.moc"
