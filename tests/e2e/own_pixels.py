"""A window's own pixels, whatever lies over it on the screen: the window is drawn off the screen for a
moment (the X server's Composite extension, automatic redirection), which has its program paint it whole,
and read there. What the screen shows at the window's place can then be compared with what the window
itself holds. Needs the X client library and its Composite library (libx11-6, libxcomposite1)."""

import ctypes
import ctypes.util
import time

Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)
REDIRECT_AUTOMATIC = 0


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p),
                ("add_pixel", ctypes.c_void_p)]


def _library(name, soname):
    return ctypes.CDLL(ctypes.util.find_library(name) or soname)


def available():
    """True where both libraries load."""
    try:
        _library("X11", "libX11.so.6")
        _library("Xcomposite", "libXcomposite.so.1")
        return True
    except OSError:
        return False


def _libraries():
    x11 = _library("X11", "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    composite = _library("Xcomposite", "libXcomposite.so.1")
    composite.XCompositeRedirectWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    composite.XCompositeUnredirectWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    return x11, composite


def _rows(x11, display, window, width, height):
    """The window's pixels as rows of 4 bytes a pixel, as the screen file holds them; None when unreadable."""
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    try:
        picture = image.contents
        if picture.bits_per_pixel != 32:
            raise ValueError(f"a window of {picture.bits_per_pixel} bits a pixel")
        data = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)
        return [data[y * picture.bytes_per_line:y * picture.bytes_per_line + 4 * width] for y in range(height)]
    finally:
        x11.XFree(image.contents.data)
        x11.XFree(image)


def window_pixels(display_name, window, width, height, settle=5.0):
    """The window's own pixels (rows of 4-byte pixels), read once its program has painted it whole off the
    screen: two reads a moment apart that agree."""
    x11, composite = _libraries()
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open the display {display_name}")
    try:
        composite.XCompositeRedirectWindow(display, window, REDIRECT_AUTOMATIC)
        x11.XSync(display, 0)
        end = time.monotonic() + settle
        last = None
        while True:
            time.sleep(0.1)
            now = _rows(x11, display, window, width, height)
            if now is not None and now == last:
                return now
            if time.monotonic() > end:
                raise RuntimeError(f"window {window} did not stand still off the screen")
            last = now
    finally:
        composite.XCompositeUnredirectWindow(display, window, REDIRECT_AUTOMATIC)
        x11.XSync(display, 0)
        x11.XCloseDisplay(display)


def window_icons(display_name, window):
    """The icons a window carries for the window manager and task lists (_NET_WM_ICON): a list of (width,
    height, pixels), each pixel an ARGB number, row by row."""
    x11 = _library("X11", "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open the display {display_name}")
    try:
        kind, size, count, left, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        any_type = 0
        if x11.XGetWindowProperty(display, window, x11.XInternAtom(display, b"_NET_WM_ICON", 0), 0, 1 << 24, 0,
                                  any_type, ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                  ctypes.byref(left), ctypes.byref(data)) != 0 or not data.value:
            return []
        try:
            # Format 32 arrives as C longs, one number in each.
            numbers = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        finally:
            x11.XFree(data)
    finally:
        x11.XCloseDisplay(display)
    icons = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        icons.append((width, height, [n & 0xFFFFFFFF for n in numbers[2:2 + width * height]]))
        numbers = numbers[2 + width * height:]
    return icons
