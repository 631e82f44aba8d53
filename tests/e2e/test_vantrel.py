"""The browser as a user meets it: the real program under Xvfb and openbox, against nginx and small servers of our own
on loopback. Pages are found by the frame's title, pixels by screenshots, requests by the servers' logs, and boxes by
the lines that PELORIN_BOX_LOG collects."""
import functools
import http.server
import os
import pathlib
import re
import signal
import subprocess
import threading
import time

import pytest

from conftest import act_until, built, steady, wait_until

PRODUCT = "Corvane Vantrel "
BACKGROUND, LINK, VISITED = "CCCCCC", "0000FF", "8024AA"


def literally(text):
    """A pattern for xdotool's extended regular expressions that matches exactly the text."""
    return "".join("\\" + c if c in ".*+?()[]{}^$|\\" else c for c in text)


def titled(text):
    return f"{PRODUCT} - {text}"


class Vantrel:
    """One run of the browser on a drive of the test's own, with -i, -l and the box log in the test's folder."""

    def __init__(self, processes, display, folder):
        self.processes, self.display, self.folder = processes, display, folder
        self.drive = folder / "c"
        self.ini = folder / "vantrel.ini"
        self.debug = folder / "debug.log"
        self.boxes = folder / "boxes.log"
        self.process = self.window = None
        self.answered = set()

    def settings(self, text):
        self.ini.write_text(text)

    def start(self, *arguments, confirm_exit=False, environment=None, own_ini=True):
        self.boxes.unlink(missing_ok=True)
        self.answered = set()
        options = [*(["-i", self.ini] if own_ini else []), "-l", self.debug, *([] if confirm_exit else ["-q"])]
        command = [built("vantrel"), *options, *arguments]
        env = {**self.display.environment, "PELORIN_ROOT": str(self.drive), "ETC": "C:\\TCPIP\\ETC", "TMP": "C:\\TMP",
               "PELORIN_BOX_LOG": str(self.boxes), **(environment or {})}
        self.process = self.processes.start(command, log="vantrel.out", env=env)
        self.answer_box("opened for debugging information")
        return self

    def wait_for_title(self, text, timeout=20):
        try:
            self.window = self.display.window("^" + literally(text) + "$", timeout)
        except TimeoutError:
            self.display.screenshot(self.folder / "timed-out.png")
            raise
        return self.window

    def title(self):
        return self.display.title(self.window)

    def box_lines(self):
        return self.boxes.read_text().splitlines() if self.boxes.exists() else []

    def wait_for_box(self, pattern, timeout=20):
        return wait_until(lambda: next((line for line in self.box_lines() if re.search(pattern, line)), None),
                          f"a box /{pattern}/", timeout)

    def answer_box(self, pattern, key="Return"):
        """Waits for the box, and for its window, presses the key in it and waits until it has gone."""
        line = self.wait_for_box(pattern)
        caption = f"^{literally(line.split(chr(9))[0])}$"

        def newest():
            # The frame's title can be the caption too, while it shows no document.
            self.display.wake_window_manager()
            found = self.display.xdotool("search", "--onlyvisible", "--name", caption).stdout.split()
            return [window for window in found if window not in self.answered and self.display.is_dialog(window)]

        box = wait_until(lambda: (windows := newest()) and windows[-1], f"the window of the box /{pattern}/")

        def closed():
            return box not in self.display.xdotool("search", "--onlyvisible", "--name", caption).stdout.split()

        def press():
            if not closed():
                self.display.xdotool("windowactivate", "--sync", box)
                self.display.xdotool("key", key)

        act_until(press, closed, "the box to close")
        self.answered.add(box)
        return line

    def keys(self, *names):
        self.display.xdotool("windowactivate", "--sync", self.window)
        for name in names:
            self.display.xdotool("key", name)

    def in_dialog(self, title, *steps, delay=12):
        """Keys (a list) and texts (a string) in the dialog, once it is there and holds the focus. A character that the
        keyboard map lacks is typed through a key that is mapped to it for the moment, so a text of such characters
        wants a `delay` (in ms) long enough for the program to read the new map."""
        dialog = self.display.window("^" + re.escape(title) + "$")
        for step in steps:
            self.display.focus(dialog)
            if isinstance(step, str):
                self.display.xdotool("type", "--delay", str(delay), step)
            else:
                self.display.xdotool("key", *step)
        return dialog

    def click(self, point):
        self.display.xdotool("mousemove", *point)
        self.display.xdotool("click", "1")

    def origin(self):
        """Where the frame's own area begins on the screen, below the window manager's title."""
        return self.place()[:2]

    def place(self):
        """The frame's own area on the screen: left, top, width and height."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.display.environment, capture_output=True,
                              text=True, check=True).stdout
        fields = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(re.search(rf"{field}:\s+(-?\d+)", info)[1]) for field in fields)

    def pels(self, width=900, height=700):
        """The colours of the screen, as {(x, y): "RRGGBB"}, from the top left corner."""
        shot = self.display.screenshot(self.folder / "screen.png")
        data = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+0+0", "+repage", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True).stdout.hex().upper()
        return {(i % width, i // width): data[6 * i:6 * i + 6] for i in range(len(data) // 6)}

    def popups(self):
        """The program's other windows on the screen, such as an open menu."""
        found = self.display.xdotool("search", "--onlyvisible", "--pid", self.process.pid).stdout.split()
        return [window for window in found if window != self.window]

    def exit(self, timeout=20):
        self.keys("F3")
        return self.process.wait(timeout)


