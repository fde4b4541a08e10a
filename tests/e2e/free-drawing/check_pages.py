"""Checks a data folder after the game was killed: every blank page picture
is whole (raw, exactly width x height x 4 bytes), every icon is a whole PNG
(chunks and CRCs right, the image data inflates to its full size), the index
is valid JSON in the game's exact format, and (with --no-temporaries) no
temporary file of an interrupted write is left. Prints what is wrong and
exits 1, or prints a one-line summary."""
import json, os, re, struct, sys, zlib

W, H = 1322, 930
KEYS = ["ID", "userSavePersistentPath", "SizePage", "SizeIcon"]


def png_whole(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG"
    pos, idat, ihdr, ended = 8, b"", None, False
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if len(body) != n or pos + 12 + n > len(data):
            return "cut inside a chunk"
        crc = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return "bad CRC in " + kind.decode("latin-1")
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        pos += 12 + n
    if not ihdr or not ended:
        return "no IHDR or no IEND"
    w, h, depth, ctype = ihdr[:4]
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
    if depth != 8 or not channels:
        return "unexpected layout"
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        return "image data does not inflate: %s" % e
    if len(raw) != h * (1 + w * channels):
        return "image data of %d bytes, %d expected" % (len(raw), h * (1 + w * channels))
    return None


def main():
    data = sys.argv[1]
    no_temporaries = "--no-temporaries" in sys.argv
    problems = []
    pages = os.path.join(data, "BlankPages", "0")
    names = sorted(os.listdir(pages)) if os.path.isdir(pages) else []
    temporaries = []
    for root, _, files in os.walk(data):
        temporaries += [os.path.join(root, f) for f in files if re.search(r"\.tmp-\d+-\d+$", f)]
    pictures = icons = 0
    for name in names:
        path = os.path.join(pages, name)
        if re.fullmatch(r"BlankPage\d+\.png", name):
            pictures += 1
            size = os.path.getsize(path)
            if size != W * H * 4:
                problems.append("%s: %d bytes, %d expected" % (name, size, W * H * 4))
        elif re.fullmatch(r"BlankPage\d+\.icon\.png", name):
            icons += 1
            why = png_whole(path)
            if why:
                problems.append("%s: %s" % (name, why))
    # Each killed writer leaves at most its two files in flight; a start removes them.
    if len(temporaries) > (0 if no_temporaries else 2):
        problems.append("temporary files left: " + ", ".join(temporaries))
    index = os.path.join(data, "JSON", "BlankPageDatas.json")
    records = 0
    if os.path.exists(index):
        text = open(index, "rb").read().decode("utf-8")
        try:
            doc = json.loads(text, object_pairs_hook=lambda pairs: pairs)
        except ValueError as e:
            problems.append("index is not JSON (%s): %r" % (e, text[:200]))
            doc = None
        if doc is not None:
            if [k for k, _ in doc] != ["BlankPageDatas"]:
                problems.append("index keys: %r" % [k for k, _ in doc])
            else:
                for rec in doc[0][1]:
                    records += 1
                    if [k for k, _ in rec] != KEYS:
                        problems.append("record keys: %r" % [k for k, _ in rec])
            plain = json.loads(text)
            if json.dumps(plain, separators=(",", ":"), ensure_ascii=False) != text:
                problems.append("index is not one line without spaces: %r" % text[:200])
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("pages ok: %d pictures, %d icons, %d records, %d temporary files" % (pictures, icons, records, len(temporaries)))


if __name__ == "__main__":
    main()
