#!/usr/bin/env python3
"""A desktop's panel for the runs under a window manager: a dock window along one edge of the screen that
reserves its strip (_NET_WM_STRUT, _NET_WM_STRUT_PARTIAL), so that the window manager's work area
(_NET_WORKAREA) is the screen less the panel, as on a desktop. It stands as long as this program runs.

    panel.py DISPLAY bottom|top HEIGHT

Prints "ready" once the panel is mapped. Needs the X client library (libx11-6)."""

import ctypes
import ctypes.util
import signal
import sys

PROP_MODE_REPLACE = 0
XA_ATOM = 4
XA_CARDINAL = 6
# The position and size are the panel's own, not the window manager's to choose.
US_POSITION, US_SIZE, P_POSITION, P_SIZE = 1, 2, 4, 8


class _SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_int * 14)]


def main():
    display_name, edge, height = sys.argv[1], sys.argv[2], int(sys.argv[3])
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_SizeHints)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        print(f"cannot open the display {display_name}", file=sys.stderr)
        return 1
    screen = x11.XDefaultScreen(display)
    width, full_height = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    top = 0 if edge == "top" else full_height - height
    panel = x11.XCreateSimpleWindow(display, x11.XRootWindow(display, screen), 0, top, width, height, 0, 0,
                                    0x404040)

    def atom(name):
        return x11.XInternAtom(display, name.encode(), 0)

    def set_cardinals(name, values, kind=XA_CARDINAL):
        data = (ctypes.c_long * len(values))(*values)
        x11.XChangeProperty(display, panel, atom(name), kind, 32, PROP_MODE_REPLACE, data, len(values))

    hints = _SizeHints(flags=US_POSITION | US_SIZE | P_POSITION | P_SIZE, x=0, y=top, width=width, height=height)
    x11.XSetWMNormalHints(display, panel, ctypes.byref(hints))
    set_cardinals("_NET_WM_WINDOW_TYPE", [atom("_NET_WM_WINDOW_TYPE_DOCK")], XA_ATOM)
    # left, right, top, bottom, then the start and end of each strip along its edge.
    strut = [0, 0, height, 0] if edge == "top" else [0, 0, 0, height]
    set_cardinals("_NET_WM_STRUT", strut)
    set_cardinals("_NET_WM_STRUT_PARTIAL",
                  strut + [0, 0, 0, 0] + ([0, width - 1, 0, 0] if edge == "top" else [0, 0, 0, width - 1]))
    x11.XMapWindow(display, panel)
    x11.XSync(display, 0)
    print("ready", flush=True)
    while True:  # until the run ends it
        signal.pause()


if __name__ == "__main__":
    sys.exit(main())