@pytest.fixture
def vantrel(processes, display, tmp_path):
    return Vantrel(processes, display, tmp_path)


def requests(peer):
    return peer.log.read_text().splitlines() if peer.log.exists() else []


def request_lines(peer, path):
    return [line for line in requests(peer) if f'"GET {path} HTTP/1.0"' in line]


@functools.cache
def near(found, colour, tolerance=80):
    """Text is smoothed at its edges: the cores of its strokes come within a few steps of its colour."""
    return sum(abs(int(found[i:i + 2], 16) - int(colour[i:i + 2], 16)) for i in (0, 2, 4)) < tolerance


def first_pel(pels, colour):
    return min((point for point, found in pels.items() if near(found, colour)), key=lambda p: (p[1], p[0]),
               default=None)


def test_page_and_link_then_back_from_the_cache(nginx, vantrel):
    site = nginx()
    (site.root / "a.html").write_text('<title>T</title><h1>H</h1><a href="b.html">xxxxxxxx</a>')
    (site.root / "b.html").write_text("<title>B</title><p>second page")
    vantrel.settings("")
    vantrel.start(site.url("/a.html"))
    vantrel.wait_for_title(titled("T"))
    pels = wait_until(lambda: (found := vantrel.pels()) and first_pel(found, LINK) and found, "the link painted")
    link = first_pel(pels, LINK)
    assert pels[(link[0], link[1] - 40)] == BACKGROUND

    vantrel.click(link)
    vantrel.wait_for_title(titled("B"))
    wait_until(lambda: request_lines(site, "/b.html"), "the request for b.html")
    before = len(requests(site))
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("T"))
    pels = wait_until(lambda: (found := vantrel.pels()) and first_pel(found, VISITED) and found, "a visited link")
    assert first_pel(pels, LINK) is None
    assert len(requests(site)) == before
    assert vantrel.exit() == 0


def test_first_run_asks_and_writes_the_settings_then_keeps_them(vantrel, tmp_path):
    page = tmp_path / "first.html"
    page.write_text("<title>First</title><p>hello")
    ini = vantrel.drive / "TCPIP" / "ETC" / "vantrel.ini"
    vantrel.start(f"file://{page}", confirm_exit=True, own_ini=False)
    vantrel.answer_box("^Vantrel\tCould not open INI file")
    vantrel.wait_for_title(titled("First"))
    vantrel.keys("F3")
    assert "Do you really want to exit the Vantrel?" in vantrel.answer_box("Do you really want to exit")
    assert vantrel.process.wait(20) == 0
    text = ini.read_text()
    assert text.startswith("; Vantrel INI file")
    assert "cachedocs=16" in text and "ShowURL=No" in text
    rectangle = [line for line in text.splitlines() if re.match(r"(xleft|ybottom|width|height)=", line)]
    temporary = vantrel.drive / "TMP"
    assert [name for name in os.listdir(temporary) if name.startswith("www")] == []

    vantrel.start(f"file://{page}", own_ini=False)
    window = vantrel.wait_for_title(titled("First"))
    saved = dict(line.split("=") for line in rectangle)
    # The first run's rectangle: 5 % and 3 % from the lower left corner, 67 % and 94 % of the screen.
    assert saved == {"xleft": "64", "ybottom": "30", "width": "857", "height": "962"}
    # The settings count from the lower left corner of the screen, which is 1024 pels high.
    placed = subprocess.run(["xwininfo", "-id", window], env=vantrel.display.environment, capture_output=True,
                            text=True).stdout
    left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", placed)[1])
    top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", placed)[1])
    assert (left, top) == (int(saved["xleft"]), 1024 - int(saved["ybottom"]) - int(saved["height"]))
    assert vantrel.exit() == 0
    assert [line for line in vantrel.box_lines() if "opened for debugging" not in line] == []
    kept = [line for line in ini.read_text().splitlines() if re.match(r"(xleft|ybottom|width|height)=", line)]
    assert kept == rectangle


