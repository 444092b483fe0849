/*
 * Plays a camera from a fixed setup: start() marks it active and delivers one frame before
 * returning, so the current frame is there at once. The installer registers a factory that builds
 * each camera from its setup and keeps a guarded pointer to it, through which a test reaches a
 * camera it does not own.
 */
#include "FakePhotoCamera.h"

#include <QPointer>

FakePhotoCamera::FakePhotoCamera(const Setup& setup, QObject* parent) : PhotoCamera(parent), m_setup(setup) {}

bool FakePhotoCamera::start()
{
    if (!m_setup.present || m_setup.failOnStart)
        return false;
    m_active = true;
    deliver(m_setup.colour);
    return true;
}

QList<PhotoCamera::Format> FakePhotoCamera::formats() const
{
    if (!m_setup.present)
        return {};
    return {{m_setup.frameSize, QStringLiteral("RGB32"), 30}, {QSize(32, 24), QStringLiteral("RGB32"), 15}};
}

// The new size counts from the next deliver(); the frame already held keeps its own.
void FakePhotoCamera::setFormat(int index)
{
    const QList<Format> all = formats();
    if (index >= 0 && index < all.size())
        m_setup.frameSize = all.at(index).resolution;
}

void FakePhotoCamera::deliver(const QColor& colour)
{
    if (!m_active)
        return;
    m_frame = QImage(m_setup.frameSize, QImage::Format_RGB32);
    m_frame.fill(colour);
    emit frameArrived(m_frame);
}

FakePhotoCamera::Installer::Installer(const Setup& s) : setup(s)
{
    PhotoCamera::setFactory([this] {
        auto camera = std::make_unique<FakePhotoCamera>(setup);
        m_made << camera.get();
        return std::unique_ptr<PhotoCamera>(std::move(camera));
    });
}

FakePhotoCamera::Installer::~Installer()
{
    PhotoCamera::setFactory({});
}

FakePhotoCamera* FakePhotoCamera::Installer::latest() const
{
    // Newest first, passing over cameras already destroyed, whose pointers are null.
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}
