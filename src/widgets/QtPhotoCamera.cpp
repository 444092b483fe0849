/*
 * Joins the first video input to a sink through a capture session, turns the sink's frames into
 * images and passes them on by signal. The device is chosen once, at construction: where there was
 * none, m_camera stays null, start() fails and the formats are empty, and a camera attached later
 * needs a new object.
 */
#include "QtPhotoCamera.h"

#include <QCamera>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

QtPhotoCamera::QtPhotoCamera(QObject* parent) : PhotoCamera(parent)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return;
    m_device = inputs.constFirst();
    m_camera = std::make_unique<QCamera>(m_device);
    m_sink = std::make_unique<QVideoSink>();
    m_session.setCamera(m_camera.get());
    m_session.setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &QtPhotoCamera::frameChanged);
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
        if (error != QCamera::NoError)
            emit failed(text);
    });
}

// Stops the stream while the sink and the frame still exist: members are destroyed in reverse
// order, both of them before the camera.
QtPhotoCamera::~QtPhotoCamera()
{
    if (m_camera)
        m_camera->stop();
}

bool QtPhotoCamera::isAvailable() const
{
    return m_camera && !m_device.isNull();
}

bool QtPhotoCamera::start()
{
    if (!isAvailable())
        return false;
    m_camera->start();
    // Tells only of an error known at once; a later one arrives through failed().
    return m_camera->error() == QCamera::NoError;
}

void QtPhotoCamera::stop()
{
    if (m_camera)
        m_camera->stop();
}

bool QtPhotoCamera::isActive() const
{
    return m_camera && m_camera->isActive();
}

QList<PhotoCamera::Format> QtPhotoCamera::formats() const
{
    QList<Format> list;
    for (const QCameraFormat& format : m_device.videoFormats())
        list.append({format.resolution(), QVideoFrameFormat::pixelFormatToString(format.pixelFormat()),
                     format.maxFrameRate()});
    return list;
}

void QtPhotoCamera::setFormat(int index)
{
    // The same device list in the same order as formats(), so an index chosen there fits here.
    const QList<QCameraFormat> all = m_device.videoFormats();
    if (m_camera && index >= 0 && index < all.size())
        m_camera->setCameraFormat(all.at(index));
}

void QtPhotoCamera::frameChanged(const QVideoFrame& frame)
{
    // A frame that cannot be converted is dropped, and currentFrame() keeps the one before it.
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_frame = image;
    emit frameArrived(m_frame);
}
