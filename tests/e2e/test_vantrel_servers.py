"""The browser under Xvfb against servers that misbehave or that come as Debian ships them: what a server may not make
the browser do, how much memory a reply without end may take, and the names that stock servers give to types."""
import contextlib
import re
import socket
import struct
import threading

import pytest

from conftest import LOOPBACK, PEERS, cannot_run, peak_kib, resident_limit_kib, wait_until
from test_vantrel import near, titled, vantrel  # noqa: F401  (fixture)

PURPLE = "C000C0"


def bitmap(width, height, colour):
    """A 24-bit BMP file of one colour."""
    row = bytes.fromhex(colour)[::-1] * width
    row += bytes(-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


class Pouring:
    """A server of one client on a thread of its own (`converse`), which counts what it pours into a connection, piece
    by piece as `send` gives them, until the client goes or `send` ends."""

    sent = 0

    def start(self, send):
        self.thread = threading.Thread(target=self.converse, args=(send,), daemon=True)
        self.thread.start()

    def pour(self, connection, send):
        try:
            for piece in send():
                connection.sendall(piece)
                self.sent += len(piece)
        except OSError:
            pass


class OneReply(Pouring):
    """Answers one connection with the bytes that `send` writes to it, until the client goes or `send` ends."""

    def __init__(self, send):
        self.socket = socket.socket()
        self.socket.bind((LOOPBACK, 0))
        self.socket.listen()
        self.port = self.socket.getsockname()[1]
        self.start(send)

    def url(self, path="/"):
        return f"http://{LOOPBACK}:{self.port}{path}"

    def converse(self, send):
        client, _ = self.socket.accept()
        with client:
            client.recv(4096)
            self.pour(client, send)


class OneListing(Pouring):
    """An FTP server that lets one anonymous user in and lists its root with the bytes that `send` writes on the data
    connection, until the client goes or `send` ends."""

    ANSWERS = {b"USER": b"331 Password\r\n", b"PASS": b"230 In\r\n", b"SYST": b"215 UNIX Type: L8\r\n",
               b"LIST": b"150 Here\r\n", b"QUIT": b"221 Bye\r\n"}

    def __init__(self, send):
        self.control = socket.create_server((LOOPBACK, 0))
        self.data = socket.create_server((LOOPBACK, 0))
        self.start(send)

    def url(self, path="/"):
        return f"ftp://{LOOPBACK}:{self.control.getsockname()[1]}{path}"

    def converse(self, send):
        client, _ = self.control.accept()
        with client, client.makefile("rb") as lines:
            client.sendall(b"220 Ready\r\n")
            for line in lines:
                verb = line.split(maxsplit=1)[0].upper() if line.strip() else b""
                if verb == b"PASV":
                    port = self.data.getsockname()[1]
                    client.sendall(b"227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
                    continue
                client.sendall(self.ANSWERS.get(verb, b"200 OK\r\n"))
                if verb == b"LIST":
                    self.list(send)
                    client.sendall(b"226 Done\r\n")
                if verb == b"QUIT":
                    break

    def list(self, send):
        transfer, _ = self.data.accept()
        with transfer:
            self.pour(transfer, send)


def test_a_server_that_redirects_to_a_session_starts_nothing_and_is_named(nginx, vantrel, tmp_path):
    stub = tmp_path / "bin" / "ardwyn"
    stub.parent.mkdir()
    stub.write_text(f"#!/bin/sh\ntouch {tmp_path}/ardwyn-ran\n")
    stub.chmod(0o755)
    site = nginx(server="location = /session { return 302 telnet://127.0.0.1:2323; }")
    vantrel.settings("")
    vantrel.start(site.url("/session"), environment={"PELORIN_PATH": str(stub.parent)})
    line = vantrel.answer_box("tried to redirect us to a file or a program on your own machine")
    assert "has been abandoned" in line
    assert vantrel.process.poll() is None
    assert not (tmp_path / "ardwyn-ran").exists()
    assert vantrel.exit() == 0
    assert " local FAIL " + site.url("/session") in vantrel.debug.read_text()


@pytest.mark.parametrize("location, why", [
    ("gopher://127.0.0.1:{port}/1HELO%20x%0D%0AMAIL", "holds a line break or a null character"),
    ("ftp://127.0.0.1:{port}/a%0ADELE%20b", "holds a line break or a null character"),
    ("gopher://127.0.0.1:25/1HELO", "a port kept for another kind of service"),
])
def test_a_server_cannot_make_the_browser_send_lines_to_another_service(nginx, vantrel, location, why):
    with socket.socket() as listener:
        listener.bind((LOOPBACK, 0))
        listener.listen()
        listener.setblocking(False)
        site = nginx(server=f"location = /mail {{ return 302 {location.format(port=listener.getsockname()[1])}; }}")
        vantrel.settings("")
        vantrel.start(site.url("/mail"))
        line = vantrel.answer_box(why)
        assert "has been abandoned" in line
        with pytest.raises(BlockingIOError):
            listener.accept()
    assert vantrel.exit() == 0


def without_end(start):
    """A line that begins with `start` and has no end in its first 100 MB."""
    def send():
        yield start
        block = b"x" * 65536
        for _ in range(100_000_000 // len(block)):
            yield block
    return send


ENTRY = b"-rw-r--r--  1 o g 5 Jan 12  1994 "


@pytest.mark.parametrize("peer, start, title", [
    (OneReply, b"HTTP/1.0 200 ", None),
    (OneListing, ENTRY + b"before\r\n" + ENTRY, "Index of /"),
], ids=["status line", "listing line"])
def test_a_line_without_end_is_given_up_and_the_browser_lives_on(vantrel, peer, start, title):
    server = peer(without_end(start))
    vantrel.settings("[network]\nEmail=me@home\n")
    vantrel.start(server.url())
    vantrel.answer_box("longer than any server should")
    server.thread.join(timeout=30)
    assert server.sent < 100_000_000, "the browser stops reading"
    peak = peak_kib(vantrel.process.pid)
    print(f"peak resident size {peak} KiB after {server.sent} bytes")
    assert peak < resident_limit_kib(100)
    if title:
        vantrel.window = vantrel.display.window("^Corvane Vantrel", timeout=20)
        assert vantrel.title() == titled(title), "what came before the line is shown"
    assert vantrel.exit() == 0
    assert "[screen]" in vantrel.ini.read_text(), "the settings were written at exit"


def test_a_type_without_subtype_is_offered_for_saving(nginx, vantrel):
    site = nginx(server='location = /odd { default_type foo; return 200 "some bytes"; }')
    vantrel.settings("")
    vantrel.start(site.url("/odd"))
    vantrel.answer_box("There is no viewer registered for this type of file", key="Escape")
    vantrel.answer_box("no viewer available and file not saved")
    assert vantrel.process.poll() is None
    assert vantrel.exit() == 0
    assert " local GET " + site.url("/odd") not in vantrel.debug.read_text()


def test_esc_during_a_slow_status_line_abandons_the_load(vantrel):
    release = threading.Event()

    def slow():
        yield b"HTTP/1"
        release.wait(30)

    server = OneReply(slow)
    vantrel.settings("")
    vantrel.start(server.url())
    vantrel.window = vantrel.display.window("^Corvane Vantrel", timeout=20)
    wait_until(lambda: server.sent == 6, "the first bytes of the status line")

    stopped = "abandoned|trouble loading"

    def halted():
        if not vantrel.popups():
            vantrel.keys("Escape")
        return any(re.search(stopped, line) for line in vantrel.box_lines())

    wait_until(halted, "the load to be abandoned")
    # F3 pressed while the box is up would go to the box. The box is there unless an Escape that came after the halt,
    # before the box showed, has closed it already.
    with contextlib.suppress(TimeoutError):
        vantrel.answer_box(stopped)
    release.set()
    assert "(untitled)" not in vantrel.title()
    assert vantrel.exit() == 0
    assert " local FAIL " + server.url() in vantrel.debug.read_text()


def stock_types():
    types = PEERS / "etc/nginx/mime.types"
    if not types.exists():
        cannot_run("nginx's own types are missing: list nginx-common in tests/e2e/peers.txt")
    return types


def test_a_stock_nginx_page_shows_its_bitmap(nginx, vantrel):
    site = nginx(server=f"include {stock_types()};")
    (site.root / "p.bmp").write_bytes(bitmap(120, 80, PURPLE))
    (site.root / "p.html").write_text('<title>Bitmap</title><p>a picture<p><img src="p.bmp">')
    vantrel.settings("")
    vantrel.start(site.url("/p.html"))
    vantrel.wait_for_title(titled("Bitmap"))
    wait_until(lambda: any(near(found, PURPLE, 30) for found in vantrel.pels().values()), "the bitmap on the page")
    assert any('"GET /p.bmp HTTP/1.0" 200' in line for line in site.log.read_text().splitlines())
    assert vantrel.exit() == 0


@pytest.mark.parametrize("ending", ["", "/"])
def test_a_proxy_typed_with_or_without_its_last_slash_carries_the_page(nginx, tinyproxy, vantrel, ending):
    site = nginx()
    (site.root / "x.html").write_text("<title>X</title><p>by proxy")
    proxy = tinyproxy()
    vantrel.settings(f"[network]\nProxy=http://127.0.0.1:{proxy.port}{ending}\n")
    vantrel.start(site.url("/x.html"))
    vantrel.wait_for_title(titled("X"))
    assert wait_until(lambda: f"GET {site.url('/x.html')} HTTP/1.0" in proxy.log.read_text(errors="replace"),
                      "the request in the proxy's log")
    assert vantrel.exit() == 0
