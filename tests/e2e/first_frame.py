#!/usr/bin/env python3
# Watches for velta's first frame: started before velta, so that it is
# already looking when the frame comes (a program started afterwards can
# take seconds to run on a busy machine). Every 10 ms it reads, with Xlib,
# the middle pixel of the top-level window named "velta"; when that turns
# from black to the opening picture (whose centre is there at every scale
# and angle until it spins out at 9 s) it writes the time, in ms since the
# epoch, to the file given; then, once the window has gone, the time of
# that to the file's name with ".gone" added. Gives up on a first frame
# after 120 s; ends with the display.
import ctypes
import sys
import time

out = sys.argv[1]
x11 = ctypes.CDLL("libX11.so.6")
c_ulong_p = ctypes.POINTER(ctypes.c_ulong)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, c_ulong_p, c_ulong_p,
                           ctypes.POINTER(c_ulong_p), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, c_ulong_p] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
    [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
# A window that goes away between two calls is no reason to end.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("first_frame.py: cannot open the display")
root = x11.XDefaultRootWindow(display)
# Looking from now on: velta may start.
open(out + ".ready", "w").close()


def velta_window():
    """(x, y, width, height) of the top-level window named velta, or None."""
    root_return, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = c_ulong_p()
    if not x11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value:
            if name.value.startswith(b"velta"):
                found = children[i]
            x11.XFree(name)
        if found:
            break
    if children:
        x11.XFree(children)
    if not found:
        return None
    g = [ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()]
    if not x11.XGetGeometry(display, found, ctypes.byref(root_return), *(ctypes.byref(v) for v in g)):
        return None
    return g[0].value, g[1].value, g[2].value, g[3].value


def now_ms():
    return "%d\n" % int(time.time() * 1000)


deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    where = velta_window()
    if where:
        x, y, width, height = where
        image = x11.XGetImage(display, root, x + width // 2, y + height // 2, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if image:
            pixel = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
            x11.XDestroyImage(image)
            if pixel != 0:
                with open(out, "w") as f:
                    f.write(now_ms())
                break
    time.sleep(0.01)
else:
    sys.exit("first_frame.py: no frame in 120 s")
# Then the moment the window goes, the end of velta's own way out (under the
# sanitizers their leak check follows, in the same process).
while velta_window():
    time.sleep(0.01)
with open(out + ".gone", "w") as f:
    f.write(now_ms())
