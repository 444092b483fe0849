// The lists behind Preview in the rental-rates and prefix windows: the rents of a category (against golden
// files beside this test) and its prefixes, reached while a category is on display, on each backend.

#include "PreviewRecorder.h"
#include "ScreenFixture.h"

#include "CatalogueScreens.h"
#include "prefixes/PREFIXDET.h"
#include "rates/RENTDET.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace
{

// An unopenable file and an empty one both come back as an empty array, so compareWithGolden()
// needs one check to report either as missing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_categorylists : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;

    // Callers wrap the result in QVERIFY, so a main window that fails to show ends the test itself
    // and not just this helper. Category V is added without rents for the test of an empty list.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        f->exec(QStringLiteral(
            "INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('D', 'Digital disc', 'D')"));
        f->exec(
            QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC, FPREFIX) VALUES ('V', 'Video CD', 'V')"));
        if (!f->showMainWindow())
            return false;
        registerCatalogueScreens();
        return true;
    }

    // Rents of category D for the languages L01 to L<count>, 10 + n each; L02 at 12.5 and L03 without a rent.
    // A rent for a language MASLANG lacks (ZZ) is never listed.
    void addRents(int count)
    {
        for (int n = 1; n <= count; ++n) {
            // Padded to two digits, so n = 3 gives L03 and the codes sort as text in the order of
            // their numbers.
            const QString code = QStringLiteral("L%1").arg(n, 2, 10, QLatin1Char('0'));
            f->exec(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES (?, ?)"),
                    {code, QStringLiteral("Language number %1 of the shop's long list of languages").arg(n)});
            // The null still carries the type double, so the parameter is bound as an empty
            // number. For example n = 1 gives 11 and n = 24 gives 34.
            const QVariant rent = n == 2   ? QVariant(12.5)
                                  : n == 3 ? QVariant(QMetaType::fromType<double>())
                                           : QVariant(10 + n);
            f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', ?, ?)"),
                    {code, rent});
        }
        f->exec(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) VALUES ('D', 'ZZ', 5)"));
    }

    // F5 puts the window to editing, and Return leaves the category box, which brings the category
    // on display. The returned pointer says only that the window opened; whether the category was
    // accepted shows in the messages.
    template <class Window> Window* openWithCategory(const QString& item, const QString& category)
    {
        auto* window = f->open<Window>(item);
        if (!window)
            return nullptr;
        f->press(Qt::Key_F5);
        f->type(category);
        f->press(Qt::Key_Return);
        return window;
    }

    // QVERIFY and QCOMPARE return from the function they stand in, so a mismatch here marks the
    // test failed but the caller still runs on.
    static void compareWithGolden(const QByteArray& produced, const QString& goldenName)
    {
        const QString golden = QStringLiteral(KZ_TEST_DATA_DIR "/") + goldenName;
        // Read before the block below may overwrite the file, so a run with KZ_WRITE_GOLDEN set
        // still compares against the former content. Where no golden file existed, that run writes
        // one and fails, and the next run compares with it.
        const QByteArray expected = readAll(golden);
        if (qEnvironmentVariableIsSet("KZ_WRITE_GOLDEN")) {
            QFile out(golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(produced);
        }
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("missing golden file ") + golden));
        QCOMPARE(produced, expected);
    }

