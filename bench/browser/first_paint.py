#!/usr/bin/env python3
"""Times the browser from launch until the pixels show, against nginx on loopback, under Xvfb with openbox.

    bench/browser/first_paint.py [build folder]

It reports, for a small page and for pages of 2 MB and 20 MB of prose with headings, links and lists: the first
paint, the end of the page reached through '#end', the peak memory, and the processor time used while idle. Each run
has a display of its own, whose screen is read through Xlib, a few hundred times a second."""
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from screen import Screen, cpu_seconds, memory_kib, start_display

BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "build")
MARKER = (0x12, 0xAB, 0x34)
PROSE = ("<p>The suite keeps its settings on a drive of its own, reads pages from servers near and far, and shows "
         "them as they arrive. A <a href=\"p{0}.html\">link to another page</a> leads on, and the history remembers "
         "the way back.\n")


def section(number):
    return (f"<h2>Section {number}</h2>" + PROSE.format(number) * 6 +
            "<ul><li>one point<li>another point<li>a last point</ul>\n")


def page(size):
    """Prose, with the place "end" and the marker as its last lines."""
    parts, number = ["<title>Prose</title><h1>A page of prose</h1>"], 0
    total = len(parts[0])
    while total < size:
        number += 1
        parts.append(section(number))
        total += len(parts[-1])
    parts.append('<h2><a name="end">The end</a></h2><img src="marker.gif" width=300 height=60>\n')
    return "".join(parts)


def painted(pels):
    """Text on the page's background, as against the bare black screen."""
    background = sum(1 for pel in pels if pel == (0xCC, 0xCC, 0xCC))
    text = sum(1 for r, g, b in pels if r + g + b < 150)
    return background > len(pels) // 2 and text > 20


def start_nginx(folder):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    program = shutil.which("nginx", path=f"{BUILD}/peers/usr/sbin:/usr/sbin")
    (folder / "nginx.conf").write_text(f"""daemon off; master_process off; worker_processes 1;
pid {folder}/nginx.pid; error_log {folder}/error.log;
events {{ worker_connections 64; }}
http {{ access_log off; types {{ text/html html; image/gif gif; }}
  client_body_temp_path {folder}/t; proxy_temp_path {folder}/t; fastcgi_temp_path {folder}/t;
  uwsgi_temp_path {folder}/t; scgi_temp_path {folder}/t;
  server {{ listen 127.0.0.1:{port}; root {folder}/root; }} }}
""")
    server = subprocess.Popen([program, "-p", folder, "-c", folder / "nginx.conf"], start_new_session=True)
    while subprocess.run(["curl", "-s", "-o", "/dev/null", f"http://127.0.0.1:{port}/small.html"]).returncode:
        time.sleep(0.02)
    return port, server


def run(folder, address, want_end):
    display, helpers = start_display()
    screen = Screen(display)
    environment = {**os.environ, "DISPLAY": display, "PELORIN_ROOT": str(folder / "c"), "ETC": "C:\\TCPIP\\ETC",
                   "TMP": "C:\\TMP"}
    began = time.monotonic()
    browser = subprocess.Popen([BUILD / "bin" / "vantrel", "-q", "-i", folder / "vantrel.ini", address],
                               env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = end = None
    while time.monotonic() - began < 180:
        now = time.monotonic() - began
        if first is None and painted(screen.pels(20, 60, 700, 240, step=4)):
            first = now
        # The marker stands 300 pels wide at the left margin, wherever the end of the page is shown.
        if want_end and first is not None and MARKER in screen.pels(100, 60, 1, 880):
            end = now
        if first is not None and (end is not None or not want_end):
            break
        time.sleep(0.002)
    time.sleep(1)
    idle_from = cpu_seconds(browser.pid)
    time.sleep(2)
    idle = cpu_seconds(browser.pid) - idle_from
    memory = memory_kib(browser.pid, "VmHWM")
    browser.terminate()
    browser.wait()
    for process in helpers:
        process.terminate()
        process.wait()
    return first, end, memory, idle


def main():
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        (folder / "root").mkdir()
        (folder / "t").mkdir()
        (folder / "vantrel.ini").write_text("")
        (folder / "root" / "small.html").write_text(page(4_000))
        (folder / "root" / "two.html").write_text(page(2_000_000))
        (folder / "root" / "twenty.html").write_text(page(20_000_000))
        subprocess.run(["convert", "-size", "300x60", "xc:#%02X%02X%02X" % MARKER, folder / "root" / "marker.gif"],
                       check=True)
        port, nginx = start_nginx(folder)
        try:
            base = f"http://127.0.0.1:{port}"
            run(folder, f"{base}/small.html", False)  # lays out the drive
            for name, address, want_end in [("small page", "/small.html", False), ("2 MB page", "/two.html", False),
                                            ("2 MB page, #end", "/two.html#end", True),
                                            ("20 MB page, #end", "/twenty.html#end", True)]:
                first, end, memory, idle = run(folder, base + address, want_end)
                shown = f"first paint {first:.3f} s" if first is not None else "no paint"
                if want_end:
                    shown += f", end shown {end:.3f} s" if end is not None else ", end never shown"
                print(f"{name:18} {shown}, peak {memory / 1024:.0f} MiB, {idle:.2f} s of processor in 2 s idle")
        finally:
            nginx.terminate()
            nginx.wait()


main()
