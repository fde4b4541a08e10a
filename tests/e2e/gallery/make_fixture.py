#!/usr/bin/env python3
"""Fills a data folder with saved pictures of all three kinds, as the drawing
scenes leave them: free and neon drawings (index records, icon PNGs, picture
files) and one coloured colouring page (its user icon)."""
import json, math, os, shutil, struct, sys, zlib

W, H = 661, 465  # icons of half the page size: the gallery takes any size


def png(path, pixel):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def crayon(seed):
    colours = [(235, 64, 52), (52, 152, 219), (46, 204, 113), (241, 196, 15), (155, 89, 182)]
    c1, c2 = colours[seed % 5], colours[(seed + 2) % 5]
    def pixel(x, y):
        # a sun, a wavy hill and a line of grass on white paper
        if (x - 150 - seed * 20) ** 2 + (y - 120) ** 2 < 60 ** 2:
            return (250, 200, 40)
        hill = 330 + 40 * math.sin((x + seed * 50) / 70)
        if abs(y - hill) < 9:
            return c1
        if y > hill + 9:
            return c2 if (x // 40 + y // 40) % 2 else (255, 255, 255)
        return (255, 255, 255)
    return pixel


def neon(seed):
    glow = [(0, 255, 200), (255, 60, 220), (255, 240, 60)][seed % 3]
    def pixel(x, y):
        d = abs(y - (232 + 120 * math.sin((x + seed * 90) / 90)))
        if d < 5:
            return (255, 255, 255)
        if d < 22:
            k = 1 - (d - 5) / 17
            return tuple(int(15 + (g - 15) * k) for g in glow)
        return (15, 12, 40)
    return pixel


def main():
    data, assets = sys.argv[1], sys.argv[2]
    for kind, folder, prefix, index, count, make in (
            ("free", "BlankPages", "BlankPage", "BlankPageDatas.json", 4, crayon),
            ("neon", "NeonPages", "NeonPage", "NeonPageDatas.json", 3, neon)):
        records = []
        for i in range(1, count + 1):
            path = f"{folder}/0/{prefix}{i}"
            png(os.path.join(data, path + ".icon.png"), make(i))
            with open(os.path.join(data, path + ".png"), "wb") as f:
                f.write(b"\0" * 16)
            records.append({"ID": i, "userSavePersistentPath": path, "SizePage": {"Width": 1322, "Height": 930},
                            "SizeIcon": {"Width": 1322, "Height": 930}})
        os.makedirs(os.path.join(data, "JSON"), exist_ok=True)
        with open(os.path.join(data, "JSON", index), "w") as f:
            f.write(json.dumps({"BlankPageDatas": records}, separators=(",", ":")))
    # A colouring page the child has coloured.
    os.makedirs(os.path.join(data, "pages", "fish", "0"), exist_ok=True)
    shutil.copy(os.path.join(assets, "pages", "fish.icon.png"), os.path.join(data, "pages", "fish", "0", "icon.png"))


main()
