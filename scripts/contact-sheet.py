#!/usr/bin/env python3
"""Contact sheets for reviewing content: every vehicle with the doll in each of its poses, and the
dolls side by side. Each picture is a headless `crashdoll --no-launch` frame; the sheet tiles them
at half size. Needs only the standard library (PNG read and write with zlib).

Usage: scripts/contact-sheet.py [--binary build/release/crashdoll] [--out DIR]
Writes DIR/poses-<vehicle>.png for every vehicle, DIR/poses-on-foot.png and DIR/dolls.png.
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "only 8-bit RGB(A) pictures"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
        prev = line
    return width, height, rows


def half(width, height, rows):
    out = []
    for y in range(0, height - 1, 2):
        r = rows[y]
        out.append(bytes(r[x * 3 + k] for x in range(0, width - 1, 2) for k in range(3)))
    return width // 2, height // 2, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def tile(pictures, columns, path):
    cells = [half(*read_png(p)) for p in pictures]
    w, h = cells[0][0], cells[0][1]
    gap = 6
    rows_n = (len(cells) + columns - 1) // columns
    W, H = columns * w + (columns + 1) * gap, rows_n * h + (rows_n + 1) * gap
    canvas = [bytearray(b"\x20\x22\x28" * W) for _ in range(H)]
    for i, (cw, ch, rows) in enumerate(cells):
        ox, oy = gap + (i % columns) * (w + gap), gap + (i // columns) * (h + gap)
        for y in range(min(ch, h)):
            canvas[oy + y][ox * 3:(ox + min(cw, w)) * 3] = rows[y][:min(cw, w) * 3]
    write_png(path, W, H, [bytes(r) for r in canvas])


def shoot(binary, out, args):
    cmd = [binary, "--headless", "--no-launch", "--screenshot", out] + [str(a) for a in args]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), r.stderr))
    return json.loads(r.stdout.strip().splitlines()[-1])["pose"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(HERE, "..", "build", "release", "crashdoll"))
    ap.add_argument("--out", default="contact-sheets")
    ap.add_argument("--level", default=0)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    catalogue = json.load(open(os.path.join(CONTENT, "catalogue.json")))
    sizes = {"NoVehicle": 3, "Bicycle": 1, "Ball": 2, "SportBike": 3, "Cannon": 1, "FashionCar": 3,
             "ArmoredCar": 3, "UFO": 3, "SchoolBus": 3, "Motorbike": 2, "OldCar": 2, "FireworksMissile": 2}
    tmp = tempfile.mkdtemp()
    vehicles = [(-1, "NoVehicle", "on-foot")]
    for path in catalogue["vehicles"]:
        v = json.load(open(os.path.join(CONTENT, path + ".json")))["components"][0]
        vehicles.append((v["id"], v["prefix"], os.path.basename(path)))
    for vid, prefix, name in vehicles:
        shots = []
        for i in range(sizes[prefix]):
            p = os.path.join(tmp, "%s-%d.png" % (name, i))
            shoot(a.binary, p, ["--level", a.level, "--vehicle", vid, "--pose", i])
            shots.append(p)
        tile(shots, 3, os.path.join(a.out, "poses-%s.png" % name))
        print("poses-%s.png" % name)
    dolls = []
    for path in catalogue["dolls"]:
        d = json.load(open(os.path.join(CONTENT, path + ".json")))["components"][0]
        p = os.path.join(tmp, "doll-%d.png" % d["id"])
        shoot(a.binary, p, ["--level", a.level, "--vehicle", -1, "--doll", d["id"]])
        dolls.append(p)
    tile(dolls, 4, os.path.join(a.out, "dolls.png"))
    print("dolls.png")


if __name__ == "__main__":
    main()
