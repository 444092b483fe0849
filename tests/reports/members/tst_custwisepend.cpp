// The pending list window on both backends: the list and the address labels, driven by keys.

#include "MemberFixture.h"
#include "OdtReadBack.h"
#include "PreviewRecorder.h"

#include "DateBox.h"
#include "OfficeDocument.h"
#include "fields/CodedComboItem.h"
#include "pending/CUSTWISEPEND.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

using namespace MemberFixture;

class tst_custwisepend : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    QPointer<CUSTWISEPEND> w;
    QStringList opened;

    bool start(Backend backend, bool categories = true)
    {
        f = std::make_unique<ScreenFixture>(backend);
        if (categories)
            masters(*f);
        if (!f->showMainWindow())
            return false;
        w = f->open<CUSTWISEPEND>(QStringLiteral("N33"),
                                  [](QWidget* parent) { return new CUSTWISEPEND(parent); });
        return w != nullptr;
    }

    // 0001: a disc out since 1 March; 0002 and 0003 queued for labels at 0001 and 0002.
    void rows()
    {
        issue(*f, "1", "0001", "D", "D0001", "D", day(1));
        f->exec(QStringLiteral("UPDATE MASCUST SET FPRINTADD = ?, FADDR1 = ? WHERE FCUSTCODE = ?"),
                {QStringLiteral("0001"), QStringLiteral("5 Hill Road"), QStringLiteral("0002")});
        f->exec(QStringLiteral("UPDATE MASCUST SET FPRINTADD = ? WHERE FCUSTCODE = ?"),
                {QStringLiteral("0002"), QStringLiteral("0003")});
    }

    void enterRange(const QString& from, const QString& to)
    {
        w->mskdt(0)->setMaskedText(QStringLiteral("01/03/2024"));
        w->mskdt(1)->setMaskedText(QStringLiteral("10/03/2024"));
        w->text(0)->clear();
        w->text(1)->clear();
        w->text(0)->setFocus();
        f->type(from);
        f->press(Qt::Key_Return);
        if (!to.isEmpty())
            f->type(to);
    }

private Q_SLOTS:
    void init()
    {
        opened.clear();
        OfficeDocument::setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void cleanup()
    {
        OfficeDocument::setOpener({});
        f.reset();
    }

    // The list: nothing in the range gives the message alone; "0" runs to the end of the member codes.
    void pendingList_data() { TestDatabase::addBackendRows(); }
    void pendingList()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        QCOMPARE(CodedComboItem::currentCode(*w->cmb(0)), QStringLiteral("All"));
        PreviewRecorder previews;
        enterRange(QStringLiteral("9000"), QStringLiteral("9999"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(f->env.messageTexts(), QStringList{"No pending media with this Customer"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QVERIFY(!QFile::exists(w->reportFile()));

        enterRange(QStringLiteral("0"), QString());
        QCOMPARE(w->text(1)->text(), QStringLiteral("ZZZZZZZZ"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QVERIFY(previews.lastLines().contains(QStringLiteral(" 1 0001 - Asha Rao")));
        QCOMPARE(w->statusPanelText(), QString());
        QCOMPARE(f->env.messages().size(), 1);
        QVERIFY(opened.isEmpty());
    }

    // "&Address Label": the labels of the queue range are kept in the shop's folder and opened, the clerk
    // told where they are, with no preview; an empty range says so and puts the focus into the From box.
    void addressLabels_data() { TestDatabase::addBackendRows(); }
    void addressLabels()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        PreviewRecorder previews;
        // On the box itself: the check box is wider than its caption, and a click past the caption's end
        // does not tick it.
        QTest::mouseClick(w->chk(1), Qt::LeftButton, {}, QPoint(6, w->chk(1)->height() / 2));
        QVERIFY(w->chk(1)->isChecked());
        enterRange(QStringLiteral("5"), QStringLiteral("10"));
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found"});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), w->text(0));
        QVERIFY(opened.isEmpty());

        f->env.clearMessages();
        enterRange(QStringLiteral("0"), QString());
        f->press(Qt::Key_W, Qt::ControlModifier);
        const QString kept = f->env.file(QStringLiteral("AddressLabels.odt"));
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral("The document was saved as %1.").arg(kept)});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Information);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(w->statusPanelText(), QString());
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0)); // the keys go on as after a report
        QCOMPARE(opened, QStringList{kept});
        const OdtReadBack odt = OdtReadBack::read(opened.first());
        QVERIFY(odt.ok);
        const auto& cells = odt.tables.value(0).rows.value(0).cells;
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.at(0).paragraphs,
                 (QStringList{"Membership No.: 0002", "O'BRIEN & Sons, 2nd floor flat", "5 Hill Road"}));
        QCOMPARE(cells.at(2).paragraphs.value(0), QStringLiteral("Membership No.: 0003"));
        QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST WHERE FPRINTADD IS NOT NULL")).toInt(), 2);

        // No program to open the document with: it is told as kept, where it is, not as an error.
        OfficeDocument::setOpener([this](const QString& path) {
            opened << path;
            return false;
        });
        f->env.clearMessages();
        w->text(1)->setFocus();
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(
            f->env.messageTexts(),
            QStringList{
                QStringLiteral("The document was saved as %1; no program to open it was found.").arg(kept)});
        QCOMPARE(f->env.messages().last().icon, Messages::Icon::Exclamation);
        QCOMPARE(previews.count(), 0);
        QCOMPARE(opened.last(), kept);
        QVERIFY(OdtReadBack::read(kept).ok);
        QCOMPARE(QApplication::focusWidget(), w->mskdt(0));
    }

    // The list previewed and its preview closed, then "&Address Label" ticked: only the labels follow, no
    // preview of the list's file, which the preview deleted; and no lock file is left beside it.
    void labelsAfterAPreview_data() { TestDatabase::addBackendRows(); }
    void labelsAfterAPreview()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        rows();
        PreviewRecorder previews;
        enterRange(QStringLiteral("0"), QString());
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(QDir(f->env.folder()).entryList({QStringLiteral("REP*")}, QDir::Files | QDir::Hidden),
                 QStringList());

        w->chk(1)->setChecked(true);
        enterRange(QStringLiteral("0"), QString());
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 1);
        QCOMPARE(opened, QStringList{f->env.file(QStringLiteral("AddressLabels.odt"))});
        QCOMPARE(f->env.messageTexts(),
                 QStringList{QStringLiteral("The document was saved as %1.").arg(opened.last())});

        // Unticked again, the list is previewed as before, under the number it had.
        w->chk(1)->setChecked(false);
        enterRange(QStringLiteral("0"), QString());
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(previews.count(), 2);
        QCOMPARE(previews.previews().at(1).file, previews.previews().at(0).file);
        QVERIFY(previews.lastLines().contains(QStringLiteral(" 1 0001 - Asha Rao")));
    }

    // "All" heads the category list even when there is no category.
    void allWithoutCategories()
    {
        QVERIFY(start(Backend::Sqlite, false));
        QCOMPARE(w->cmb(0)->count(), 1);
        QCOMPARE(CodedComboItem::currentCode(*w->cmb(0)), QStringLiteral("All"));
    }
};

QTEST_MAIN(tst_custwisepend)
#include "tst_custwisepend.moc"
