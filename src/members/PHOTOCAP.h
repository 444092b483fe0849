#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>

class PhotoCamera;
class QLabel;
class QPushButton;

// Photo capture "Capture Photo . . .": the live picture of the workstation's camera, frozen and saved as
// a bitmap named after PhotoCustCode in Photos/temp, whose path is handed back in CapturedPhotoFile. Only a
// frame saved during this showing is handed over. Opened modally by the member windows through
// ShowPhotoCapture().
class PHOTOCAP : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NoCameraMessage =
        QStringLiteral("No camera is connected to this workstation");
    // Frames are drawn at most this often.
    static constexpr int PreviewRateMs = 66;

    explicit PHOTOCAP(QWidget* parent = nullptr);
    ~PHOTOCAP() override;

    // "&Capture Photo": discards the picture saved last, then starts the live picture.
    void cmdCapture_Click();
    // "&Save Image": stops the camera and saves the frame on screen.
    void cmdSave_Click();
    // "&Options": the camera's formats in a small modal list; the chosen one is set.
    void cmdOptions_Click();
    // "E&xit"
    void cmdExit_Click();

    // The frame the picture box shows (null when none).
    QImage shownFrame() const { return m_shown; }

    // Forgets the picture saved last (tests; the program keeps it for its whole run).
    static void forgetLastSaved();

private:
    void frameArrived(const QImage& frame);
    void drawPending();
    void cameraFailed();
    void showNoCamera();

    std::unique_ptr<PhotoCamera> m_camera;
    QLabel* m_picture = nullptr;
    QImage m_shown;
    QImage m_pending;
    QElapsedTimer m_lastDrawn;
    QTimer m_drawTimer;
};

// Shows PHOTOCAP modally over the window. Tests replace the dialog with a scripted handler; an empty
// handler restores it.
void ShowPhotoCapture(QWidget* parent);
namespace PhotoCapture
{
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace PhotoCapture
