#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// The camera attached to the workstation, as the photo capture dialog uses it: a live stream of frames,
// stopped on request, and a choice among the device's formats. The program's camera is the first video
// input of the workstation (Qt Multimedia); tests install a fake one with setFactory().
class PhotoCamera : public QObject
{
    Q_OBJECT
public:
    // One format the device can deliver.
    struct Format {
        QSize resolution;
        QString pixelFormat;
        float frameRate = 0;
        // "640 x 480, YUYV, 30 fps"
        QString text() const;
    };

    using QObject::QObject;

    // True when the workstation has a camera to start.
    virtual bool isAvailable() const = 0;
    // Starts the live stream; false when there is no camera or it cannot start.
    virtual bool start() = 0;
    // Stops the stream; the last frame stays the current one.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The last frame delivered (a null image before the first).
    virtual QImage currentFrame() const = 0;
    virtual QList<Format> formats() const = 0;
    // Switches to formats().at(index); an index out of range is ignored.
    virtual void setFormat(int index) = 0;

    // The camera of this workstation (the fake one when tests installed a factory).
    static std::unique_ptr<PhotoCamera> create();
    using Factory = std::function<std::unique_ptr<PhotoCamera>()>;
    // Replaces the workstation's camera; an empty factory restores it.
    static void setFactory(Factory factory);

signals:
    // A new frame is the current one.
    void frameArrived(const QImage& frame);
    // The device failed while running; the stream has stopped.
    void failed(const QString& reason);
};
