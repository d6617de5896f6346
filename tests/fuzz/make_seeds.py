#!/usr/bin/env python3
"""make_seeds.py DIR: writes the seeds that are not velta's own data into
DIR/<target>/: PNG files of every colour type, bit depth and interlacing, with
the ancillary chunks the reader meets, a PNG that declares 65535 x 65535 in 74
bytes, and MP3 files of several rates and layouts made with sox and lame, plus
damaged ones. velta-fuzz-seed writes the rest."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colour_type, depth, rows, interlace=0, extra=b""):
    """rows: the filtered scanlines (filter byte first), already in pass order when interlaced."""
    head = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


SAMPLES = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def row_bytes(width, colour_type, depth):
    return (width * SAMPLES[colour_type] * depth + 7) // 8


def scanlines(width, height, colour_type, depth, filter_type=0):
    out = bytearray()
    for y in range(height):
        out.append(filter_type)
        out.extend(((x * 37 + y * 11) & 0xFF) for x in range(row_bytes(width, colour_type, depth)))
    return bytes(out)


def adam7(width, height, colour_type, depth):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = bytearray()
    for x0, y0, dx, dy in passes:
        w = (width - x0 + dx - 1) // dx if width > x0 else 0
        h = (height - y0 + dy - 1) // dy if height > y0 else 0
        if w and h:
            out.extend(scanlines(w, h, colour_type, depth, filter_type=(x0 + y0) % 5))
    return bytes(out)


def write(root, target, name, data):
    os.makedirs(os.path.join(root, target), exist_ok=True)
    with open(os.path.join(root, target, name), "wb") as f:
        f.write(data)


def pngs(root):
    depths = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
    for colour_type, allowed in depths.items():
        for depth in allowed:
            extra = b""
            if colour_type == 3:
                entries = 1 << depth
                extra = chunk(b"PLTE", bytes((i * 53 + c * 91) & 0xFF for i in range(entries) for c in range(3)))
                extra += chunk(b"tRNS", bytes(range(0, 256, 256 // entries))[:entries])
            elif colour_type == 0 and depth == 8:
                extra = chunk(b"tRNS", struct.pack(">H", 37)) + chunk(b"gAMA", struct.pack(">I", 45455))
            elif colour_type == 2 and depth == 16:
                extra = chunk(b"tRNS", struct.pack(">HHH", 0, 37, 74)) + chunk(b"sRGB", b"\x00")
            name = "type%d-depth%d" % (colour_type, depth)
            write(root, "png_reader", name + ".png",
                  png(5, 3, colour_type, depth, scanlines(5, 3, colour_type, depth, filter_type=depth % 5), 0, extra))
            write(root, "png_reader", name + "-interlaced.png",
                  png(9, 9, colour_type, depth, adam7(9, 9, colour_type, depth), 1, extra))
    # Known faults and refusals: a size believed before allocation, a bad
    # checksum, a stream cut short, a palette picture without its palette.
    huge = png(65535, 65535, 2, 8, b"\x00" * 4)
    write(root, "png_reader", "declares-65535x65535.png", huge)
    good = png(4, 4, 6, 8, scanlines(4, 4, 6, 8))
    broken = bytearray(good)
    broken[30] ^= 0xFF
    write(root, "png_reader", "bad-crc.png", bytes(broken))
    write(root, "png_reader", "cut-short.png", good[: len(good) // 2])
    write(root, "png_reader", "palette-missing.png", png(4, 4, 3, 8, scanlines(4, 4, 3, 8)))
    write(root, "png_reader", "not-png.png", b"GIF89a" + b"\x00" * 20)


def mp3s(root):
    with tempfile.TemporaryDirectory() as work:
        def make(name, rate, channels, seconds, lame_args):
            wav = os.path.join(work, name + ".wav")
            mp3 = os.path.join(work, name + ".mp3")
            subprocess.run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav, "synth", str(seconds),
                            "sine", "440", "vol", "0.5"], check=True, capture_output=True)
            subprocess.run(["lame", "--quiet"] + lame_args + [wav, mp3], check=True, capture_output=True)
            with open(mp3, "rb") as f:
                return f.read()

        stereo = make("stereo-44100", 44100, 2, 0.1, ["-b", "32"])
        write(root, "mp3_stream", "stereo-44100.mp3", stereo)
        write(root, "mp3_stream", "mono-8000.mp3", make("mono-8000", 8000, 1, 0.2, ["-b", "8"]))
        write(root, "mp3_stream", "stereo-22050-vbr-tagged.mp3",
              make("tagged", 22050, 2, 0.1, ["-V", "9", "--tt", "title", "--ta", "artist", "--add-id3v2"]))
        write(root, "mp3_stream", "mono-16000-no-xing.mp3", make("plain", 16000, 1, 0.1, ["-b", "16", "-t"]))
        write(root, "mp3_stream", "cut-short.mp3", stereo[: len(stereo) // 3])
        write(root, "mp3_stream", "header-only.mp3", stereo[:4])
        write(root, "mp3_stream", "garbage.mp3", bytes((i * 97) & 0xFF for i in range(600)))
        write(root, "mp3_stream", "empty.mp3", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py DIR")
    pngs(sys.argv[1])
    mp3s(sys.argv[1])


if __name__ == "__main__":
    main()