def write_chain(root):
    (root / "a.html").write_text('<title>A &lt;img&gt;</title><a href="b.html">bbbbbbbb</a>')
    (root / "b.html").write_text('<title>B</title><a href="c.html">cccccccc</a>')
    (root / "c.html").write_text("<title>C</title><p>the end")


def follow_first_link(vantrel, title):
    link = wait_until(lambda: first_pel(vantrel.pels(), LINK), "a link")
    vantrel.click(link)
    vantrel.wait_for_title(titled(title))


def webmap_checked(vantrel):
    """Whether the Navigate menu shows a check mark beside its WebMap item."""
    left, top = vantrel.origin()
    closed = vantrel.pels()
    # The menu bar's titles, as runs of columns with text in them; the fourth is Navigate.
    columns = [x for x in range(left, left + 500)
               if any(near(closed[(x, y)], "000000") for y in range(top + 2, top + 18))]
    titles = []
    for x in columns:
        if titles and x - titles[-1][1] <= 6:
            titles[-1][1] = x
        else:
            titles.append([x, x])
    vantrel.keys("alt+n")
    menu = wait_until(vantrel.popups, "the Navigate menu")[0]
    place = dict(line.split("=") for line in
                 vantrel.display.xdotool("getwindowgeometry", "--shell", menu).stdout.split())
    x, y, width, height = (int(place[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))
    area = [(x + i, y + j) for i in range(0, width, 4) for j in range(0, height, 4) if (x + i, y + j) in closed]
    opened = wait_until(lambda: (found := vantrel.pels()) and any(found[p] != closed[p] for p in area) and found,
                        "the Navigate menu painted")
    vantrel.keys("Escape", "Escape")
    wait_until(lambda: not vantrel.popups(), "the Navigate menu to close")
    bar = [(x, y) for x in range(left, left + 500) for y in range(top + 2, top + 18)]
    wait_until(lambda: (found := vantrel.pels()) and all(found[p] == closed[p] for p in bar), "the menu bar as it was")
    # The items' texts begin further right: below the title's first letters stand only the check boxes.
    navigate = titles[3][0]
    marks = sum(1 for x in range(navigate, navigate + 18) for y in range(top + 20, top + 136)
                if near(opened[(x, y)], "000000"))
    return marks > 3


def test_history_cache_reload_and_webmap(nginx, vantrel):
    site = nginx()
    write_chain(site.root)
    vantrel.settings("[cache]\ncachedocs=16\n")
    vantrel.start(site.url("/a.html"))
    vantrel.wait_for_title(titled("A <img>"))
    follow_first_link(vantrel, "B")
    follow_first_link(vantrel, "C")
    before = len(requests(site))
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("B"))
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("A <img>"))
    assert len(requests(site)) == before
    vantrel.keys("F5")
    wait_until(lambda: len(request_lines(site, "/a.html")) == 2, "one more request for a.html")
    vantrel.wait_for_title(titled("A <img>"))

    assert not webmap_checked(vantrel)
    vantrel.keys("ctrl+w")
    vantrel.wait_for_title(titled("Web Map"))
    page = (vantrel.drive / "TMP" / "webmap.htm").read_text(encoding="latin-1")
    assert page.count("<menu>") == 3
    assert re.search(r'<a name="here" href="[^"]*a\.html"', page)
    assert "&lt;img&gt;" in page
    wait_until(lambda: webmap_checked(vantrel), "the WebMap item checked while the map is shown")
    vantrel.keys("ctrl+w")
    vantrel.wait_for_title(titled("A <img>"))
    wait_until(lambda: not webmap_checked(vantrel), "the WebMap item unchecked again")
    assert vantrel.exit() == 0


def test_a_cache_of_one_document_fetches_again_on_backward(nginx, vantrel):
    site = nginx()
    write_chain(site.root)
    vantrel.settings("[cache]\ncachedocs=1\n")
    vantrel.start(site.url("/a.html"))
    vantrel.wait_for_title(titled("A <img>"))
    follow_first_link(vantrel, "B")
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("A <img>"))
    wait_until(lambda: len(request_lines(site, "/a.html")) == 2, "a second request for a.html")
    assert vantrel.exit() == 0


class SlowPictures(http.server.BaseHTTPRequestHandler):
    """Each picture takes a while; the server notes when each request began and ended. The delay is what the test
    measures by: the requests of several workers overlap in it, those of one worker never do."""
    protocol_version = "HTTP/1.0"
    delay = 0.6
    log = []
    pages = {}

    def do_GET(self):
        began = time.monotonic()
        if self.path in self.pages:
            body, kind = self.pages[self.path], "text/html"
        elif self.path.endswith(".gif"):
            time.sleep(self.delay)
            body, kind = GIF, "image/gif"
        else:
            self.send_error(404)
            self.log.append((self.path, began, time.monotonic()))
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.log.append((self.path, began, time.monotonic()))

    def log_message(self, *arguments):
        pass


