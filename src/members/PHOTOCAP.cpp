/*
 * Shows a camera's live picture in a modal dialog and saves the frame on screen as a bitmap.
 * Frames enter through frameArrived() into m_pending, drawPending() moves them to m_shown and the
 * picture box, and cmdSave_Click() writes m_shown. PhotoCustCode must be set before saving because
 * it names the file, and CapturedPhotoFile carries the path back to the caller.
 */
#include "PHOTOCAP.h"

#include "AtomicFile.h"
#include "MemberPhotos.h"
#include "Messages.h"
#include "PhotoCamera.h"
#include "ProgramState.h"
#include "fields/ApplyTheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

const QString Message = QStringLiteral("Message");

// The picture saved last, kept for the program's whole run across showings of the dialog.
QString& lastSaved()
{
    static QString path;
    return path;
}

// Starts out as an empty function, which tests false, so the real dialog is shown until a handler
// is set.
PhotoCapture::Handler& replacement()
{
    static PhotoCapture::Handler handler;
    return handler;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // QDialog would otherwise let Enter press one of these buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

PHOTOCAP::PHOTOCAP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PHOTOCAP"));
    setWindowTitle(QStringLiteral("Capture Photo . . ."));
    // These hints ask for a title bar without a close button, which leaves E&xit or Escape to end
    // the dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    auto* layout = new QGridLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setFixedSize(320, 240);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->setFrameShape(QFrame::Box);
    layout->addWidget(m_picture, 0, 0);
    auto* buttons = new QVBoxLayout;
    QPushButton* capture = button(QStringLiteral("&Capture Photo"), QStringLiteral("cmdCapture"), this);
    QPushButton* save = button(QStringLiteral("&Save Image"), QStringLiteral("cmdSave"), this);
    QPushButton* options = button(QStringLiteral("&Options"), QStringLiteral("cmdOptions"), this);
    QPushButton* exit = button(QStringLiteral("E&xit"), QStringLiteral("cmdExit"), this);
    for (QPushButton* b : {capture, save, options, exit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 1);
    connect(capture, &QPushButton::clicked, this, &PHOTOCAP::cmdCapture_Click);
    connect(save, &QPushButton::clicked, this, &PHOTOCAP::cmdSave_Click);
    connect(options, &QPushButton::clicked, this, &PHOTOCAP::cmdOptions_Click);
    connect(exit, &QPushButton::clicked, this, &PHOTOCAP::cmdExit_Click);
    m_drawTimer.setSingleShot(true);
    connect(&m_drawTimer, &QTimer::timeout, this, &PHOTOCAP::drawPending);

    ApplyTheme(this);
    // Measured after the theme is applied, so that what it changes counts in the size fixed next.
    adjustSize();
    setFixedSize(size());
    // The offset turns the screen's centre into a top-left corner: on a 1920x1080 screen at the
    // origin, a 500x260 dialog goes to 959-249=710, 539-129=410.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

PHOTOCAP::~PHOTOCAP()
{
    if (m_camera)
        m_camera->stop();
}

void PHOTOCAP::forgetLastSaved()
{
    lastSaved().clear();
}

void PHOTOCAP::cmdCapture_Click()
{
    const QString previous = lastSaved();
    // The remembered path outlives the dialog, so its file may be gone already, through place() or
    // discardCapture(); then nothing needs dropping.
    if (!previous.isEmpty() && QFileInfo::exists(previous)) {
        QFile::remove(previous);
        if (CapturedPhotoFile == previous)
            CapturedPhotoFile.clear();
    }
    m_picture->setVisible(true);
    m_picture->setPixmap(QPixmap());
    m_shown = QImage();
    // A frame still waiting from the run before must not be drawn into the new one.
    m_pending = QImage();
    m_drawTimer.stop();
    if (m_camera)
        m_camera->stop();
    m_camera = PhotoCamera::create();
    // Connected before start() so that the first frame is not missed.
    connect(m_camera.get(), &PhotoCamera::frameArrived, this, &PHOTOCAP::frameArrived);
    connect(m_camera.get(), &PhotoCamera::failed, this, &PHOTOCAP::cameraFailed);
    if (!m_camera->isAvailable() || !m_camera->start()) {
        m_camera.reset();
        showNoCamera();
    }
}

void PHOTOCAP::showNoCamera()
{
    Messages::show(NoCameraMessage, Message, Messages::Icon::Exclamation);
}

void PHOTOCAP::cameraFailed()
{
    if (m_camera)
        m_camera->stop();
    m_camera.reset();
    // With no frame left, a Save after the failure does nothing.
    m_shown = QImage();
    m_picture->setPixmap(QPixmap());
    showNoCamera();
}

// Frames come as fast as the camera delivers them; the box draws at most one per preview period, the
// newest one.
void PHOTOCAP::frameArrived(const QImage& frame)
{
    m_pending = frame;
    // With a frame drawn at 0 ms, one arriving at 20 ms starts the timer for 66-20=46 ms. Another
    // at 40 ms only replaces m_pending, and that newer one is drawn at about 66 ms. The clock is
    // invalid before the first drawing, so the first frame is drawn at once.
    if (!m_lastDrawn.isValid() || m_lastDrawn.elapsed() >= PreviewRateMs) {
        drawPending();
        return;
    }
    if (!m_drawTimer.isActive())
        m_drawTimer.start(int(PreviewRateMs - m_lastDrawn.elapsed()));
}

void PHOTOCAP::drawPending()
{
    // The timer can fire after frameArrived() has drawn the waiting frame itself, or after a
    // failure has dropped the camera.
    if (m_pending.isNull() || !m_camera || !m_camera->isActive())
        return;
    m_shown = m_pending;
    m_pending = QImage();
    m_picture->setPixmap(QPixmap::fromImage(m_shown));
    m_lastDrawn.start();
}

void PHOTOCAP::cmdSave_Click()
{
    if (!m_camera || m_shown.isNull())
        return; // nothing captured in this showing: nothing saved, nothing handed over
    // Stopped first so that no newer frame replaces the one being saved. The camera object and
    // m_shown stay, so a second Save writes the same frame again.
    m_camera->stop();
    m_drawTimer.stop();
    try {
        MemberPhotos::prepareCaptureFolder();
        const QString path = MemberPhotos::captureFile(PhotoCustCode);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Encoded in memory first, so a failed encoding touches no file.
        if (!m_shown.save(&buffer, "BMP") || !AtomicFile::write(path, bytes))
            throw MemberPhotos::PhotoFileError(75, QStringLiteral("Path/File access error: %1").arg(path));
        // Reached only once the file is written; after a failure both remembered paths keep their
        // values.
        lastSaved() = path;
        m_picture->setPixmap(QPixmap());
        m_picture->setPixmap(QPixmap(path));
        CapturedPhotoFile = path;
    } catch (const MemberPhotos::PhotoFileError& e) {
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
    }
}

void PHOTOCAP::cmdOptions_Click()
{
    // Lets the formats be listed before the first capture; the camera is not started here.
    if (!m_camera)
        m_camera = PhotoCamera::create();
    const QList<PhotoCamera::Format> formats =
        m_camera->isAvailable() ? m_camera->formats() : QList<PhotoCamera::Format>();
    if (formats.isEmpty()) {
        showNoCamera();
        return;
    }
    QStringList items;
    for (const PhotoCamera::Format& format : formats)
        items << format.text();
    bool chosen = false;
    const QString item = QInputDialog::getItem(this, QStringLiteral("Options"),
                                               QStringLiteral("Video format"), items, 0, false, &chosen);
    // The chosen text is turned back into its position in formats(). Cancelling leaves the format
    // alone.
    if (chosen)
        m_camera->setFormat(int(items.indexOf(item)));
}

void PHOTOCAP::cmdExit_Click()
{
    // The dialog's result is not read by ShowPhotoCapture(); callers learn of a picture through
    // CapturedPhotoFile.
    accept();
}

void ShowPhotoCapture(QWidget* parent)
{
    if (replacement()) {
        replacement()();
        return;
    }
    PHOTOCAP dialog(parent);
    dialog.exec();
}

void PhotoCapture::setHandler(Handler handler)
{
    replacement() = std::move(handler);
}