private Q_SLOTS:
    // Runs after each data row, failed ones included, so the next start() builds its fixture with
    // no other one alive.
    void cleanup() { f.reset(); }

    // 23 rents fill one page; the 24th begins page 2 with serial number 24.
    void rentList_data()
    {
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<int>("rents");
        QTest::addColumn<QString>("golden");
        for (Backend b : TestDatabase::availableBackends()) {
            const QByteArray name = TestDatabase::backendName(b);
            QTest::newRow(name + " 23 rents") << b << 23 << "rents23.golden";
            QTest::newRow(name + " 24 rents") << b << 24 << "rents24.golden";
        }
    }
    void rentList()
    {
        QFETCH(Backend, backend);
        QFETCH(int, rents);
        QFETCH(QString, golden);
        QVERIFY(start(backend));
        addRents(rents);
        RENTDET* w = openWithCategory<RENTDET>(QStringLiteral("N1A"), QStringLiteral("d"));
        QVERIFY(w);
        // Set up before the key press, so that the preview opened by Ctrl+W is recorded.
        PreviewRecorder preview;
        f->press(Qt::Key_W, Qt::ControlModifier); // offered while the category is on display
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        QCOMPARE(preview.count(), 1);
        QVERIFY(QFileInfo(preview.lastFile()).fileName().startsWith(QLatin1String("REP")));
        compareWithGolden(preview.lastContent(), golden);

        const QStringList lines = preview.lastLines();
        // Serial number 2 stands right-aligned in four columns. indexOf() gives -1 when no line
        // matches, and the check after it must come before lines[line] is used.
        const int line = int(lines.indexOf(QRegularExpression(QStringLiteral("^   2  L02 .*"))));
        QVERIFY(line > 0);
        QCOMPARE(lines[line].size(), 73);
        QVERIFY(lines[line].endsWith(QLatin1String(" 12.50")));
        // L03 stands two lines below L02, not one. Columns 61 to 73 are 73 - 61 + 1 = 13
        // characters, the width of the blank tail checked next.
        QCOMPARE(lines[line + 2].size(), 73); // L03 without a rent: blanks in columns 61-73
        QVERIFY(lines[line + 2].endsWith(QString(13, u' ')));

        // The second list writes the window's same file again.
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(preview.count(), 2);
        QCOMPARE(preview.lastFile(), preview.previews()[0].file);
    }

    void prefixListShowsPrefixesAndLastNumbers_data() { TestDatabase::addBackendRows(); }
    void prefixListShowsPrefixesAndLastNumbers()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        f->exec(QStringLiteral(
            "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('D', 'D', 'K', 11)"));
        f->exec(QStringLiteral(
            "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('D', 'D', 'E', NULL)"));
        // The same prefix K as the first row, so the category alone tells the two apart.
        f->exec(QStringLiteral(
            "INSERT INTO MASPREFIX (FCATCODE, FCATPREFIX, FPREFIX, FLASTNO) VALUES ('V', 'V', 'K', 3)"));
        QVERIFY(openWithCategory<PREFIXDET>(QStringLiteral("N17"), QStringLiteral("D")));
        PreviewRecorder preview;
        f->press(Qt::Key_W, Qt::ControlModifier);
        QVERIFY2(f->env.messages().isEmpty(), qPrintable(f->env.lastMessage()));
        compareWithGolden(preview.lastContent(), QStringLiteral("prefixes.golden"));
    }

    void listWithoutCategoryOrRowsShowsOnlyItsMessage_data() { TestDatabase::addBackendRows(); }
    void listWithoutCategoryOrRowsShowsOnlyItsMessage()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        auto* w = f->open<RENTDET>(QStringLiteral("N1A"));
        QVERIFY(w);
        PreviewRecorder preview;
        QString operation = QStringLiteral("print");
        // Called before a list was ever asked for: the window has no report file yet. The refused
        // list below does give it one.
        w->VPSproc(operation);
        QVERIFY(w->reportFile().isEmpty());

        f->press(Qt::Key_W, Qt::ControlModifier); // idle: the category box is empty
        QCOMPARE(f->env.messageTexts(), QStringList{"Media Category should be entered!!"});
        QCOMPARE(f->env.messages()[0].icon, Messages::Icon::Exclamation);
        QVERIFY(preview.isEmpty());
        // A refused list leaves its file behind, created but with nothing in it, and no preview
        // opens.
        QVERIFY(QFileInfo::exists(w->reportFile()));
        QCOMPARE(QFileInfo(w->reportFile()).size(), 0);

        // messageTexts() is compared as a whole list, so the first refusal has to go before the
        // second is checked.
        f->env.clearMessages();
        f->press(Qt::Key_F5);
        f->type(QStringLiteral("V")); // a category without rents
        f->press(Qt::Key_Return);
        f->press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f->env.messageTexts(), QStringList{"No records found for the range"});
        QVERIFY(preview.isEmpty());
        QCOMPARE(w->statusPanelText(1), QString());
    }
};

QTEST_MAIN(tst_categorylists)
#include "tst_categorylists.moc"