# A 2 by 2 red GIF.
GIF = bytes.fromhex("47494638396102000200800000ff000000000021f90400000000002c00000000020002000002028451003b")


@pytest.fixture
def picture_server(http_server):
    SlowPictures.log = []
    return http_server(SlowPictures)


def overlaps(log):
    spans = sorted((began, ended) for path, began, ended in log if path.endswith(".gif"))
    return any(later[0] < earlier[1] for earlier, later in zip(spans, spans[1:]))


@pytest.mark.parametrize("workers, overlapping", [(1, False), (4, True)])
def test_pictures_are_fetched_once_each_by_the_image_workers(picture_server, vantrel, workers, overlapping):
    SlowPictures.pages = {"/p.html": b'<title>P</title><img src="1.gif"><img src="2.gif"><img src="3.gif">'
                                     b'<img src="1.gif"><img src="1.gif">'}
    vantrel.settings("")
    vantrel.start("-t", str(workers), picture_server.url("/p.html"))
    vantrel.wait_for_title(titled("P"))
    wait_until(lambda: len(SlowPictures.log) == 4, "the page and three pictures")
    assert sorted(path for path, *_ in SlowPictures.log) == ["/1.gif", "/2.gif", "/3.gif", "/p.html"]
    assert overlaps(SlowPictures.log) == overlapping
    assert vantrel.exit() == 0


def test_missing_and_switched_off_pictures_and_sessions_in_pictures(picture_server, vantrel, tmp_path):
    stub = tmp_path / "bin" / "ardwyn"
    stub.parent.mkdir()
    stub.write_text(f"#!/bin/sh\ntouch {tmp_path}/ardwyn-ran\n")
    stub.chmod(0o755)
    SlowPictures.pages = {"/m.html": b'<title>M</title><img src="nope.png" width=40 height=30>'
                                     b'<img src="telnet://127.0.0.1/"><p>text after'}
    vantrel.settings("")
    environment = {"PATH": f"{stub.parent}:{os.environ['PATH']}", "PELORIN_PATH": str(stub.parent)}
    vantrel.start(picture_server.url("/m.html"), environment=environment)
    vantrel.wait_for_title(titled("M"))
    wait_until(lambda: any(path == "/nope.png" for path, *_ in SlowPictures.log), "the request for the picture")
    assert vantrel.exit() == 0
    assert not (tmp_path / "ardwyn-ran").exists()

    SlowPictures.log.clear()
    vantrel.settings("[options]\nInlineImages=No\n")
    SlowPictures.pages["/n.html"] = b'<title>N</title><img src="1.gif" width=10 height=10><img src="2.gif" alt=two>'
    vantrel.start(picture_server.url("/n.html"))
    vantrel.wait_for_title(titled("N"))
    assert vantrel.exit() == 0
    assert [path for path, *_ in SlowPictures.log] == ["/n.html"]


class Stalling(http.server.BaseHTTPRequestHandler):
    """Sends three screens of text, or with `silent` nothing at all, and then waits until the test lets it go."""
    protocol_version = "HTTP/1.0"
    requested = threading.Event()
    release = threading.Event()
    silent = False

    def do_GET(self):
        self.requested.set()
        if not self.silent:
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            self.wfile.write(b"<title>Slow</title>" + b"<p>Some words of a slow page, shown before it ends." * 300)
            self.wfile.flush()
        self.release.wait(30)

    def log_message(self, *arguments):
        pass


@pytest.fixture
def stalling_server(http_server):
    Stalling.requested, Stalling.release = threading.Event(), threading.Event()
    Stalling.silent = False
    yield http_server(Stalling)
    Stalling.release.set()


def text_pels(vantrel):
    return sum(1 for colour in vantrel.pels().values() if near(colour, "000000"))


def test_a_page_that_stalls_is_shown_early_and_halted_with_esc(stalling_server, vantrel):
    vantrel.settings("")
    vantrel.start(stalling_server.url("/slow.html"))
    vantrel.wait_for_title(titled("Slow"))
    wait_until(lambda: text_pels(vantrel) > 500, "text painted while the server holds the connection")
    # While a load runs, the WebMap cannot be chosen. That must not happen, so the test gives it half a second to
    # happen in.
    vantrel.keys("ctrl+w")
    time.sleep(0.5)
    assert vantrel.title() == titled("Slow")
    vantrel.keys("Escape")
    act_until(lambda: vantrel.keys("ctrl+w"), lambda: vantrel.title() == titled("Web Map"),
              "the WebMap once the halted load has ended", patience=0.5)
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("Slow"))
    assert text_pels(vantrel) > 500
    assert not [line for line in vantrel.box_lines() if "abandoned" in line]
    assert vantrel.exit() == 0


