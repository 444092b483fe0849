// Every grid and column list of the program, opened as the operator opens it and painted by the theme,
// shows each heading and the widest value its cells hold by design without cutting a character, measured
// in the fonts the program maps the designed families to, and every column and check box of a grid lies
// whole inside it; lists laid out in columns of characters use a font of fixed pitch, and the Password
// Change hint and the restore window's texts show whole.

#include "ScreenFixture.h"

#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "CollectionReportScreens.h"
#include "IssueScreens.h"
#include "MastersScreens.h"
#include "PaymentScreens.h"
#include "RESERVE.h"
#include "ReservationScreens.h"
#include "ReturnScreens.h"
#include "SpreadGrid.h"
#include "balance/BALLIST.h"
#include "fields/DisplaySettings.h"
#include "password/frmpass.h"
#include "restore/RESTOREDB.h"
#include "search/CUSTSEARCH.h"
#include "search/MEDIASEARCH.h"
#include "search/MemberListView.h"
#include "search/PENDCDSEARCH.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <memory>

namespace
{

// A screen's heading and the widest value its cells hold by design: a code of full length, the largest
// amount or number the cell takes, a date. Free texts (names, titles, remarks) keep their designed width and
// are listed with their heading only.
struct Column {
    const char* heading;
    const char* widest;
};
struct Screen {
    const char* item; // menu item; the searches are dialogs and are built directly
    QList<Column> columns;
};

const QList<Screen> Screens = {
    {"N21", // issue
     {{"Media Type", "WWWW"},
      {"Movie Id.", "WW00000"},
      {"Title", ""},
      {"Actors", ""},
      {"Rent / Day", "9999.99"},
      {"Location", ""},
      {"Remarks", ""},
      {"Return Date", "28/12/2026"}}},
    {"N22", // return
     {{"Doc. No.", "99999999"},
      {"Type", "WWWW"},
      {"Movie Id.", "WW00000"},
      {"Title", ""},
      {"Actors", ""},
      {"Loc", "RACK 99"},
      {"Issue Date", "28/12/2026"},
      {"Days", "9999"},
      {"Amt.", "9999.99"},
      {"Rec?", ""},
      {"Paid", "9999"},
      {"Disc.", "9999"},
      {"Bal.", "-9999.99"},
      {"Rating / 5", "4.5"}}},
    {"N25", // balance collection
     {{"Doc. No.", "99999999"},
      {"Type", "WWWW"},
      {"Movie Id.", "WW00000"},
      {"Title", ""},
      {"Actors", ""},
      {"Amt.", "9999.99"},
      {"Payable?", "9999.99"},
      {"Paid", "9999"},
      {"Disc.", "9999"},
      {"Bal.", "-9999.99"}}},
    {"N17", {{"Lang. Prefix", "WW"}, {"Last No.", "99999999"}}},
    {"N1A", {{"Language Code", "WWWW"}, {"Language", ""}, {"Rent / Day", "9999999999.99"}}},
    {"N19", {{"Category Code", "WWWW"}, {"Description", ""}, {"Prefix", "W"}, {"Del.", ""}}},
    {"N18", {{"Emp Code", "WWWW"}, {"Name", ""}, {"Desig.", ""}, {"Del.", ""}}},
    {"N12", {{"Lang. Code", "WWWW"}, {"Language", ""}, {"Prefix", "W"}}},
    {"N1B", {{"Prof code", "WWWW"}, {"Description", ""}, {"Prefix", "W"}}},
    {"N11", {{"Movie Type", "WWWW"}, {"Type Desc", ""}}},
    {"N23", // media search
     {{"Movie Id.", "WW00000"},
      {"Movie Name", ""},
      {"Actors", ""},
      {"Language", ""},
      {"Category", ""},
      {"Loc.", ""},
      {"Media Type", "WWWW"},
      {"Issued Date", "28/12/2026"},
      {"Issued To", "999999"},
      {"Rating", "4.75"}}},
    {"N24", // member search
     {{"Cust. Id", "999999"},
      {"Customer Name", ""},
      {"Phone (R)", ""},
      {"Phone (O)", ""},
      {"Mobile", "9999999999"},
      {"Pend", "99"}}},
    {"N26", // pending-media search
     {{"Cust. Id", "999999"},
      {"Customer Name", ""},
      {"Mobile", "9999999999"},
      {"Movie Id.", "W-WW00000"},
      {"Movie Name", ""},
      {"Issued Date", "28/12/2026"},
      {"Total Rent", "9999.99"}}},
};

// The width a view's style leaves for a cell's text: its margins and, in a table, the grid line.
int textRoom(const QAbstractItemView& view, int columnWidth)
{
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const auto* table = qobject_cast<const QTableView*>(&view);
    return columnWidth - 2 * margin - (table && table->showGrid() ? 1 : 0);
}

// Empty when the heading shows whole in its section, else what is wrong.
QString headingCut(const QHeaderView& header, int section, const QString& heading)
{
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QRectF room(0, 0, header.sectionSize(section) - 2 * margin, header.height() - 2 * margin);
    const int flags = int(header.defaultAlignment()) & Qt::TextWordWrap;
    const QRectF needed = QFontMetricsF(header.font()).boundingRect(room, flags, heading);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("heading \"%1\" needs %2x%3, has %4x%5")
        .arg(heading)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Empty when `value` shows whole in the column, else what is wrong.
QString valueCut(const QAbstractItemView& view, QFont font, int columnWidth, const QString& value)
{
    font.setBold(true); // a bold cell is the widest a cell can be
    const double needed = QFontMetricsF(font).horizontalAdvance(value);
    const int room = textRoom(view, columnWidth);
    if (needed <= room)
        return {};
    return QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(value).arg(needed).arg(room);
}

} // namespace

class tst_textsfit : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    std::unique_ptr<QWidget> dialog;

