// Boxes that tell a state by their colour (an amount owed on red): the WCAG 2 contrast of two colours,
// the text colour chosen on a status colour, and boxes painted offscreen in every state with their text
// pixels measured against the background; back on an ordinary colour a box has its own text colour again.

#include "TextContrast.h"

#include "fields/StatusColour.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace
{

const QColor Black(Qt::black);
const QColor White(Qt::white);
const QColor Red(255, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Teal(0, 128, 128); // the theme's default text colour of boxes, "&H808000"

enum class Box { TextBox, ReadOnlyTextBox, DisabledTextBox, Label };

// A box in a shown window, as the screens have them: bold text, its own text colour in every state
// (none: the style's).
QWidget* makeBox(QWidget* window, Box kind, const QColor& ownText)
{
    QWidget* box = nullptr;
    if (kind == Box::Label) {
        auto* label = new QLabel(QStringLiteral("3 Movies are Pending from this Customer"), window);
        label->setAutoFillBackground(true);
        box = label;
    } else {
        auto* text = new QLineEdit(QStringLiteral("120.5"), window);
        text->setReadOnly(kind == Box::ReadOnlyTextBox);
        text->setEnabled(kind != Box::DisabledTextBox);
        box = text;
    }
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    if (ownText.isValid()) {
        QPalette palette = box->palette();
        palette.setColor(box->foregroundRole(), ownText);
        box->setPalette(palette);
    }
    box->setGeometry(10, 10, 320, 24);
    return box;
}

} // namespace

Q_DECLARE_METATYPE(Box)

class tst_statuscolour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastRatioByTheFormula_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black and white") << Black << White << 21.0;
        QTest::newRow("white and black") << White << Black << 21.0;
        QTest::newRow("one colour") << Red << Red << 1.0;
        QTest::newRow("black on red") << Black << Red << 5.252;
        QTest::newRow("white on red") << White << Red << 3.9985;
        QTest::newRow("teal on red") << Teal << Red << 1.1938;
        QTest::newRow("the lightest grey readable on white") << QColor(118, 118, 118) << White << 4.5422;
        QTest::newRow("one step lighter") << QColor(119, 119, 119) << White << 4.4781;
    }
    void contrastRatioByTheFormula()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(StatusColour::contrastRatio(first, second) - ratio) < 0.0005,
                 qPrintable(QString::number(StatusColour::contrastRatio(first, second))));
    }

    void textOnAStatusColour_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("preferred");
        QTest::addColumn<QColor>("text");
        QTest::newRow("teal on red: black") << Red << Teal << Black;
        QTest::newRow("white on red: black") << Red << White << Black;
        QTest::newRow("black on red: kept") << Red << Black << Black;
        QTest::newRow("teal on navy: white") << Navy << Teal << White;
        QTest::newRow("white on navy: kept") << Navy << White << White;
        QTest::newRow("readable grey on white: kept")
            << White << QColor(118, 118, 118) << QColor(118, 118, 118);
        QTest::newRow("too light a grey on white: black") << White << QColor(119, 119, 119) << Black;
    }
    void textOnAStatusColour()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, preferred);
        QFETCH(QColor, text);
        QCOMPARE(StatusColour::readableOn(background, preferred), text);
    }

    // The box painted as the screen shows it: whatever its own text colour and its state, the text
    // pixels stand out from the status colour by at least 4.5:1.
    void aBoxOnAStatusColourIsReadable_data()
    {
        QTest::addColumn<Box>("kind");
        QTest::addColumn<QColor>("ownText"); // invalid: the style's own
        QTest::addColumn<QColor>("status");
        QTest::addColumn<QColor>("text"); // the text colour painted
        QTest::newRow("themed text box") << Box::TextBox << Teal << Red << Black;
        QTest::newRow("themed read-only text box") << Box::ReadOnlyTextBox << Teal << Red << Black;
        QTest::newRow("themed disabled text box") << Box::DisabledTextBox << Teal << Red << Black;
        QTest::newRow("disabled text box in the style's colours")
            << Box::DisabledTextBox << QColor() << Red << Black;
        QTest::newRow("dark red text on red") << Box::DisabledTextBox << QColor(128, 0, 0) << Red << Black;
        QTest::newRow("black text box: kept") << Box::ReadOnlyTextBox << Black << Red << Black;
        QTest::newRow("label in the theme's white") << Box::Label << White << Red << Black;
        QTest::newRow("white text on navy: kept") << Box::DisabledTextBox << White << Navy << White;
        QTest::newRow("teal text on navy") << Box::TextBox << Teal << Navy << White;
    }
    void aBoxOnAStatusColourIsReadable()
    {
        QFETCH(Box, kind);
        QFETCH(QColor, ownText);
        QFETCH(QColor, status);
        QFETCH(QColor, text);
        auto window = std::make_unique<QWidget>();
        window->resize(340, 44);
        QWidget* box = makeBox(window.get(), kind, ownText);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        StatusColour::show(box, status);
        QCOMPARE(box->palette().color(box->backgroundRole()), status);
        QCOMPARE(box->palette().color(box->foregroundRole()), text);
        const double contrast = paintedTextContrast(box);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast)));
    }

    // Back on an ordinary colour (the field colour) the box has its own text colour in every state again,
    // also after being shown on a status colour twice.
    void anOrdinaryColourGivesTheOwnTextBack()
    {
        QWidget window;
        QWidget* box = makeBox(&window, Box::DisabledTextBox, QColor());
        QPalette palette = box->palette();
        palette.setColor(QPalette::Active, QPalette::Text, Teal);
        box->setPalette(palette);
        const QPalette own = box->palette();
        const QColor field(255, 255, 192);

        StatusColour::show(box, Red);
        StatusColour::show(box, Red);
        StatusColour::clear(box, field);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(box->palette().color(group, QPalette::Text), own.color(group, QPalette::Text));
            QCOMPARE(box->palette().color(group, QPalette::Base), field);
        }
    }
};

QTEST_MAIN(tst_statuscolour)
#include "tst_statuscolour.moc"