def test_a_server_that_never_answers_is_abandoned_with_esc(stalling_server, vantrel):
    Stalling.silent = True
    address = stalling_server.url("/silent.html")
    vantrel.settings("")
    vantrel.start(address)
    vantrel.wait_for_title(PRODUCT)
    wait_until(Stalling.requested.is_set, "the request at the server")
    vantrel.keys("Escape")
    line = vantrel.answer_box("has been abandoned")
    assert line.endswith(f"We've stopped transferring the document per your request.'{address}' has been abandoned.")
    assert re.search(r"local FAIL", vantrel.debug.read_text())
    assert vantrel.exit() == 0


def test_exit_during_a_load_ends_cleanly(stalling_server, vantrel):
    vantrel.settings("")
    vantrel.start(stalling_server.url("/slow.html"))
    vantrel.wait_for_title(titled("Slow"))
    assert vantrel.exit() == 0
    assert [name for name in os.listdir(vantrel.drive / "TMP") if name.startswith("www")] == []


def test_quicklist_is_saved_at_once_and_loads_from_the_menu_after_a_restart(nginx, vantrel):
    site = nginx()
    (site.root / "q.html").write_text("<title>T</title><p>a favourite")
    (site.root / "r.html").write_text("<title>R</title><p>another")
    # The line of blanks is reported and skipped; nothing after it is lost.
    vantrel.settings("[quicklist]\nquicklist= Old\nhttp://old.example/\n =damaged\nquicklist= Older\nhttp://older.example/\n")
    vantrel.start(site.url("/q.html"))
    vantrel.answer_box("expecting valid section marker or tag")
    vantrel.wait_for_title(titled("T"))
    vantrel.keys("ctrl+a")
    expected = f"quicklist= T\n{site.url('/q.html')}\n"
    wait_until(lambda: expected in vantrel.ini.read_text(), "the new entry in the settings file")
    text = vantrel.ini.read_text()
    assert "quicklist= Old\nhttp://old.example/\n" in text and "quicklist= Older\nhttp://older.example/\n" in text
    assert vantrel.exit() == 0

    vantrel.start(site.url("/r.html"))
    vantrel.wait_for_title(titled("R"))
    # Add, then the three entries in the order of the file.
    vantrel.keys("alt+q", "Down", "Down", "Down", "Return")
    vantrel.wait_for_title(titled("T"))
    assert vantrel.exit() == 0


def copying_stub(folder, name):
    """A program that copies the file it is given to NAME.copy, and notes the file's name in NAME.name."""
    stub = folder / name
    stub.write_text(f'#!/bin/sh\necho "$1" > {folder}/{name}.name\ncp "$1" {folder}/{name}.copy\n')
    stub.chmod(0o755)
    return stub


def test_outside_viewers_and_the_source_editor_get_the_bytes(nginx, vantrel, tmp_path):
    site = nginx(server="location ~ \\.ps$ { types { application/postscript ps; } }")
    postscript = b"%!PS-Adobe-3.0\n/Helvetica findfont 12 scalefont setfont\n(\xe9t\xe9) show showpage\n"
    (site.root / "doc.ps").write_bytes(postscript)
    page = b"<title>S</title>\n<p>caf\xe9 &amp; <b>source</b>\n"
    (site.root / "s.html").write_bytes(page)
    viewer, editor = copying_stub(tmp_path, "viewer"), copying_stub(tmp_path, "editor")
    vantrel.settings(f"[viewers]\nviewer=postscript, {viewer}\nviewer=editor, {editor}\n")
    vantrel.start(site.url("/s.html"))
    vantrel.wait_for_title(titled("S"))

    vantrel.keys("ctrl+v")
    copy = wait_until(lambda: (tmp_path / "editor.copy").exists() and (tmp_path / "editor.copy"), "the editor")
    wait_until(lambda: copy.read_bytes() == page, "the raw page in the editor")

    vantrel.keys("ctrl+d")
    vantrel.in_dialog("Open Document (URL)", site.url("/doc.ps"), ["Return"])
    copy = wait_until(lambda: (tmp_path / "viewer.copy").exists() and (tmp_path / "viewer.copy"), "the viewer")
    wait_until(lambda: copy.read_bytes() == postscript, "the whole file in the viewer")
    handed = pathlib.Path((tmp_path / "viewer.name").read_text().strip())
    wait_until(lambda: not handed.exists(), "the viewer's file to be deleted once the viewer has ended")
    assert vantrel.exit() == 0


def answer_file_dialog(vantrel, title, path):
    """Types a name into the file dialog until the dialog takes it: one that is still being built, as under ASan on a
    busy machine, drops the keys that come before its name field has the focus."""
    vantrel.display.window(title)

    def closed():
        return vantrel.display.xdotool("search", "--onlyvisible", "--name", title).returncode != 0

    def answered():
        if closed():
            return True
        vantrel.display.xdotool("key", "ctrl+a")
        vantrel.display.xdotool("type", str(path))
        vantrel.display.xdotool("key", "Return")
        try:
            return wait_until(closed, "the file dialog to close", timeout=5)
        except TimeoutError:
            return False

    wait_until(answered, f"the file dialog to take {path}", timeout=30)


