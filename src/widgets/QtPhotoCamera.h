#pragma once

#include "PhotoCamera.h"

#include <QCameraDevice>
#include <QMediaCaptureSession>

#include <memory>

class QCamera;
class QVideoFrame;
class QVideoSink;

// The workstation's camera through Qt Multimedia: the first device of the video inputs, a QCamera in a
// capture session that delivers its frames to a video sink.
class QtPhotoCamera : public PhotoCamera
{
    Q_OBJECT
public:
    explicit QtPhotoCamera(QObject* parent = nullptr);
    ~QtPhotoCamera() override;

    bool isAvailable() const override;
    bool start() override;
    void stop() override;
    bool isActive() const override;
    QImage currentFrame() const override { return m_frame; }
    QList<Format> formats() const override;
    void setFormat(int index) override;

private:
    void frameChanged(const QVideoFrame& frame);

    QCameraDevice m_device;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    QImage m_frame;
};