    // The shop's font: the windows opened next are painted in it, as after the display settings window
    // wrote it (the settings kept for the session forgotten).
    void setFont(const QString& family)
    {
        f->exec(QStringLiteral("UPDATE CONTROL SET FFONT = ?"), {family});
        DisplaySettings::forget();
    }

    // Opens the screen as the operator does and gives its grid or list.
    QAbstractItemView* open(const QString& item)
    {
        QWidget* parent = MdiMainMenu::instance();
        if (item == u"N23")
            dialog = std::make_unique<MEDIASEARCH>(parent);
        else if (item == u"N24")
            dialog = std::make_unique<CUSTSEARCH>(parent);
        else if (item == u"N26")
            dialog = std::make_unique<PENDCDSEARCH>(parent);
        QWidget* screen = dialog.get();
        if (screen) {
            screen->show();
        } else {
            screen = f->open<QWidget>(item);
        }
        if (!screen)
            return nullptr;
        QApplication::processEvents();
        if (auto* grid = screen->findChild<SpreadGrid*>())
            return grid;
        return screen->findChild<MemberListView*>();
    }

    void closeScreen()
    {
        dialog.reset();
        MdiMainMenu::instance()->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

private slots:
    void init()
    {
        f = std::make_unique<ScreenFixture>(Backend::Sqlite);
        QVERIFY(f->showMainWindow());
        registerMastersScreens();
        registerCatalogueScreens();
        registerIssueScreens();
        registerReturnScreens();
        registerPaymentScreens();
        registerAdminScreens();
        registerCollectionReportScreens();
    }
    void cleanup()
    {
        dialog.reset();
        f.reset();
    }

    void designedFamiliesAreMapped_data()
    {
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("fixedPitch");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans" << false;
        QTest::newRow("Tahoma") << "Tahoma"
                                << "DejaVu Sans Condensed" << false;
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono" << true;
    }
    void designedFamiliesAreMapped()
    {
        QFETCH(QString, designed);
        QFETCH(QString, installed);
        QFETCH(bool, fixedPitch);
        const QFontInfo info{QFont(designed)};
        QCOMPARE(info.family(), installed);
        QCOMPARE(info.fixedPitch(), fixedPitch);
    }

    // In the default font of the control row and in the one its Default button writes.
    void everyColumnShowsItsHeadingAndWidestValue_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif";
        QTest::newRow("Tahoma") << "Tahoma";
    }
    void everyColumnShowsItsHeadingAndWidestValue()
    {
        QFETCH(QString, family);
        setFont(family);
        for (const Screen& screen : Screens) {
            const QString item = QString::fromLatin1(screen.item);
            QAbstractItemView* view = open(item);
            QVERIFY2(view, qPrintable(item));
            auto* grid = qobject_cast<SpreadGrid*>(view);
            auto* list = qobject_cast<MemberListView*>(view);
            QHeaderView* header = grid ? grid->horizontalHeader() : list->header();
            QCOMPARE(QFontInfo(view->font()).family(), QFontInfo(QFont(family)).family());
            for (const Column& column : screen.columns) {
                const QString heading = QString::fromLatin1(column.heading);
                int section = -1;
                for (int i = 0; i < header->count() && section < 0; ++i) {
                    if (header->model()->headerData(i, Qt::Horizontal).toString() == heading)
                        section = i;
                }
                const QString where = item + QStringLiteral(" \"") + heading + QStringLiteral("\": ");
                QVERIFY2(section >= 0, qPrintable(where + QStringLiteral("no such column")));
                QString cut = headingCut(*header, section, heading);
                QVERIFY2(cut.isEmpty(), qPrintable(where + cut));
                const QString widest = QString::fromLatin1(column.widest);
                if (widest.isEmpty())
                    continue;
                QString shown = widest;
                if (grid) {
                    grid->setText(section + 1, 1, widest);
                    shown = grid->text(section + 1, 1);
                    QCOMPARE(shown, widest);
                }
                cut = valueCut(*view, view->font(), header->sectionSize(section), shown);
                QVERIFY2(cut.isEmpty(), qPrintable(where + cut));
            }
            closeScreen();
        }
    }