def save_as(vantrel, path):
    vantrel.keys("F2")
    answer_file_dialog(vantrel, "^Enter filename for saving this document", path)


def test_save_as_copies_the_source_and_never_overwrites(nginx, vantrel, tmp_path):
    site = nginx()
    page = b"<title>K</title>\n<p>kept \xe9 as it came\n"
    (site.root / "k.html").write_bytes(page)
    vantrel.settings("")
    vantrel.start(site.url("/k.html"))
    vantrel.wait_for_title(titled("K"))
    target = tmp_path / "saved.html"
    save_as(vantrel, target)
    wait_until(lambda: target.exists() and target.read_bytes() == page, "the saved copy")

    existing = tmp_path / "existing.html"
    existing.write_bytes(b"mine")
    save_as(vantrel, existing)
    vantrel.answer_box("I got an error while trying to save the document.  Sorry.")
    assert existing.read_bytes() == b"mine"
    assert vantrel.exit() == 0


def test_save_as_copies_a_picture_shown_as_the_page_from_the_cache(nginx, vantrel, tmp_path):
    site = nginx()
    (site.root / "cat.gif").write_bytes(GIF)
    vantrel.settings("")
    vantrel.start(site.url("/cat.gif"))
    vantrel.wait_for_title(titled(site.url("/cat.gif")))
    vantrel.processes.stop(site.process)
    target = tmp_path / "saved.gif"
    vantrel.keys("F2")
    answer_file_dialog(vantrel, "^Enter filename for saving this image$", target)
    wait_until(lambda: target.exists() and target.read_bytes() == GIF, "the saved picture")
    assert vantrel.exit() == 0


def test_through_a_proxy_and_with_a_password(nginx, tinyproxy, vantrel):
    site = nginx(server='location /locked/ { auth_basic "Locked"; auth_basic_user_file htpasswd; }')
    (site.folder / "htpasswd").write_text("reader:{PLAIN}secret\n")
    (site.root / "locked").mkdir()
    (site.root / "locked" / "in.html").write_text("<title>Inside</title><p>welcome")
    (site.root / "x.html").write_text("<title>X</title><p>by proxy")

    proxy = tinyproxy()
    vantrel.settings(f"[network]\nProxy=http://127.0.0.1:{proxy.port}/\n")
    vantrel.start(f"http://localhost:{site.port}/x.html")
    vantrel.wait_for_title(titled("X"))
    assert wait_until(lambda: re.search(rf"GET http://localhost:{site.port}/x.html HTTP/1.0",
                                        proxy.log.read_text(errors="replace")), "the request in the proxy's log")
    assert vantrel.exit() == 0

    vantrel.settings("")
    vantrel.start(site.url("/locked/in.html"))
    dialog = vantrel.display.window("^Document is protected. Enter username for Locked at ")
    vantrel.display.xdotool("windowactivate", "--sync", dialog)
    vantrel.display.xdotool("type", "reader")
    vantrel.display.xdotool("key", "Tab")
    vantrel.display.xdotool("type", "secret")
    vantrel.display.xdotool("key", "Return")
    vantrel.wait_for_title(titled("Inside"))
    assert wait_until(lambda: [line for line in requests(site) if '"GET /locked/in.html HTTP/1.0" 200' in line],
                      "the answer 200 in the server's log")
    assert vantrel.exit() == 0


def test_presentation_mode_and_an_unreachable_home_leave_the_browser_running(vantrel, tmp_path):
    page = tmp_path / "p.html"
    page.write_text("<title>P</title><p>text")
    # Nothing listens on the discard port of loopback.
    vantrel.settings("[network]\nHomePage=http://127.0.0.1:9/\n")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("P"))
    vantrel.keys("ctrl+p")
    vantrel.answer_box("now in Presentation mode")
    vantrel.keys("ctrl+p")

    # The frame may still be leaving full screen when the first key comes.
    act_until(lambda: vantrel.keys("ctrl+h"),
              lambda: any("'http://127.0.0.1:9/' has been abandoned" in line for line in vantrel.box_lines()),
              "the home document to be tried", patience=0.5)
    vantrel.answer_box("'http://127.0.0.1:9/' has been abandoned")
    assert vantrel.process.poll() is None
    assert vantrel.exit() == 0


