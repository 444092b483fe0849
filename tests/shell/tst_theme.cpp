/*
 * Checks how a window is painted from the display settings in the CONTROL table, and how a form's
 * fields and its grid are emptied. A painting test opens a fresh database, hands it over as the
 * program's DbConnection, changes settings or files if it needs to, and only then calls ApplyTheme
 * on a window and reads back palettes, fonts and messages. That order matters, because ApplyTheme
 * is given nothing but the window and finds its settings through the shared connection. The
 * clearing tests at the end use neither a database nor a test environment.
 */
#include "DateBox.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "SpreadGrid.h"
#include "TestDatabase.h"
#include "TestEnv.h"
#include "fields/ApplyTheme.h"
#include "fields/BackgroundPicture.h"
#include "fields/ControlKind.h"
#include "fields/DisplaySettings.h"
#include "fields/FormClearing.h"
#include "startup/SchemaBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Settings store colours as blue-green-red while QColor takes red first, so LightYellow, FF FF C0
// here, is C0FFFF in a stored value.
const QColor Teal(0x00, 0x80, 0x80);
const QColor LightYellow(0xFF, 0xFF, 0xC0);
const QColor White(0xFF, 0xFF, 0xFF);

// A window holding one control of every kind the theme and the clearing tell apart.
struct ThemedWindow {
    // Declared first because the initialisers below use it as parent. It owns the controls through
    // Qt's parent links, so the plain pointers are never deleted here and are valid only as long
    // as this struct.
    QWidget window;
    QGroupBox* frame = new QGroupBox(&window);
    QLabel* label = new QLabel(QStringLiteral("Name"), frame);
    QLabel* opaqueLabel = new QLabel(QStringLiteral("Code"), frame);
    QLineEdit* text = new QLineEdit(frame);
    DateBox* date = new DateBox(frame);
    DateBox* time = new DateBox(QString(DateBox::TimeMask), frame);
    // A mask that is neither the date nor the time one; together with the box without a mask it
    // covers the cases that clearing treats differently.
    DateBox* otherMask = new DateBox(QStringLiteral("##-##"), frame);
    DateBox* noMask = new DateBox(QString(), frame);
    QComboBox* combo = new QComboBox(frame);
    QCheckBox* check = new QCheckBox(QStringLiteral("Home delivery"), frame);
    QRadioButton* option = new QRadioButton(QStringLiteral("DVD"), frame);
    QListWidget* list = new QListWidget(frame);
    QTreeWidget* tree = new QTreeWidget(frame);
    QLabel* image = new QLabel(frame);
    QPushButton* button = new QPushButton(QStringLiteral("&OK"), &window);
    SpreadGrid* grid = new SpreadGrid(&window);
    QStatusBar* status = new QStatusBar(&window);

    ThemedWindow()
    {
        auto* inner = new QVBoxLayout(frame);
        for (QWidget* w : std::initializer_list<QWidget*>{label, opaqueLabel, text, date, time, otherMask,
                                                          noMask, combo, check, option, list, tree, image})
            inner->addWidget(w);
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(frame);
        outer->addWidget(button);
        outer->addWidget(grid);
        outer->addWidget(status);
        // Apart from its caption, this flag is all that separates the label from the transparent
        // one, and painting has to leave both flags as it found them.
        opaqueLabel->setAutoFillBackground(true);
        markAsImage(image);
        combo->addItems({QStringLiteral("ENGLISH"), QStringLiteral("HINDI")});
        // Three columns by four rows, so that a cell in row 3 exists and the shrinking to one row
        // can be seen after clearing.
        grid->setMaxCols(3);
        grid->setMaxRows(4);
    }
};

// Names only FUNIVNAME in the insert, so the display columns hold whatever the schema gives an
// unset column. The caller receives the connection and must pass it to ownDbConnection before
// using setDisplay or ApplyTheme.
std::unique_ptr<Connection> controlRow(Backend backend, const QString& folder)
{
    auto c = TestDatabase::fresh(backend, folder);
    buildSchema(*c);
    c->execute(QStringLiteral("INSERT INTO CONTROL (FUNIVNAME) VALUES (?)"), {QStringLiteral("Quorvel")});
    return c;
}

// Needs DbConnection to be set already. The column name is spliced into the text because a
// placeholder can stand only for a value, and there is no WHERE since controlRow inserts a single
// row.
void setDisplay(const QString& column, const QVariant& value)
{
    DbConnection->execute(QStringLiteral("UPDATE CONTROL SET %1 = ?").arg(column), {value});
}

