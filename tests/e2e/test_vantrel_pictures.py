"""The browser against pictures whose headers claim far more pixels than their data carries: it shows the first at
once, shows every picture as far as its data goes, and its memory stays in proportion to what arrived."""
import struct

from conftest import peak_kib, resident_limit_kib, wait_until
from test_vantrel import near, request_lines, titled, vantrel  # noqa: F401 (a fixture)

PEAK_LIMIT_MIB = 300
JPEG_SIZE, GIF_SIZE, HUGE = (21844, 16384), (20000, 20000), 65535
HUGE_COPIES = 6
PAGE_TOP = 160  # below the bars and the heading, where the first picture begins
QUIET_POLLS = 50  # a second
# A filled picture of this side takes 244 MiB of the page's 256 MiB, so that two do not fit together.
FILLED_SIDE = 16000
FILLED_PEAK_LIMIT_MIB = 400


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def growing_codes(count, root_bits=8):
    """LZW codes of eight-bit pixels, each the string just learnt, so that strings grow by one pixel a code."""
    clear = 1 << root_bits
    codes = [clear, 0] + list(range(clear + 2, clear + 2 + count))
    data, buffer, bits, width, learnt = bytearray(), 0, 0, root_bits + 1, clear + 2
    for position, code in enumerate(codes):
        buffer |= code << bits
        bits += width
        while bits >= 8:
            data.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8
        learnt += position >= 2
        if learnt == 1 << width and width < 12:
            width += 1
    return bytes(data + (bytes([buffer]) if bits else b""))


def gif(size, table_bits, code_size, data):
    flags = 0x80 | (table_bits - 1) if table_bits else 0
    table = b"".join(bytes([i * 37 % 256, i * 91 % 256, i * 53 % 256]) for i in range(1 << table_bits)) \
        if table_bits else b""
    return (b"GIF89a" + struct.pack("<HHBBB", *size, flags, 0, 0) + table +
            b"," + struct.pack("<HHHHB", 0, 0, *size, 0) + bytes([code_size]) + sub_blocks(data) + b";")


def grey_jpeg(size, scan):
    """Baseline, one component, the standard Huffman tables."""
    width, height = size
    return (b"\xFF\xD8" + b"\xFF\xDB" + struct.pack(">HB", 67, 0) + bytes([1] * 64) +
            b"\xFF\xC0" + struct.pack(">HBHHB", 11, 8, height, width, 1) + b"\x01\x11\x00" +
            b"\xFF\xDA" + struct.pack(">HB", 8, 1) + b"\x01\x00\x00\x3F\x00" + scan + b"\xFF\xD9")


def idle(pid):
    """A condition that holds once the process has used no processor time for QUIET_POLLS polls."""
    seen = {"ticks": None, "quiet": 0}

    def quiet():
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        seen["quiet"] = seen["quiet"] + 1 if ticks == seen["ticks"] else 0
        seen["ticks"] = ticks
        return seen["quiet"] >= QUIET_POLLS

    return quiet


def test_pictures_that_claim_more_than_they_carry(nginx, vantrel):
    site = nginx()
    (site.root / "tall.jpg").write_bytes(grey_jpeg(JPEG_SIZE, bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0])))
    (site.root / "wide.gif").write_bytes(gif(GIF_SIZE, 8, 8, growing_codes(2800)))
    names = ["tall.jpg", "wide.gif"]
    for copy in range(HUGE_COPIES):
        names.append(f"huge{copy}.gif")
        (site.root / names[-1]).write_bytes(gif((HUGE, HUGE), 0, 2, b"\x44\x01"))
    images = "".join(f'<img src="{name}">' for name in names)
    (site.root / "p.html").write_text(f"<title>Claims</title><h1>Claims</h1>{images}<p>The end.")

    vantrel.settings("")
    vantrel.start(site.url("/p.html"))
    vantrel.wait_for_title(titled("Claims"))
    wait_until(lambda: all(request_lines(site, f"/{name}") for name in names), "the requests of every picture",
               timeout=60)
    wait_until(idle(vantrel.process.pid), "the browser to finish the pictures", timeout=60)
    peak = peak_kib(vantrel.process.pid)
    print(f"peak resident memory {peak // 1024} MiB")
    # The JPEG's data ends in its first row of blocks, and the rest of it is black.
    assert near(vantrel.pels()[(400, PAGE_TOP + 100)], "000000", 20)
    assert peak < resident_limit_kib(PEAK_LIMIT_MIB)
    assert vantrel.exit() == 0



def filled_rle8(side):
    """An RLE8 bitmap whose every row is filled with runs of one colour, a colour a row."""
    palette = b"".join(bytes([i, 255 - i, i * 7 % 256, 0]) for i in range(256))
    counts = bytes(min(255, side - left) for left in range(0, side, 255))
    row = bytearray(2 * len(counts))
    row[0::2] = counts
    data = bytearray()
    for y in range(side):
        row[1::2] = bytes([y % 256]) * len(counts)
        data += row + b"\0\0"
    data += b"\0\1"
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(data), 0, 0, 256, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + bytes(data)


def test_of_two_pictures_that_fit_the_budget_only_one_at_a_time_one_is_shown(nginx, vantrel):
    site = nginx()
    picture = filled_rle8(FILLED_SIDE)
    for name in ("a.bmp", "b.bmp"):
        (site.root / name).write_bytes(picture)
    (site.root / "p.html").write_text('<title>Filled</title><h1>Filled</h1><img src="a.bmp" width=300 height=200>'
                                      '<img src="b.bmp" width=300 height=200><p>The end.')

    vantrel.settings("")
    vantrel.start(site.url("/p.html"))
    vantrel.wait_for_title(titled("Filled"))
    wait_until(lambda: all(request_lines(site, f"/{name}") for name in ("a.bmp", "b.bmp")),
               "the requests of both pictures", timeout=60)
    wait_until(idle(vantrel.process.pid), "the browser to finish the pictures", timeout=120)
    peak = peak_kib(vantrel.process.pid)
    print(f"peak resident memory {peak // 1024} MiB")
    assert vantrel.debug.read_text(errors="replace").count("leave no room for") == 1
    # The picture that is shown is of many colours; the other is an empty frame on the grey page.
    pels = vantrel.pels()
    coloured = sum(1 for (x, y), found in pels.items() if y > PAGE_TOP and len({found[i:i + 2] for i in (0, 2, 4)}) == 3)
    assert coloured > 300 * 200 // 2
    assert peak < resident_limit_kib(FILLED_PEAK_LIMIT_MIB)
    assert vantrel.exit() == 0