@pytest.mark.parametrize("screen", ["display", "bare_display"])
def test_presentation_mode_fills_the_screen_and_gives_the_frame_its_place_back(processes, request, tmp_path, screen):
    vantrel = Vantrel(processes, request.getfixturevalue(screen), tmp_path)
    page = tmp_path / "p.html"
    page.write_text("<title>P</title><p>text")
    vantrel.settings("[screen]\nxleft=21\nybottom=64\nwidth=860\nheight=960\n")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("P"))
    placed = steady(vantrel.place, "the frame's place")
    assert placed[2:] == (860, 960)

    vantrel.keys("ctrl+p")
    # Already while the box is up: sized only after it, the frame would still be laid out anew, with its menus greyed,
    # when the next Ctrl+P comes.
    vantrel.wait_for_box("now in Presentation mode")
    wait_until(lambda: vantrel.place() == (0, 0, 1280, 1024), "the frame to fill the screen")
    vantrel.answer_box("now in Presentation mode")
    vantrel.keys("ctrl+p")
    wait_until(lambda: steady(vantrel.place, "the frame's place") == placed, "the frame back in its place")
    assert vantrel.exit() == 0
    assert "\nxleft=21\n" in vantrel.ini.read_text() and "\nwidth=860\nheight=960\n" in vantrel.ini.read_text()


TOUR = pathlib.Path(__file__).parents[2] / "share" / "tour"


def test_the_tour_shows_a_picture_of_each_format(vantrel):
    vantrel.settings("")
    vantrel.start(f"file://{TOUR / 'pictures.html'}")
    vantrel.wait_for_title(titled("Pictures"))
    # The first pels of the sunrise (GIF) and the lake (TIFF), the edge of the sky (JPEG) and the tiles (X bitmap).
    wanted = {"C00000": "GIF", "002080": "TIFF", "3050C0": "JPEG", "000000": "X bitmap"}

    def shown():
        colours = set(vantrel.pels().values())
        return all(any(near(found, colour, 40) for found in colours) for colour in wanted)

    wait_until(shown, "the pictures of the tour")
    assert vantrel.exit() == 0


SOCKS_PORT = 1080


def test_through_a_socks_relay(private_network, danted, nginx, vantrel):
    site = nginx()
    (site.root / "s.html").write_text("<title>Relayed</title><p>through the relay")
    relay = danted(port=SOCKS_PORT)
    vantrel.settings("[network]\nSocks=127.0.0.1\n")
    vantrel.start(site.url("/s.html"))
    vantrel.wait_for_title(titled("Relayed"))
    wait_until(lambda: re.search(rf"pass.*127\.0\.0\.1\.{site.port}", relay.log.read_text(errors="replace")),
               "the connection in the relay's log")
    assert vantrel.exit() == 0


def test_open_file_takes_names_with_percent_and_hash(vantrel, tmp_path):
    (tmp_path / "start.html").write_text("<title>Start</title><p>start")
    odd = tmp_path / "100% #1.html"
    odd.write_text("<title>Odd name</title><p>found")
    vantrel.settings("")
    vantrel.start(f"file://{tmp_path / 'start.html'}")
    vantrel.wait_for_title(titled("Start"))
    vantrel.keys("ctrl+o")
    answer_file_dialog(vantrel, "^Open File $", odd)
    vantrel.wait_for_title(titled("Odd name"))
    assert vantrel.exit() == 0


def cache_copies(vantrel):
    return {name for name in os.listdir(vantrel.drive / "TMP") if name.startswith("www")}


def test_a_logout_closes_as_exit_does_and_a_killed_run_is_cleared_at_the_next_start(processes, display, tmp_path):
    page = tmp_path / "copied.html"
    page.write_text("<title>Copied</title><p>a page with a copy in TMP")
    first, second = Vantrel(processes, display, tmp_path), Vantrel(processes, display, tmp_path)
    first.settings("")
    first.start(f"file://{page}")
    first.wait_for_title(titled("Copied"))
    wait_until(lambda: cache_copies(first), "the cache's copy")
    first.ini.write_text("")
    first.process.send_signal(signal.SIGTERM)
    assert first.process.wait(20) == 0
    assert first.ini.read_text().startswith("; Vantrel INI file")
    assert cache_copies(first) == set()

    first.start(f"file://{page}")
    first.wait_for_title(titled("Copied"))
    killed = wait_until(lambda: cache_copies(first), "the cache's copy")
    first.process.send_signal(signal.SIGKILL)
    first.process.wait(20)
    assert cache_copies(first) == killed

    first.start(f"file://{page}")
    first.wait_for_title(titled("Copied"))
    running = wait_until(lambda: cache_copies(first) - killed, "the new run's copy")
    assert cache_copies(first) == running
    # A second browser on the same drive leaves the copies of the first alone.
    second.debug = tmp_path / "second.log"
    second.start()
    wait_until(lambda: len(display.xdotool("search", "--name", f"^{literally(PRODUCT)}").stdout.split()) >= 2,
               "the second browser")
    assert running <= cache_copies(first)
    assert first.exit() == 0
    second.process.send_signal(signal.SIGTERM)
    assert second.process.wait(20) == 0
    assert cache_copies(first) == set()