    // Every column of a grid lies inside the grid, and a check box (the delete mark, a tick column) inside
    // its column, as the style draws it.
    void everyGridColumnIsDrawnWhole()
    {
        MdiMainMenu::instance()->setGeometry(0, 0, 1366, 768); // a counter's screen
        for (const Screen& screen : Screens) {
            const QString item = QString::fromLatin1(screen.item);
            auto* grid = qobject_cast<SpreadGrid*>(open(item));
            if (!grid) {
                closeScreen();
                continue;
            }
            QApplication::processEvents();
            for (int col = 1; col <= grid->maxCols(); ++col) {
                if (grid->isColHidden(col))
                    continue;
                const QString where = QStringLiteral("%1 column %2: ").arg(item).arg(col);
                const QModelIndex cell = grid->model()->index(0, col - 1);
                const QRect shown = grid->visualRect(cell);
                QVERIFY2(shown.right() < grid->viewport()->width(),
                         qPrintable(where + QStringLiteral("ends at %1, the grid shows %2")
                                                .arg(shown.right())
                                                .arg(grid->viewport()->width())));
                if (grid->columnFormat(col).type != SpreadCellType::CheckBox)
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(grid);
                option.rect = shown.adjusted(0, 0, -1, 0); // the grid line
                option.features = QStyleOptionViewItem::HasCheckIndicator;
                const QRect box =
                    grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
                QVERIFY2(box.left() >= option.rect.left() && box.right() <= option.rect.right(),
                         qPrintable(where + QStringLiteral("the check box needs %1 pixels, the column has %2")
                                                .arg(box.right() + 1 - option.rect.left())
                                                .arg(option.rect.width())));
            }
            closeScreen();
        }
    }

    // The reservation window's two lists, which take no focus and so cannot be scrolled from the keyboard,
    // show every column inside the list on a counter's screen: each heading whole and each value of a set
    // width whole; the free texts (name, title, reason) share what is left.
    void reservationListsShowEveryColumn()
    {
        registerReservationScreens();
        MdiMainMenu::instance()->setGeometry(0, 0, 1366, 768);
        auto* w = f->open<RESERVE>(QStringLiteral("N2B"));
        QVERIFY(w);
        const QString name(40, u'W');
        const QString title(100, u'W');
        const QList<std::pair<QTableWidget*, QStringList>> lists{
            {w->queueList(),
             {"99", "99999", "28/12/2026", "999999", name, "collected", "WW00000", "28/12/2026"}},
            {w->memberList(),
             {"99999", "28/12/2026", title, "WWWW", "99", "cancelled", "WW00000", "28/12/2026", "28/12/2026",
              title}}};
        for (const auto& [list, widest] : lists) {
            list->setRowCount(1);
            for (int c = 0; c < widest.size(); ++c)
                list->setItem(0, c, new QTableWidgetItem(widest.at(c)));
            QApplication::processEvents();
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            for (int c = 0; c < list->columnCount(); ++c) {
                const QString heading = list->horizontalHeaderItem(c)->text();
                const QString where = QStringLiteral("\"%1\": ").arg(heading);
                const QRect shown = list->visualRect(list->model()->index(0, c));
                QVERIFY2(shown.right() < list->viewport()->width(),
                         qPrintable(where + QStringLiteral("ends at %1, the list shows %2")
                                                .arg(shown.right())
                                                .arg(list->viewport()->width())));
                QString cut = headingCut(*list->horizontalHeader(), c, heading);
                QVERIFY2(cut.isEmpty(), qPrintable(where + cut));
                if (widest.at(c) == name || widest.at(c) == title)
                    continue;
                cut = valueCut(*list, list->font(), list->columnWidth(c), widest.at(c));
                QVERIFY2(cut.isEmpty(), qPrintable(where + cut));
            }
        }
    }

