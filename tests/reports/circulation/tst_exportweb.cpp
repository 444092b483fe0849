// The web export window and its file on both backends.

#include "CirculationFixture.h"

#include "DateBox.h"
#include "DbError.h"
#include "Messages.h"
#include "webexport/EXPORTWEB.h"
#include "webexport/WebExport.h"

#include <QDir>
#include <QMdiSubWindow>

using namespace CirculationFixture;

// Each test calls start() first, as the other helpers use the fixture and window it makes. It then
// fills MASMEDIA, sets the two dates, exports through preview() and compares the messages and the
// bytes of the file.
class tst_exportweb : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> f;
    // Becomes null when the window is deleted, which exportsTheRange() waits for after closing it.
    QPointer<EXPORTWEB> w;

    // Fills the lookup tables and opens the window. It reports failure by its result, since a
    // QVERIFY in a helper would leave only the helper and let the test go on without a window.
    bool start(Backend backend)
    {
        f = std::make_unique<ScreenFixture>(backend);
        insert(*f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"D", "DVD"});
        // The comma in the description must come out as a blank, or it would split the field: "VCD
        // Video CD" with two blanks.
        insert(*f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"V", "VCD, Video CD"});
        insert(*f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"EN", "ENGLISH"});
        insert(*f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"FR", "Français"});
        insert(*f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"DR", "DRAMA"});
        insert(*f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"CO", "COMEDY"});
        // A second row with code CO, so a disc of that type is exported twice, once with each
        // description.
        insert(*f, "MOVIETYPE", {"FMOVIETYPE", "FTYPEDESC"}, {"CO", "COMEDY (again)"});
        if (!f->showMainWindow())
            return false;
        w = f->open<EXPORTWEB>(QStringLiteral("N29"), [](QWidget* parent) { return new EXPORTWEB(parent); });
        return w != nullptr;
    }

    // Values given as {} leave the column without a value; taken is text, so that "0042" can keep
    // its zeros.
    void media(const QString& code, const QVariant& name, const QString& language, const QVariant& actors,
               const QString& type, const QString& category, const QVariant& taken, const QVariant& bought,
               const QVariant& suspended = QVariant())
    {
        insert(*f, "MASMEDIA",
               {"FMEDIACODE", "FMEDIANAME", "FLANGCODE", "FACTOR", "FMOVIETYPE", "FMEDIATYPE", "FTAKEN",
                "FDOP", "FSUSPEND"},
               {code, name, language, actors, type, category, taken, bought, suspended});
    }

    // The two discs of the example, then suspension flags, a doubled movie type, a name with an accent
    // and line breaks (each CR LF, LF, CR and TAB one blank), a category name with a comma, and discs that
    // never appear.
    void discs()
    {
        media("DE00017", "RIVER SONG, PART 2", "EN", "A. RAO, B. DAS", "DR", "D", "0042", on(5));
        media("DE00018", "QUIET HARBOUR", "EN", {}, "DR", "D", {}, on(5));
        // T and t both keep a disc out, while the F of DE00022 does not.
        media("DE00020", "Suspended", "EN", {}, "DR", "D", {}, on(5), "T");
        media("DE00021", "suspended too", "EN", {}, "DR", "D", {}, on(5), "t");
        // Bought on the first day of the range; the next disc is bought at 23:00 on its last day.
        // Both are expected, so both end days count in full.
        media("DE00022", "F passes", "EN", {}, "DR", "D", {}, on(1), "F");
        media("DE00023", "empty passes", "EN", {}, "DR", "D", {}, on(10, 3, 23), QStringLiteral(""));
        media("DE00030", "Amélie", "FR", "Audrey\r\nTautou", "CO", "D", {}, on(6));
        media("VC00001", "Line\nbreak", "EN", {}, "DR", "V", {}, on(6));
        media("VC00002", "Tab\there", "EN", "Carriage\rreturn", "DR", "V", {}, on(6));
        // These three stay out for different reasons: no purchase date, bought one day after the
        // range, and a language code without a MASLANG row.
        media("DE00040", "No purchase date", "EN", {}, "DR", "D", {}, {});
        media("DE00041", "Bought later", "EN", {}, "DR", "D", {}, on(11));
        media("DE00042", "No language row", "XX", {}, "DR", "D", {}, on(5));
    }

    // Dates are typed day first: 05/03/2024 is the day that on(5) gives.
    void setDates(const QString& from, const QString& to)
    {
        w->mskdt(0)->setMaskedText(from);
        w->mskdt(1)->setMaskedText(to);
    }
    void preview() { f->press(Qt::Key_W, Qt::ControlModifier); }
    QString exportFile() const { return f->env.file(WebExport::FileName); }
    QStringList folderFiles() const { return QDir(f->env.folder()).entryList(QDir::Files); }

    // Known contents let a test tell whether the export replaced, removed or left the file.
    void earlierFile()
    {
        QFile file(exportFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier\r\n");
    }

private Q_SLOTS:
    // Qt Test calls this after each data row, failed ones too, so the next row starts with a
    // fixture of its own.
    void cleanup() { f.reset(); }

    void exportsTheRange_data() { TestDatabase::addBackendRows(); }
    void exportsTheRange()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        discs();
        // Must be gone from the result: the comparison below covers the whole file, so a leftover
        // or an appended line fails.
        earlierFile();
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("10/03/2024"));
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"Export Data Generated Successfully"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(f->env.messages().constFirst().caption, Messages::programTitle());
        QCOMPARE(w->statusPanelText(), QString());
        // Seven of the twelve discs make eight lines, as DE00030 matches both CO rows. An empty
        // field keeps its comma, so each line has six, and the accents are compared as UTF-8
        // bytes.
        const QByteArray expected =
            QStringLiteral("DE00017,RIVER SONG  PART 2,ENGLISH,A. RAO  B. DAS,DRAMA,DVD,0042\r\n"
                           "DE00018,QUIET HARBOUR,ENGLISH,,DRAMA,DVD,\r\n"
                           "DE00022,F passes,ENGLISH,,DRAMA,DVD,\r\n"
                           "DE00023,empty passes,ENGLISH,,DRAMA,DVD,\r\n"
                           "DE00030,Amélie,Français,Audrey Tautou,COMEDY,DVD,\r\n"
                           "DE00030,Amélie,Français,Audrey Tautou,COMEDY (again),DVD,\r\n"
                           "VC00001,Line break,ENGLISH,,DRAMA,VCD  Video CD,\r\n"
                           "VC00002,Tab here,ENGLISH,Carriage return,DRAMA,VCD  Video CD,\r\n")
                .toUtf8();
        QCOMPARE(CollectionFixture::readAll(exportFile()), expected);
        // The same file once the shop moved to the server, and once more back from it in a file.
        QVERIFY(MovedShop::holdsWhereverMoved(
            [&] {
                // Exports again on each call, so the comparison reads a file written from the
                // place the data is in then.
                preview();
                return CollectionFixture::readAll(exportFile()) == expected;
            },
            f->env.folder()));

        // Closing the window leaves the file.
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        // The window may be deleted only once events are handled, so this keeps processing them
        // until the pointer is null.
        QTRY_VERIFY(w.isNull());
        QCOMPARE(CollectionFixture::readAll(exportFile()), expected);
    }

    // No disc in the range removes the earlier file; a failed query or an unwritable folder leaves it as it
    // was, with no temporary file beside it.
    void emptyAndFailures_data() { TestDatabase::addBackendRows(); }
    void emptyAndFailures()
    {
        QFETCH(Backend, backend);
        QVERIFY(start(backend));
        discs();
        earlierFile();
        // From is later than to, so no date can fit although the discs are there.
        setDates(QStringLiteral("10/03/2024"), QStringLiteral("01/03/2024"));
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"No media purchased for the given date range"});
        QCOMPARE(f->env.messages().constFirst().icon, Messages::Icon::Information);
        QVERIFY(!QFile::exists(exportFile()));
        // Each part compares the whole list of messages, so those of the part before must go
        // first.
        f->env.clearMessages();

        // The empty range has just removed the file; it is put back to show that a failure leaves
        // it alone.
        earlierFile();
        setDates(QStringLiteral("01/03/2024"), QStringLiteral("10/03/2024"));
        // Fails only statements that mention MOVIETYPE, which the column name FMOVIETYPE matches
        // too.
        f->db().setFailureInjector([](const QString& sql) -> std::optional<DbError> {
            if (sql.contains(QLatin1String("MOVIETYPE")))
                return DbError(DbErrorNumber::GeneralFailure, QStringLiteral("server gone"));
            return std::nullopt;
        });
        preview();
        // Taken out before the next part, where only the folder may be the cause of the failure.
        f->db().setFailureInjector({});
        QCOMPARE(f->env.messageTexts(), QStringList{QStringLiteral("Error Message  : Err No. %1  server gone")
                                                        .arg(DbErrorNumber::GeneralFailure)});
        QCOMPARE(CollectionFixture::readAll(exportFile()), QByteArray("earlier\r\n"));
        f->env.clearMessages();

        // Without write permission on the folder no file can be created, renamed or removed in it,
        // though the earlier one stays readable.
        QFile::setPermissions(f->env.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Tries whether the permission has any effect for this user; where it has none, the checks
        // below are skipped.
        const bool readOnly = !QFile(f->env.file(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
        preview();
        // Restored before the checks, so that a failing one does not leave a folder that cannot be
        // cleaned up.
        QFile::setPermissions(f->env.folder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (readOnly) { // root writes anywhere
            QCOMPARE(f->env.messageTexts().size(), 1);
            QVERIFY(
                f->env.messageTexts().constFirst().startsWith(QStringLiteral("Error Message  : Err No. ")));
            QCOMPARE(CollectionFixture::readAll(exportFile()), QByteArray("earlier\r\n"));
        }
        // The filter passes over the other files in the folder, such as the probe, which exists if
        // it could be opened.
        QCOMPARE(folderFiles().filter(QStringLiteral("WEBEXPORT")), QStringList{"WEBEXPORT.csv"});
    }

    // Forty thousand discs: as many lines, no limit.
    void manyDiscs()
    {
        QVERIFY(start(Backend::Sqlite));
        // The recursive query counts i from 1 to 40000 and makes discs M1 to M40000 in one
        // statement, all bought on 5 March and with language, type and category codes that start()
        // has inserted.
        f->exec(QStringLiteral(
                    "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FLANGCODE, FMOVIETYPE, FMEDIATYPE, FDOP) "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                    "SELECT 'M' || i, 'Title ' || i, 'EN', 'DR', 'D', ? FROM n"),
                {on(5)});
        // The same day at both ends is a range of one day, not an empty one.
        setDates(QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024"));
        preview();
        QCOMPARE(f->env.messageTexts(), QStringList{"Export Data Generated Successfully"});
        // Each line ends in CR LF, the last one too, so the count of line ends is the count of
        // discs.
        QCOMPARE(CollectionFixture::readAll(exportFile()).count("\r\n"), 40000);
    }
};

// Supplies main() with the application object that the windows need.
QTEST_MAIN(tst_exportweb)
#include "tst_exportweb.moc"
