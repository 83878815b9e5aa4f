#!/usr/bin/env python3
"""Renders quarry.svg to the PNG sizes of the hicolor theme (run by hand after changing the SVG).

Uses the SVG and cairo libraries of the system through ctypes (librsvg2-2, libcairo2), so that no extra package is
needed for a one-off job; the PNGs are committed and the build only installs them.
"""
import ctypes
import os
import sys

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("width", ctypes.c_double),
                ("height", ctypes.c_double)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rsvg = ctypes.CDLL("librsvg-2.so.2")
    cairo = ctypes.CDLL("libcairo.so.2")
    rsvg.rsvg_handle_new_from_file.restype = ctypes.c_void_p
    rsvg.rsvg_handle_new_from_file.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    rsvg.rsvg_handle_render_document.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(Rect),
                                                 ctypes.c_void_p]
    cairo.cairo_image_surface_create.restype = ctypes.c_void_p
    cairo.cairo_create.restype = ctypes.c_void_p
    cairo.cairo_create.argtypes = [ctypes.c_void_p]
    cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
    cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]

    handle = rsvg.rsvg_handle_new_from_file(os.path.join(here, "quarry.svg").encode(), None)
    if not handle:
        sys.exit("cannot read quarry.svg")
    for size in SIZES:
        surface = cairo.cairo_image_surface_create(0, size, size)  # 0: ARGB32
        cr = cairo.cairo_create(surface)
        if not rsvg.rsvg_handle_render_document(handle, cr, ctypes.byref(Rect(0, 0, size, size)), None):
            sys.exit("cannot render at %d" % size)
        out = os.path.join(here, "quarry-%d.png" % size)
        if cairo.cairo_surface_write_to_png(surface, out.encode()) != 0:
            sys.exit("cannot write " + out)
        cairo.cairo_destroy(cr)
        cairo.cairo_surface_destroy(surface)
        print(out)


if __name__ == "__main__":
    main()
