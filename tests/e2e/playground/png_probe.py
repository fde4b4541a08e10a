"""Reads the game's screenshots (8-bit RGB or RGBA PNG, no interlace) with the
standard library alone, and tells the mean colour around a window pixel."""
import struct, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, path + ": unexpected PNG layout"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

def mean(img, cx, cy, r=6):
    """Mean colour of the box of side 2r around window pixel (cx, cy), top-left origin."""
    w, h, bpp, rows = img
    acc, n = [0, 0, 0], 0
    for y in range(cy - r, cy + r):
        for x in range(cx - r, cx + r):
            for k in range(3): acc[k] += rows[y][x * bpp + k]
            n += 1
    return tuple(v / n for v in acc)



KINDS = {
    "white": lambda r, g, b: min(r, g, b) > 235,
    "red": lambda r, g, b: r > 180 and g < 100 and b < 100,
}

if __name__ == "__main__":
    # png_probe.py FILE X Y KIND: exit 0 when the pixels around (X, Y) are of KIND.
    import sys
    path, x, y, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    sys.exit(0 if KINDS[kind](*mean(read_png(path), x, y)) else 1)
