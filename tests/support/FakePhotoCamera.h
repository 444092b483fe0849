#pragma once

#include "PhotoCamera.h"

#include <QColor>
#include <QPointer>
#include <QSize>

// A camera for tests: delivers a fixed frame of a chosen size and colour as soon as it starts (and again
// on deliver()), or stands for a workstation without a camera. install() makes PhotoCamera::create()
// answer with fake cameras until the installer goes out of scope.
// What a fake camera is: present or not, the size and colour of its frames.
struct FakeCameraSetup {
    bool present = true;
    QSize frameSize{64, 48};
    QColor colour{Qt::darkCyan};
    bool failOnStart = false;
};

class FakePhotoCamera : public PhotoCamera
{
    Q_OBJECT
public:
    using Setup = FakeCameraSetup;

    explicit FakePhotoCamera(const Setup& setup, QObject* parent = nullptr);

    bool isAvailable() const override { return m_setup.present; }
    bool start() override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    QImage currentFrame() const override { return m_frame; }
    QList<Format> formats() const override;
    void setFormat(int index) override;

    // Delivers another frame (the same size, the given colour) while running.
    void deliver(const QColor& colour);
    // Reports a failure of the device.
    void fail() { emit failed(QStringLiteral("device lost")); }

    // The cameras the dialog creates while installed; the last one is the latest.
    class Installer
    {
    public:
        explicit Installer(const Setup& setup = FakeCameraSetup());
        ~Installer();
        FakePhotoCamera* latest() const;
        Setup setup;

    private:
        QList<QPointer<FakePhotoCamera>> m_made;
    };

private:
    Setup m_setup;
    bool m_active = false;
    QImage m_frame;
};
