// Every shortcut of the main window's menu reaches its item whatever box of a child window has the focus:
// the line edit's own editing keys (Ctrl+U deletes the line on X11, Ctrl+Z, Ctrl+A ...) do not take them.

#include "ScreenFixture.h"

#include "DateBox.h"
#include "mainwindow/CommandWords.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace
{

// A line edit that claims every key for its own editing, as the X11 line edit claims Ctrl+U (which the
// offscreen platform's does not).
class ClaimingLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

// A child window holding one box of each kind the screens use, each with text in it.
class BoxesScreen : public QWidget
{
public:
    explicit BoxesScreen(QWidget* parent) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Boxes"));
        auto* layout = new QVBoxLayout(this);
        auto* line = new QLineEdit(QStringLiteral("TEXT"), this);
        auto* date = new DateBox(this);
        date->setText(QStringLiteral("15/03/2024"));
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("TEXT"));
        auto* plain = new QPlainTextEdit(QStringLiteral("TEXT"), this);
        auto* claiming = new ClaimingLineEdit(QStringLiteral("TEXT"), this);
        boxes = {line, date, combo, plain, claiming};
        for (QWidget* box : boxes) {
            box->setObjectName(box == claiming ? QStringLiteral("ClaimingLineEdit")
                                               : QString::fromLatin1(box->metaObject()->className()));
            layout->addWidget(box);
        }
    }
    QList<QWidget*> boxes;
};

QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

} // namespace

class tst_menushortcuts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shortcutReachesItsItemFromEveryBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("item"); // a menu item's name, or "mnuFile" and the Alternate Keys index
        const QList<std::pair<const char*, const char*>> table = {
            {"Ctrl+M", "N14"},      {"Ctrl+U", "N15"},      {"Ctrl+I", "N21"},      {"Ctrl+R", "N22"},
            {"Ctrl+D", "N2A"},      {"Ctrl+B", "N25"},      {"Ctrl+F6", "N26"},     {"Ctrl+F", "N23"},
            {"Ctrl+F1", "N24"},     {"Ctrl+F3", "N44"},     {"F4", "mnuFile1"},     {"F5", "mnuFile2"},
            {"F7", "mnuFile3"},     {"F6", "mnuFile4"},     {"F11", "mnuFile5"},    {"Ctrl+T", "mnuFile6"},
            {"Ctrl+H", "mnuFile7"}, {"Ctrl+W", "mnuFile8"}, {"Ctrl+P", "mnuFile9"}, {"Ctrl+O", "mnuFile10"},
            {"F8", "mnuFile11"},    {"F2", "mnuFile12"},    {"F3", "mnuFile13"},    {"F9", "mnuFile14"},
        };
        for (const auto& [keys, item] : table)
            QTest::addRow("%s", keys) << keys << item;
    }
    void shortcutReachesItsItemFromEveryBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, item);
        ScreenFixture f(Backend::Sqlite);
        MdiMainMenu* main = f.showMainWindow();
        QVERIFY(main);
        auto* screen =
            f.open<BoxesScreen>(QStringLiteral("N19"), [](QWidget* p) { return new BoxesScreen(p); });
        QVERIFY(screen);
        QAction* action = item.startsWith(QLatin1String("mnuFile")) ? main->alternateKey(item.mid(7).toInt())
                                                                    : main->menuItem(item);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(keys));

        const QKeyCombination key = QKeySequence(keys)[0];
        for (QWidget* box : screen->boxes) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
            const QString before = textOf(box);
            action->setEnabled(true); // the Alternate Keys items wait for a screen that takes commands
            QSignalSpy chosen(action, &QAction::triggered);
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            QVERIFY2(chosen.count() == 1, qPrintable(box->objectName()));
            QCOMPARE(textOf(box), before);
        }
    }
};

QTEST_MAIN(tst_menushortcuts)
#include "tst_menushortcuts.moc"