def line_widths(vantrel):
    """The widths of the lines of red text in the viewer, from the top; the bars above it are some 60 pels high."""
    top = vantrel.origin()[1] + 60
    rows = {}
    for (x, y), colour in vantrel.pels().items():
        if y > top and near(colour, "FF0000"):
            rows.setdefault(y, []).append(x)
    lines, last = [], None
    for y in sorted(rows):
        # The dots of the i stand a few rows above their stems.
        if last is None or y > last + 5:
            lines.append([])
        lines[-1] += rows[y]
        last = y
    return [max(line) - min(line) for line in lines]


def test_the_font_of_the_settings_file_draws_the_page_and_a_chosen_one_survives_a_restart(vantrel, tmp_path):
    page = tmp_path / "fonts.html"
    page.write_text("<title>Fonts</title><p>iiiiiiiiiiiiiiii<p>mmmmmmmmmmmmmmmm")
    vantrel.settings("[screen]\nfontfamily=Courier\nfontsize=Large\ntextcolor=red\n")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Fonts"))
    # In a face of fixed pitch the two lines are as wide as each other.
    narrow, wide = wait_until(lambda: len(widths := line_widths(vantrel)) == 2 and widths, "the lines painted")
    assert abs(narrow - wide) < wide / 10, (narrow, wide)
    assert vantrel.exit() == 0
    text = vantrel.ini.read_text()
    assert "\nfontfamily=Courier\nfontsize=Large\n" in text

    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Fonts"))
    vantrel.keys("alt+c", "f")
    dialog = vantrel.display.window("^Configure Fonts$")
    vantrel.display.xdotool("windowactivate", "--sync", dialog)
    vantrel.display.xdotool("key", "Down")
    vantrel.display.xdotool("key", "Return")
    wait_until(lambda: "fontfamily=Times Roman\n" in vantrel.ini.read_text(), "the choice in the settings file")
    assert vantrel.exit() == 0
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Fonts"))
    narrow, wide = wait_until(lambda: len(widths := line_widths(vantrel)) == 2 and widths, "the lines painted")
    assert narrow < wide / 2, (narrow, wide)
    assert vantrel.exit() == 0
    assert "\nfontfamily=Times Roman\nfontsize=Large\n" in vantrel.ini.read_text()


def test_a_typed_address_reaches_the_file_as_the_bytes_of_a_link(vantrel, tmp_path):
    """The name is in ISO 8859-1, as the link caf%E9.html is: the typed é must be the byte 0xE9, not code page 850's."""
    with open(os.path.join(bytes(tmp_path), b"caf\xe9.html"), "wb") as page:
        page.write(b"<title>Typed</title><p>a page")
    vantrel.settings("")
    vantrel.start()
    vantrel.wait_for_title(PRODUCT)
    vantrel.keys("ctrl+d")
    vantrel.in_dialog("Open Document (URL)", f"file://{tmp_path}/café.html", ["Return"], delay=60)
    vantrel.wait_for_title(titled("Typed"))
    assert f"local GET file://{tmp_path}/caf\xe9.html".encode("latin-1") in vantrel.debug.read_bytes()
    assert vantrel.exit() == 0


def test_saving_to_disk_asks_before_replacing_and_a_logout_during_it_keeps_the_old_file(stalling_server, nginx,
                                                                                          vantrel, tmp_path):
    target = tmp_path / "saved.html"
    target.write_text("old")
    vantrel.settings("[options]\nSaveToDisk=Yes\n")
    vantrel.start(stalling_server.url("/slow.html"))
    answer_file_dialog(vantrel, "^Filename to store", target)
    assert vantrel.answer_box("already exists").endswith(f"{target} already exists. Do you want to replace it?")
    draft = wait_until(lambda: next(tmp_path.glob(f".saved.html.{vantrel.process.pid}-*.draft"), None), "the draft")
    vantrel.process.send_signal(signal.SIGTERM)
    assert vantrel.process.wait(20) == 0
    assert target.read_text() == "old"
    assert not draft.exists()

    # A saved document is anybody's to read, as the user's mask says, though the copy it comes from is private.
    site = nginx()
    (site.root / "new.html").write_text("<title>New</title><p>new")
    vantrel.start(site.url("/new.html"))
    saved = tmp_path / "new.html"
    answer_file_dialog(vantrel, "^Filename to store", saved)
    wait_until(lambda: saved.exists(), "the saved file")
    mask = os.umask(0)
    os.umask(mask)
    assert saved.stat().st_mode & 0o777 == 0o666 & ~mask
    assert vantrel.exit() == 0