// Names the Active group explicitly, so the answer does not depend on whether the window is shown
// or has the focus, which in these tests it is not.
QColor colour(const QWidget* w, QPalette::ColorRole role)
{
    return w->palette().color(QPalette::Active, role);
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, or once if there
// is none. Each run builds its own window or grid, so no widget state passes from one test to the
// next.
class tst_theme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultsForNullSettings_data() { TestDatabase::addBackendRows(); }
    void defaultsForNullSettings()
    {
        QFETCH(Backend, backend);
        TestEnv env;
        ownDbConnection(controlRow(backend, env.folder()));
        ThemedWindow w;

        ApplyTheme(&w.window);

        QVERIFY2(env.messages().isEmpty(), qPrintable(env.lastMessage()));
        QCOMPARE(colour(&w.window, QPalette::Window), Teal);
        QVERIFY(w.window.autoFillBackground());
        QCOMPARE(w.window.font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(colour(w.frame, QPalette::Window), Teal);
        // Inputs are judged by Base and Text, captions further down by Window and WindowText, as
        // Qt paints the two sorts with different palette roles.
        for (QWidget* input : std::initializer_list<QWidget*>{w.text, w.date, w.combo}) {
            QCOMPARE(colour(input, QPalette::Base), LightYellow);
            QCOMPARE(colour(input, QPalette::Text), Teal);
        }
        for (QWidget* caption : std::initializer_list<QWidget*>{w.label, w.check, w.option}) {
            QCOMPARE(colour(caption, QPalette::Window), Teal);
            QCOMPARE(colour(caption, QPalette::WindowText), White);
        }
        // A transparent label stays transparent; an opaque one shows the screen colour.
        QVERIFY(!w.label->autoFillBackground());
        QVERIFY(w.opaqueLabel->autoFillBackground());
        for (QWidget* control :
             std::initializer_list<QWidget*>{w.text, w.label, w.button, w.status, w.list}) {
            QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(control->font().pointSizeF(), 8.0);
            QVERIFY(control->font().bold());
        }
        QCOMPARE(w.grid->font().pointSizeF(), 8.0);
        QVERIFY(w.grid->font().bold());
        // Images are left untouched.
        QVERIFY(!w.image->testAttribute(Qt::WA_SetPalette));
        // Qt sets these two attributes when a widget is given a palette or font of its own, so
        // what the image merely inherits from its parents does not count.
        QVERIFY(!w.image->testAttribute(Qt::WA_SetFont));
        // No picture file, no picture and no message.
        QVERIFY(BackgroundPicture::of(&w.window).isNull());

        // Reads the settings without painting. The size comes back as text, and entryFieldColour
        // is white although the inputs above have a light yellow Base, so this setting must not be
        // taken for the source of that colour.
        const DisplaySettings settings = DisplaySettings::read(*DbConnection);
        QCOMPARE(settings.fontSize, QStringLiteral("8"));
        QCOMPARE(settings.entryFieldColour, QStringLiteral("&HFFFFFF"));
    }

    void coloursAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("expected");
        // The low byte is red: &H0000FF has FF there and zero in green and blue, giving pure red.
        QTest::newRow("blue-green-red, red in the low byte") << "&H0000FF" << QColor(0xFF, 0, 0);
        QTest::newRow("blue in the high byte") << "&HFF0000" << QColor(0, 0, 0xFF);
        QTest::newRow("lower-case hex") << "&hc0ffff" << LightYellow;
        // 8421376 is hexadecimal 808000: blue 80, green 80, red 00, which is Teal.
        QTest::newRow("decimal") << "8421376" << Teal;
        // With the top bit set, the value names a system colour instead of holding one. The
        // expected colour is taken from the running application's palette, since it differs
        // between desktops.
        QTest::newRow("system window text")
            << "&H80000008" << QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
        QTest::newRow("system button face")
            << "&H8000000F" << QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    }
    void coloursAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, expected);
        TestEnv env;
        ownDbConnection(controlRow(Backend::Sqlite, env.folder()));
        setDisplay(QStringLiteral("FFONTCOL"), stored);
        ThemedWindow w;
        ApplyTheme(&w.window);
        QVERIFY2(env.messages().isEmpty(), qPrintable(env.lastMessage()));
        QCOMPARE(colour(w.text, QPalette::Text), expected);
    }

    // At the first error the painting stops and the error is shown as number " - " text.
    void errorsStopThePainting_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("windowPainted");
        // The screen colour is needed for the window itself, so this failure comes before anything
        // is painted; the other rows fail once the window has its colour.
        QTest::newRow("empty screen colour") << "FSCOL"
                                             << ""
                                             << "13 - Type mismatch" << false;
        QTest::newRow("colour that is no number") << "FTOCOL"
                                                  << "yellow"
                                                  << "13 - Type mismatch" << true;
        // This one parses as a number, 33554431, but lies above the largest plain colour, &HFFFFFF
        // or 16777215, and lacks the system colour bit. Hence error 380 and not the type mismatch.
        QTest::newRow("number that is no colour") << "FTOCOL"
                                                  << "&H1FFFFFF"
                                                  << "380 - Invalid property value" << true;
        QTest::newRow("font size that is no number") << "FFONTSIZE"
                                                     << "x"
                                                     << "13 - Type mismatch" << true;
    }
    void errorsStopThePainting()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(bool, windowPainted);
        TestEnv env;
        ownDbConnection(controlRow(Backend::Sqlite, env.folder()));
        setDisplay(column, value);
        ThemedWindow w;
        ApplyTheme(&w.window);
        // Comparing the whole list also proves that there is just one message: painting does not
        // go on to report the same bad setting for the next control.
        QCOMPARE(env.messageTexts(), QStringList{message});
        QCOMPARE(env.messages().first().caption, Messages::programTitle());
        QCOMPARE(env.messages().first().icon, Messages::Icon::None);
        // The fill flag serves as the trace of a painted window, as ThemedWindow itself never sets
        // it there.
        QCOMPARE(w.window.autoFillBackground(), windowPainted);
        // The failing control and those after it keep their own look.
        QVERIFY(!w.text->testAttribute(Qt::WA_SetPalette));
        QVERIFY(!w.button->testAttribute(Qt::WA_SetFont));
    }

    void noControlRow()
    {
        TestEnv env;
        // The schema is built but no CONTROL row is inserted, so reading the settings finds
        // nothing. Only the error number is pinned below, not its wording.
        ownDbConnection(TestDatabase::fresh(Backend::Sqlite, env.folder()));
        buildSchema(*DbConnection);
        QWidget window;
        ApplyTheme(&window);
        QCOMPARE(env.messages().size(), 1);
        QVERIFY(env.lastMessage().startsWith(QStringLiteral("3021 - ")));
    }

    void gridKeepsTheStartUpSize()
    {
        TestEnv env;
        ownDbConnection(controlRow(Backend::Sqlite, env.folder()));
        setDisplay(QStringLiteral("FFONTSIZE"), QStringLiteral("12"));
        setDisplay(QStringLiteral("FFONT"), QStringLiteral("Courier"));
        // Differs from the stored 12 on purpose: the text box and the label must follow the
        // database, the grid this global, while the grid's font family still comes from the
        // database.
        GridFontSize = 10;
        ThemedWindow w;
        ApplyTheme(&w.window);
        QVERIFY(env.messages().isEmpty());
        QCOMPARE(w.text->font().pointSizeF(), 12.0);
        QCOMPARE(w.label->font().pointSizeF(), 12.0);
        QCOMPARE(w.grid->font().pointSizeF(), 10.0);
        QCOMPARE(w.grid->font().family(), QStringLiteral("Courier"));
        QVERIFY(w.grid->font().bold());
    }

    void backgroundPicture()
    {
        TestEnv env;
        ownDbConnection(controlRow(Backend::Sqlite, env.folder()));
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // Has to be saved before ApplyTheme runs, which looks for the picture under this name in
        // the program folder.
        QVERIFY(picture.save(ProgramFolder::file(QStringLiteral("backpic.jpg")), "JPG"));
        ThemedWindow w;
        ApplyTheme(&w.window);
        QVERIFY(env.messages().isEmpty());
        QCOMPARE(BackgroundPicture::of(&w.window).size(), QSize(16, 8));
        // Painted under the controls at the top-left corner, the screen colour around it.
        w.window.resize(200, 200);
        // Pixel 2,2 falls inside the 16 by 8 picture and 199,199 far outside it. Red is only asked
        // to exceed 200 because JPEG does not keep exact colours, while the screen colour must
        // match exactly.
        const QImage shot = w.window.grab().toImage();
        QCOMPARE(QColor(shot.pixel(2, 2)).red() > 200, true);
        QCOMPARE(QColor(shot.pixel(199, 199)), Teal);
    }

    void unreadablePicture()
    {
        TestEnv env;
        ownDbConnection(controlRow(Backend::Sqlite, env.folder()));
        QFile file(ProgramFolder::file(QStringLiteral("backpic.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Closing writes out the buffered bytes, so that ApplyTheme meets a file with the wrong
        // content and not an empty one.
        file.close();
        ThemedWindow w;
        ApplyTheme(&w.window);
        QCOMPARE(env.messageTexts(), QStringList{QStringLiteral("481 - Invalid picture")});
        QVERIFY(BackgroundPicture::of(&w.window).isNull());
        // The controls were painted before the picture was tried.
        QCOMPARE(colour(w.text, QPalette::Base), LightYellow);
    }

    void clearFormFields()
    {
        ThemedWindow w;
        w.text->setText(QStringLiteral("ABC"));
        w.date->setMaskedText(QStringLiteral("01/03/2024"));
        w.time->setMaskedText(QStringLiteral("09:30"));
        w.otherMask->setMaskedText(QStringLiteral("12-34"));
        w.noMask->setText(QStringLiteral("free text"));
        w.combo->setCurrentIndex(1);
        w.check->setChecked(true);
        w.list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        // The tree owns the item from its construction, so it is not kept or deleted here.
        new QTreeWidgetItem(w.tree, {QStringLiteral("node")});
        QPixmap photo(4, 4);
        photo.fill(Qt::blue);
        w.image->setPixmap(photo);
        // Column first, then row: this is column 1, row 3.
        w.grid->setText(1, 3, QStringLiteral("cell"));

        ClearFormFields(&w.window);

        QCOMPARE(w.text->text(), QString());
        // An empty masked box still shows its separators and underscores, so its masked text is
        // not an empty string.
        QCOMPARE(w.date->maskedText(), QStringLiteral("__/__/____"));
        QCOMPARE(w.time->maskedText(), QStringLiteral("__:__"));
        // Boxes with any mask but date or time keep their content; a caller that wants such a box
        // emptied has to do it itself.
        QCOMPARE(w.otherMask->maskedText(), QStringLiteral("12-34"));
        QCOMPARE(w.noMask->maskedText(), QString());
        // No choice at all, which is not the same as index 0, the first entry. The entries stay,
        // whereas the list and the tree lose theirs.
        QCOMPARE(w.combo->currentIndex(), -1);
        QCOMPARE(w.combo->count(), 2);
        QVERIFY(!w.check->isChecked());
        QCOMPARE(w.list->count(), 0);
        QCOMPARE(w.tree->topLevelItemCount(), 0);
        QVERIFY(w.image->pixmap().isNull());
        QCOMPARE(w.grid->maxRows(), 1);
        QCOMPARE(w.grid->text(1, 1), QString());
    }

    void resetGrid()
    {
        SpreadGrid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(5);
        grid.setColHidden(3, true);
        grid.setColumnFormat(2, SpreadCellFormat::checkBox());
        // Row -1 stands for the whole column, which is why the checks after the reset can ask
        // about cell 1,1.
        grid.setLocked(1, -1, true);
        grid.setBackColor(1, -1, Qt::yellow);
        grid.setText(1, 1, QStringLiteral("D"));
        grid.setChecked(2, 1, true);
        grid.setText(3, 1, QStringLiteral("hidden"));
        // Lies in a row that the reset removes, while the other values sit in row 1, which stays
        // and must be emptied.
        grid.setText(1, 4, QStringLiteral("V"));

        ResetGrid(grid);

        QCOMPARE(grid.maxRows(), 1);
        // Contents and extra rows go, but the column set-up survives: count, hidden state, cell
        // format, lock and colour. A form can therefore set up its columns once and reset the grid
        // before each filling.
        QCOMPARE(grid.maxCols(), 3);
        QCOMPARE(grid.dataRowCount(), 0);
        QCOMPARE(grid.text(1, 1), QString());
        QVERIFY(!grid.isChecked(2, 1));
        QCOMPARE(grid.text(3, 1), QString());
        QVERIFY(grid.isColHidden(3));
        QCOMPARE(grid.columnFormat(2).type, SpreadCellType::CheckBox);
        QVERIFY(grid.isLocked(1, 1));
        QCOMPARE(grid.backColor(1, 1), QColor(Qt::yellow));
        QVERIFY(grid.font().bold());
        // The current cell is left on the whole sheet.
        QCOMPARE(grid.col(), -1);
        QCOMPARE(grid.row(), -1);
    }
};

// Creates the application object before any slot runs, which the widgets and the palette read in
// coloursAsStored_data depend on. The moc file is included because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(tst_theme)
#include "tst_theme.moc"