    // Widths follow the grid's font: a larger grid font still shows every heading and value.
    void aLargerGridFontStillFits()
    {
        GridFontSize = 12;
        QAbstractItemView* view = open(QStringLiteral("N22"));
        GridFontSize = 0;
        auto* grid = qobject_cast<SpreadGrid*>(view);
        QVERIFY(grid);
        QCOMPARE(grid->font().pointSize(), 12);
        const Screen& returns = Screens.at(1);
        for (int i = 0; i < returns.columns.size(); ++i) {
            const Column& column = returns.columns.at(i);
            QCOMPARE(grid->text(i + 1, 0), QString::fromLatin1(column.heading));
            QString cut = headingCut(*grid->horizontalHeader(), i, grid->text(i + 1, 0));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            cut = valueCut(*grid, grid->font(), grid->columnWidth(i), QString::fromLatin1(column.widest));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    // The balance list's check-list and its heading stand in columns of characters, over the theme's font.
    void balanceCheckListIsOfFixedPitch()
    {
        auto* w = f->open<BALLIST>(QStringLiteral("N3B"));
        QVERIFY(w);
        QApplication::processEvents();
        w->cmd(0)->click(); // no member owes anything: the list stays empty, its font is set all the same
        const QList<const QWidget*> lists = {w->list(0), w->lblhdr()};
        for (const QWidget* shown : lists) {
            QVERIFY2(QFontInfo(shown->font()).fixedPitch(), qPrintable(shown->objectName()));
            QCOMPARE(QFontInfo(shown->font()).family(), QStringLiteral("Liberation Mono"));
            QCOMPARE(shown->font().pointSize(), 11);
        }
    }

    void passwordHintShowsWhole()
    {
        auto* w = f->open<frmpass>(QStringLiteral("N42"));
        QVERIFY(w);
        QApplication::processEvents();
        w->Text(1)->setFocus();
        QApplication::processEvents();
        QCOMPARE(w->statusText(), frmpass::NewPasswordHint);
        const QStatusBar* status = w->findChild<QStatusBar*>();
        QVERIFY(status);
        QVERIFY(status->font().bold());
        const double needed = QFontMetricsF(status->font()).horizontalAdvance(frmpass::NewPasswordHint);
        QVERIFY2(needed + 18 <= status->width(),
                 qPrintable(QStringLiteral("needs %1 + 18, has %2").arg(needed).arg(status->width())));
        QVERIFY(w->parentWidget()->width() >= w->minimumSizeHint().width());
    }

    // The restore window's hint names no length limit its box does not have, and its status texts show whole.
    void restoreTextsShowWhole()
    {
        RESTOREDB w(MdiMainMenu::instance());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.text(0)->setFocus();
        QApplication::processEvents();
        QCOMPARE(w.statusText(), QStringLiteral("Backup file Path"));
        const QStatusBar* status = w.findChild<QStatusBar*>();
        QVERIFY(status);
        for (const QString& text :
             {w.statusText(), QStringLiteral("Checking for existing Database, Please wait..."),
              QStringLiteral("Restoring the database, Please wait..."),
              QStringLiteral("Restoring database completed!!")}) {
            const double needed = QFontMetricsF(status->font()).horizontalAdvance(text);
            QVERIFY2(needed + 18 <= status->width(), qPrintable(QStringLiteral("\"%1\" needs %2 + 18, has %3")
                                                                    .arg(text)
                                                                    .arg(needed)
                                                                    .arg(status->width())));
        }
    }
};

QTEST_MAIN(tst_textsfit)
#include "tst_textsfit.moc"
