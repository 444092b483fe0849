// Photo capture with a fake camera, and the member photo files: capture, staging, placing, discarding and
// the placeholder.

#include "FakePhotoCamera.h"
#include "TestDatabase.h"
#include "TestEnv.h"

#include "MemberPhotos.h"
#include "PHOTOCAP.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "startup/SchemaBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QTest>

namespace
{

// A check that fails in here ends only this helper, not the test that called it, so the test is
// marked as failed but runs on with the file missing.
void writeImage(const QString& path, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

// An image that is missing or cannot be read gives an invalid colour, which equals none of the
// colours the tests expect. One pixel is enough because the pictures are filled with a single
// colour and BMP loses nothing.
QColor colourOf(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Finds the button by its object name, so a button renamed in the dialog fails the check here
// before any click is sent.
void click(QWidget& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// Each test runs between init(), which builds a fresh folder, database and program state, and
// cleanup(), which takes them down. The dialog and MemberPhotos talk to their callers through the
// globals PhotoCustCode and CapturedPhotoFile, so the tests set the first, act, and read the
// second together with the files on disk.
class tst_photocap : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // The environment comes first because the program folder and the SQLite database are both
        // placed in its folder.
        env = std::make_unique<TestEnv>();
        ProgramFolder::set(env->folder());
        // The dialog takes the shop's display settings from the control row.
        ownDbConnection(TestDatabase::fresh(Backend::Sqlite, env->folder()));
        // The schema has to exist before the control row can go in, and both must be there before
        // a test constructs the dialog.
        buildSchema(*DbConnection);
        insertDefaultControlRow(*DbConnection);
        // Called on the class and not on a dialog, so that nothing it remembers from one test
        // reaches the next.
        PHOTOCAP::forgetLastSaved();
    }
    void cleanup()
    {
        // The program state is reset while the environment and its folder still exist.
        resetProgramState();
        env.reset();
    }

    void captureWhileAddingIsNamedAfterThePlaceholder()
    {
        // The size and colour chosen here are looked for again in the saved file, which shows that
        // the frame is written unscaled.
        FakePhotoCamera::Installer camera({true, QSize(64, 48), Qt::red});
        PhotoCustCode = QStringLiteral("CNO");
        PHOTOCAP dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        click(dialog, "cmdCapture");
        click(dialog, "cmdSave");
        // The file name is PhotoCustCode with .bmp added: "CNO" gives Photos/temp/CNO.bmp,
        // although no member has that code yet.
        const QString expected = env->folder() + QStringLiteral("/Photos/temp/CNO.bmp");
        QCOMPARE(CapturedPhotoFile, expected);
        QImageReader reader(expected);
        // The extension alone would not prove the format, so the reader is asked what the file
        // holds.
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.size(), QSize(64, 48));
        QCOMPARE(colourOf(expected), QColor(Qt::red));
        QVERIFY(env->messages().isEmpty());
        click(dialog, "cmdExit");
        QVERIFY(!dialog.isVisible());
    }

    void theFrameOnScreenIsSaved()
    {
        FakePhotoCamera::Installer camera({true, QSize(16, 12), Qt::red});
        PhotoCustCode = QStringLiteral("0042");
        PHOTOCAP dialog;
        // The click handlers are called directly here, so the dialog need not be shown or found by
        // the mouse.
        dialog.cmdCapture_Click();
        // A frame arriving within the preview period is not drawn yet: the one on screen is saved.
        camera.latest()->deliver(Qt::blue);
        QCOMPARE(dialog.shownFrame().pixelColor(0, 0), QColor(Qt::red));
        dialog.cmdSave_Click();
        // Had the save taken the newest frame instead of the drawn one, the file would be blue.
        QCOMPARE(colourOf(MemberPhotos::captureFile(QStringLiteral("0042"))), QColor(Qt::red));
        QVERIFY(!camera.latest()->isActive());
    }

    void captureAgainDeletesTheFirstPicture()
    {
        FakePhotoCamera::Installer camera;
        PhotoCustCode = QStringLiteral("0042");
        PHOTOCAP dialog;
        dialog.cmdCapture_Click();
        dialog.cmdSave_Click();
        const QString first = CapturedPhotoFile;
        QVERIFY(QFile::exists(first));
        // Starting a new capture already drops the saved one: the file goes and the global is
        // emptied before any second save. Leaving now therefore hands nothing over.
        dialog.cmdCapture_Click();
        QVERIFY(!QFile::exists(first));
        QCOMPARE(CapturedPhotoFile, QString());
        dialog.cmdExit_Click();
        QCOMPARE(CapturedPhotoFile, QString());
    }

    // A file left by an earlier capture is neither shown nor handed over by a save without a capture.
    void saveWithoutCaptureHandsNothingOver()
    {
        FakePhotoCamera::Installer camera;
        PhotoCustCode = QStringLiteral("0042");
        writeImage(MemberPhotos::captureFile(QStringLiteral("0042")), Qt::green);
        // No capture for 0042 could produce this path, so finding it unchanged shows that neither
        // Save nor Exit wrote to the global.
        CapturedPhotoFile = QStringLiteral("/elsewhere/earlier.bmp");
        PHOTOCAP dialog;
        dialog.cmdSave_Click();
        dialog.cmdExit_Click();
        QCOMPARE(CapturedPhotoFile, QStringLiteral("/elsewhere/earlier.bmp"));
        QVERIFY(env->messages().isEmpty());
    }

    void noCamera_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("no device") << false;
        QTest::newRow("device does not start") << true;
    }
    void noCamera()
    {
        QFETCH(bool, present);
        // Both rows set failOnStart, and only the presence of the device differs. Either way the
        // operator has to see the same message.
        FakeCameraSetup setup;
        setup.present = present;
        setup.failOnStart = true;
        FakePhotoCamera::Installer camera(setup);
        PhotoCustCode = QStringLiteral("CNO");
        PHOTOCAP dialog;
        dialog.cmdCapture_Click();
        dialog.cmdSave_Click();
        // One message in all: the capture reports the failure and the save that follows adds no
        // second one.
        QCOMPARE(env->messageTexts(), QStringList{PHOTOCAP::NoCameraMessage});
        QCOMPARE(env->messages().constFirst().caption, QStringLiteral("Message"));
        QCOMPARE(env->messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(CapturedPhotoFile, QString());
        // With no frame to write, not even the folder is created.
        QVERIFY(!QDir(env->folder() + QStringLiteral("/Photos")).exists());
    }

    void aCameraErrorWhileRunningSavesNothing()
    {
        FakePhotoCamera::Installer camera;
        PhotoCustCode = QStringLiteral("CNO");
        PHOTOCAP dialog;
        dialog.cmdCapture_Click();
        // The camera fails after it has started, so the save finds a capture that began well but
        // must still write nothing.
        camera.latest()->fail();
        dialog.cmdSave_Click();
        QCOMPARE(env->messageTexts(), QStringList{PHOTOCAP::NoCameraMessage});
        QCOMPARE(CapturedPhotoFile, QString());
    }

    void missingFoldersAreCreated_data()
    {
        QTest::addColumn<bool>("photosExists");
        QTest::newRow("no Photos") << false;
        QTest::newRow("Photos without temp") << true;
    }
    void missingFoldersAreCreated()
    {
        QFETCH(bool, photosExists);
        // The second row creates only the upper folder, which leaves the save to add temp below
        // it.
        if (photosExists)
            QVERIFY(QDir().mkpath(env->folder() + QStringLiteral("/Photos")));
        FakePhotoCamera::Installer camera;
        PhotoCustCode = QStringLiteral("0007");
        PHOTOCAP dialog;
        dialog.cmdCapture_Click();
        dialog.cmdSave_Click();
        QVERIFY(QFile::exists(env->folder() + QStringLiteral("/Photos/temp/0007.bmp")));
    }

    void aFrameThatCannotBeWrittenShowsTheFileError()
    {
        FakePhotoCamera::Installer camera;
        PhotoCustCode = QStringLiteral("0007");
        // A plain file already has the name Photos, so the folder of that name cannot be created
        // and the write has to fail.
        QFile blocker(env->folder() + QStringLiteral("/Photos"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        PHOTOCAP dialog;
        dialog.cmdCapture_Click();
        dialog.cmdSave_Click();
        // The failure is reported once, and the global stays empty so that no caller looks for a
        // file that was never written.
        QCOMPARE(env->messages().size(), 1);
        QVERIFY(env->lastMessage().startsWith(QStringLiteral("Path/File access error")));
        QCOMPARE(CapturedPhotoFile, QString());
    }

    // ---- the member photo files

    void stagedPhotoIsPlacedAfterTheCommit()
    {
        const QString capture = MemberPhotos::captureFile(QStringLiteral("CNO"));
        writeImage(capture, Qt::blue);
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0042")), Qt::green);
        CapturedPhotoFile = capture;
        PhotoCustCode = QStringLiteral("CNO");
        MemberPhotos::StagedPhoto staged = MemberPhotos::StagedPhoto::stage(capture);
        // Staging leaves the member's present photo alone. If the database work between stage()
        // and place() failed, the old green picture would still be there.
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0042"))), QColor(Qt::green));
        // The final code is given only now: a picture captured as "CNO" while adding ends up as
        // 0042.bmp.
        staged.place(QStringLiteral("0042"));
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0042"))), QColor(Qt::blue));
        QVERIFY(!QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, QString());
        QCOMPARE(PhotoCustCode, QString());
        // Only files are listed, so the temp folder does not count, and a leftover staging file in
        // Photos would show up as a second entry.
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("0042.bmp")});
    }

    void aStagedPhotoNeverPlacedLeavesEverythingAsItWas()
    {
        const QString capture = MemberPhotos::captureFile(QStringLiteral("0042"));
        writeImage(capture, Qt::blue);
        writeImage(MemberPhotos::memberPhoto(QStringLiteral("0042")), Qt::green);
        CapturedPhotoFile = capture;
        {
            // The object goes out of scope without place(), and its end must undo the staging
            // while keeping the capture, so that a later save can still use it.
            MemberPhotos::StagedPhoto staged = MemberPhotos::StagedPhoto::stage(capture);
        }
        QCOMPARE(colourOf(MemberPhotos::memberPhoto(QStringLiteral("0042"))), QColor(Qt::green));
        QVERIFY(QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, capture);
        QCOMPARE(QDir(MemberPhotos::photosFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("0042.bmp")});
    }

    void stagingAMissingCaptureFails()
    {
        try {
            // The capture file was never written, so stage() must throw. If it returned, the next
            // line would fail the test.
            MemberPhotos::StagedPhoto::stage(MemberPhotos::captureFile(QStringLiteral("CNO")));
            QFAIL("staged a capture that does not exist");
        } catch (const MemberPhotos::PhotoFileError& e) {
            QCOMPARE(e.number(), 53);
        }
    }

    void discardDeletesTheCapture()
    {
        const QString capture = MemberPhotos::captureFile(QStringLiteral("CNO"));
        writeImage(capture, Qt::blue);
        CapturedPhotoFile = capture;
        PhotoCustCode = QStringLiteral("CNO");
        // discardCapture() takes no argument and is told of the capture through the globals, so
        // the test fills both before the call and expects both empty after it.
        MemberPhotos::discardCapture();
        QVERIFY(!QFile::exists(capture));
        QCOMPARE(CapturedPhotoFile, QString());
        QCOMPARE(PhotoCustCode, QString());
    }

    void placeholderIsInstalledOnce()
    {
        MemberPhotos::installPlaceholder();
        QImageReader reader(MemberPhotos::placeholder());
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QVERIFY(reader.size().isValid());
        // A shop's own placeholder is kept.
        QFile own(MemberPhotos::placeholder());
        // The bytes written are not a picture, so the second install must keep the file because it
        // exists, not because it can be read as an image.
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write("own");
        // Closing flushes the text to disk before the second install looks at the file.
        own.close();
        MemberPhotos::installPlaceholder();
        QFile again(MemberPhotos::placeholder());
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("own"));
    }
};

QTEST_MAIN(tst_photocap)
#include "tst_photocap.moc"
