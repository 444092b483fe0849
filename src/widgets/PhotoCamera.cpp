/*
 * Makes the program's camera, from the installed factory if there is one and else from Qt
 * Multimedia, and words a format for display.
 */
#include "PhotoCamera.h"

#include "QtPhotoCamera.h"

namespace
{

PhotoCamera::Factory& replacement()
{
    static PhotoCamera::Factory factory;
    return factory;
}

} // namespace

QString PhotoCamera::Format::text() const
{
    // Four significant digits: 30 reads "30" and 29.97003 reads "29.97".
    return QStringLiteral("%1 x %2, %3, %4 fps")
        .arg(resolution.width())
        .arg(resolution.height())
        .arg(pixelFormat)
        .arg(double(frameRate), 0, 'g', 4);
}

std::unique_ptr<PhotoCamera> PhotoCamera::create()
{
    if (replacement())
        return replacement()();
    return std::make_unique<QtPhotoCamera>();
}

void PhotoCamera::setFactory(Factory factory)
{
    replacement() = std::move(factory);
}
