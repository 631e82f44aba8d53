#!/usr/bin/env python3
"""The browser's peak memory and the pictures it refuses on pages of pictures that fill the page's budget, under Xvfb
with openbox.

    bench/browser/big_pictures.py [build folder]

A large picture is a 2 MB RLE8 bitmap of 16000 x 16000 pels whose every row is filled (244 MiB of pels, near the
page's 256 MiB). The pages hold no picture, one such picture, two, and twenty: two large ones and eighteen of the same
size whose data fills 32 rows (half a MiB each). It prints, for each page, the peak resident size, the pictures
refused for want of room and the seconds until the browser went quiet."""
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

from screen import memory_kib, settle, start_display, wait_until

BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "build")
SIDE = 16000
LONGEST_RUN = 255
SMALL_ROWS = 32
REFUSAL = "The pictures of the page leave no room for"


def rle8_bitmap(side, filled_rows):
    """Runs of one colour a row, changing from row to row, up to the end of bitmap."""
    palette = b"".join(bytes([i, 255 - i, i * 7 % 256, 0]) for i in range(256))
    data = bytearray()
    for row in range(filled_rows):
        left = side
        while left:
            run = min(left, LONGEST_RUN)
            data += bytes([run, (row + left) % 256])
            left -= run
        data += b"\0\0"
    data += b"\0\1"
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(data), 0, 0, 256, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + bytes(data)


def measure(folder, page):
    display, helpers = start_display()
    environment = {**os.environ, "DISPLAY": display, "PELORIN_ROOT": str(folder / "c"), "ETC": "C:\\TCPIP\\ETC",
                   "TMP": "C:\\TMP", "PELORIN_BOX_LOG": str(folder / "boxes.log")}
    log = folder / f"{page.stem}.log"
    (folder / "vantrel.ini").write_text("")
    browser = subprocess.Popen([BUILD / "bin" / "vantrel", "-q", "-i", folder / "vantrel.ini", "-l", log,
                                page.as_uri()], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: (folder / "boxes.log").exists())
        # The box that says where the log goes.
        found = []
        wait_until(lambda: found.extend(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vantrel$"],
                                                       env=environment, capture_output=True, text=True).stdout.split())
                   or found)
        subprocess.run(["xdotool", "windowactivate", "--sync", found[-1], "key", "Return"], env=environment)
        wait_until(lambda: "GET" in log.read_text(errors="replace"))
        seconds = settle(browser.pid, quiet=2.0)
        peak = memory_kib(browser.pid, "VmHWM")
        refused = log.read_text(errors="replace").count(REFUSAL)
    finally:
        browser.terminate()
        browser.wait()
        for process in helpers:
            process.terminate()
            process.wait()
    return peak, refused, seconds


def main():
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        (folder / "large.bmp").write_bytes(rle8_bitmap(SIDE, SIDE))
        (folder / "small.bmp").write_bytes(rle8_bitmap(SIDE, SMALL_ROWS))
        pages = {"no picture": [], "one large picture": ["large.bmp?1"], "two large pictures": ["large.bmp?1", "large.bmp?2"],
                 "twenty pictures": ["large.bmp?1", "large.bmp?2"] + [f"small.bmp?{n}" for n in range(18)]}
        for number, (name, pictures) in enumerate(pages.items()):
            for picture in set(pictures):
                target = folder / picture.replace("?", "-")
                if not target.exists():
                    target.symlink_to(folder / picture.split("?")[0])
            page = folder / f"page{number}.html"
            images = "".join(f'<img src="{picture.replace("?", "-")}">' for picture in pictures)
            page.write_text(f"<title>Pictures</title>{images}<p>The end.")
            peak, refused, seconds = measure(folder, page)
            quiet = f"{seconds:.1f} s" if seconds is not None else "did not settle"
            print(f"{name:>20}: peak {peak / 1024:.0f} MiB, {refused} of {len(pictures)} refused, quiet after {quiet}",
                  flush=True)


if __name__ == "__main__":
    main()
