#!/usr/bin/env python3
"""What a listing without end costs the browser in memory: a news group list, a Gopher menu and an FTP directory
listing, each from a server of the script's own, under Xvfb with openbox.

    bench/browser/endless_listing.py [build folder] [--kinds news gopher ftp] [--megabytes 40] [--smaller 10]
                                     [--rate 10] [--runs 1] [--shots FOLDER] [--limit SECONDS]

Each server sends entries like those of bench/render/listing_memory_bench.cpp, and no end of the listing, at a steady
RATE MB/s, counting the bytes it has sent. For each kind the browser is started on a drive of its own with the address.
Once MEGABYTES MB have been sent, the server holds the connection open without sending more; when the browser has read
every byte of it (the sockets' queues are empty), the script presses Esc, waits until the browser has settled (no
processor used for a second, resident size unchanged; a box that the halt brings is answered with Return, and the
browser settles again), checks that the page shows the listing, and reads the browser's resident size (VmRSS) and its
peak (VmHWM). A second run does the same at SMALLER MB. Each run prints the bytes received, both sizes and the
resident bytes per byte received; then for each kind comes the slope between the two points, (resident at MEGABYTES -
resident at SMALLER) / (bytes received at MEGABYTES - at SMALLER), which leaves out what the browser holds whatever it
loads. With --runs N all of it is done N times over, and the summary gives the median and range of each figure.
--shots keeps a picture of the screen of each run; the picture of a page that did not show is kept in any case.

The news client always asks port 119, so the servers and the browser run in a network of the script's own, with a
loopback of its own; without root that goes through a user namespace. The script exits non-zero when the browser dies,
the page never shows, or the browser does not settle within LIMIT seconds."""
import argparse
import os
import pathlib
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from screen import (Screen, memory_kib, private_network, screenshot, settle, shows_text, start_display,
                    wait_until)

MB = 1_000_000
MIB = 1024 * 1024
NEWS_PORT = 119
PIECE_ENTRIES = 256  # entries sent at a time; the count of bytes sent moves by a piece
SEND_BUFFER = 128 * 1024  # small, so that few bytes wait between the two ends and the pace is steady
PAGE_AREA = (90, 100, 600, 300)  # left, top, width, height of the screen area where a listing's first lines show


def group(number):
    return b"alt.group.%08d Description of the group number %d\r\n" % (number, number)


def menu_line(number):
    return b"1Directory number %08d\t/dir/%08d\t127.0.0.1\t70\r\n" % (number, number)


def listing_line(number):
    return b"-rw-r--r--   1 owner    group    %10d Jan 12  1994 file-%08d.tar.gz\r\n" % (number * 37, number)


class Endless:
    """Entries to one connection at a time, at a steady rate, counting the bytes sent. At the mark it stops sending
    and holds the connection open, so that the browser can read all that was sent before the Esc: the listing has no
    end for the browser, and what it has received is known to the byte."""

    def __init__(self, entry, rate):
        self.entry, self.rate = entry, rate
        self.sent, self.mark = 0, 0
        self.streaming = threading.Event()  # a connection takes the listing
        self.ended = threading.Event()  # the browser has closed the connection

    def reset(self, mark):
        self.sent, self.mark = 0, mark
        self.streaming.clear()
        self.ended.clear()

    def stream(self, connection):
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, SEND_BUFFER)
        self.streaming.set()
        began, number = time.monotonic(), 0
        try:
            while self.sent < self.mark:
                piece = b"".join(self.entry(n) for n in range(number, number + PIECE_ENTRIES))
                number += PIECE_ENTRIES
                connection.sendall(piece)
                self.sent += len(piece)
                ahead = began + self.sent / self.rate - time.monotonic()
                if ahead > 0:
                    time.sleep(ahead)
            # The browser sends nothing more: this returns when it closes the connection.
            while connection.recv(4096):
                pass
        except OSError:
            pass
        finally:
            self.ended.set()


def listen(port=0):
    listener = socket.create_server(("127.0.0.1", port))
    return listener, listener.getsockname()[1]


def serve(listener, handle):
    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=handle, args=(connection,), daemon=True).start()
    threading.Thread(target=accept, daemon=True).start()


def lines(connection):
    """The command lines that a client sends, without their line ends."""
    with connection.makefile("rb") as commands:
        for line in commands:
            yield line.rstrip(b"\r\n").decode("latin-1")


def news_server(endless):
    """Greets, answers LIST with the endless group list and anything else with a refusal."""
    listener, _ = listen(NEWS_PORT)

    def handle(connection):
        with connection:
            connection.sendall(b"200 news server ready, posting not allowed\r\n")
            for command in lines(connection):
                if command.upper().startswith("LIST"):
                    connection.sendall(b"215 list of newsgroups follows\r\n")
                    endless.stream(connection)
                    return
                connection.sendall(b"500 command not recognized\r\n")
    serve(listener, handle)
    return "news:*"


def gopher_server(endless):
    """Takes a selector and sends the endless menu."""
    listener, port = listen()

    def handle(connection):
        with connection:
            next(lines(connection), None)
            endless.stream(connection)
    serve(listener, handle)
    return f"gopher://127.0.0.1:{port}/1/"


def ftp_server(endless):
    """An anonymous login, a Unix system, and LIST over a passive data connection: the endless listing."""
    listener, port = listen()

    def handle(connection):
        data = None
        with connection:
            def reply(text):
                connection.sendall(text.encode() + b"\r\n")
            reply("220 ready")
            for command in lines(connection):
                verb = command.split(" ", 1)[0].upper()
                if verb == "USER":
                    reply("331 send a password")
                elif verb == "PASS":
                    reply("230 logged in")
                elif verb == "SYST":
                    reply("215 UNIX Type: L8")
                elif verb == "PWD":
                    reply('257 "/" is the current directory')
                elif verb in ("TYPE", "MODE", "STRU"):
                    reply("200 ok")
                elif verb in ("CWD", "CDUP"):
                    reply("250 directory changed")
                elif verb == "PASV":
                    if data:
                        data.close()
                    data, data_port = listen()
                    reply("227 Entering Passive Mode (127,0,0,1,%d,%d)" % divmod(data_port, 256))
                elif verb in ("LIST", "NLST") and data:
                    reply("150 here comes the listing")
                    transfer, _ = data.accept()
                    data.close()
                    data = None
                    with transfer:
                        endless.stream(transfer)
                    reply("426 connection closed, transfer aborted")
                elif verb == "RETR":
                    reply("550 not a plain file")
                elif verb == "QUIT":
                    reply("221 goodbye")
                    return
                else:
                    reply("502 command not implemented")
    serve(listener, handle)
    return f"ftp://127.0.0.1:{port}/pub/"


KINDS = {"news": ("news list", news_server, group), "gopher": ("gopher menu", gopher_server, menu_line),
         "ftp": ("ftp listing", ftp_server, listing_line)}


class Failure(Exception):
    pass


class Run:
    """One run of the browser: launch, Esc once `target` bytes have been sent, settle, and read its memory."""

    def __init__(self, arguments, folder, display, screen, endless, address, name, target):
        self.arguments, self.folder, self.display, self.screen = arguments, folder, display, screen
        self.endless, self.address, self.name, self.target = endless, address, name, target
        self.boxes = folder / "boxes.log"
        self.environment = {**os.environ, "DISPLAY": display, "PELORIN_ROOT": str(folder / "c"),
                            "ETC": "C:\\TCPIP\\ETC", "TMP": "C:\\TMP", "PELORIN_BOX_LOG": str(self.boxes)}

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], env=self.environment, capture_output=True,
                              text=True).stdout

    def box_lines(self):
        return self.boxes.read_text(errors="replace").splitlines() if self.boxes.exists() else []

    def alive(self):
        if self.browser.poll() is not None:
            tail = (self.folder / "vantrel.err").read_text(errors="replace")[-2000:]
            sent = f" after {self.endless.sent:,} bytes sent" if self.endless else ""
            raise Failure(f"{self.name}: the browser exited with {self.browser.returncode}{sent}\n{tail}")
        return True

    def wait(self, condition, what, limit):
        try:
            return wait_until(lambda: self.alive() and condition(), limit)
        except TimeoutError:
            raise Failure(f"{self.name}: {what} within {limit:.0f} s; boxes: {self.box_lines()}, windows: "
                          f"{self.window_names()}") from None

    def window_names(self):
        return [self.xdotool("getwindowname", window).strip()
                for window in self.xdotool("search", "--onlyvisible", "--pid", self.browser.pid).split()]

    def frame(self):
        found = self.xdotool("search", "--onlyvisible", "--pid", self.browser.pid, "--name", "^Corvane Vantrel")
        return found.split()[0] if found.split() else None

    def launch(self):
        self.boxes.unlink(missing_ok=True)
        with open(self.folder / "vantrel.err", "w") as errors:
            self.browser = subprocess.Popen(
                [self.arguments.build / "bin" / "vantrel", "-q", "-i", self.folder / "vantrel.ini", self.address],
                env=self.environment, stdout=subprocess.DEVNULL, stderr=errors)

    def end(self):
        if self.browser.poll() is None:
            self.browser.kill()
        self.browser.wait()

    def start_only(self):
        self.launch()
        try:
            self.wait(self.frame, "no frame showed", 30)
        finally:
            self.end()

    def measure(self):
        self.endless.reset(self.target)
        self.launch()
        try:
            return self.halt_and_read()
        finally:
            self.end()

    def answer_boxes(self, frame):
        """Presses Return in each window of the browser's but the frame, as in the box that a halted FTP load shows:
        until it is answered the page stays blank."""
        boxes = [window for window in self.xdotool("search", "--onlyvisible", "--pid", self.browser.pid).split()
                 if window != frame]
        for box in boxes:
            self.xdotool("windowactivate", "--sync", box, "key", "Return")
            self.wait(lambda: box not in self.xdotool("search", "--onlyvisible", "--pid", self.browser.pid).split(),
                      "a box did not close on Return", 30)
        return bool(boxes)

    def settle(self, what):
        settled = settle(self.browser.pid, limit=self.arguments.limit)
        self.alive()
        if settled is None:
            raise Failure(f"{self.name}: the browser did not settle within {self.arguments.limit:.0f} s of {what}")
        return settled

    def halt_and_read(self):
        limit = self.arguments.limit
        frame = self.wait(self.frame, "no frame showed", 30)
        self.wait(self.endless.streaming.is_set, f"the browser did not ask for {self.address}", 30)
        if self.box_lines():
            raise Failure(f"{self.name}: a box came before the listing: {self.box_lines()}")
        began = time.monotonic()
        self.wait(lambda: self.endless.sent >= self.target and in_flight() == 0,
                  f"{self.target:,} bytes were not sent and read", limit)
        sending = time.monotonic() - began
        self.xdotool("windowactivate", "--sync", frame, "key", "Escape")
        pressed = time.monotonic()
        self.wait(self.endless.ended.is_set, "the connection was not closed after Esc", limit)
        closed = time.monotonic() - pressed
        settled = self.settle("the Esc")
        if self.answer_boxes(frame):
            settled = time.monotonic() - pressed + self.settle("the box")
        resident, peak = memory_kib(self.browser.pid), memory_kib(self.browser.pid, "VmHWM")
        title = self.xdotool("getwindowname", frame).strip()
        picture = f"{self.name.replace(' ', '-')}-{self.target / MB:g}MB.png"
        if self.arguments.shots:
            screenshot(self.display, self.arguments.shots / picture)
        if not shows_text(self.screen, *PAGE_AREA):
            path = screenshot(self.display, (self.arguments.shots or pathlib.Path(tempfile.gettempdir())) / picture)
            raise Failure(f"{self.name}: no listing shows after the Esc (title {title!r}, boxes {self.box_lines()}, "
                          f"screen in {path})")
        return {"received": self.endless.sent, "resident": resident * 1024, "peak": peak * 1024,
                "sending": sending, "closed": closed, "settled": settled, "boxes": self.box_lines()}


def in_flight():
    """The bytes that the TCP sockets of the script's own network hold in their queues: sent, and not yet read."""
    queues = subprocess.run(["ss", "-tnH"], capture_output=True, text=True, check=True).stdout.splitlines()
    return sum(int(line.split()[1]) + int(line.split()[2]) for line in queues if line.strip())


def describe(figures):
    return (f"received {figures['received']:,} bytes in {figures['sending']:.1f} s; resident "
            f"{figures['resident'] / MIB:.1f} MiB, peak {figures['peak'] / MIB:.1f} MiB, "
            f"{figures['resident'] / figures['received']:.2f} resident bytes per byte received; connection closed "
            f"{figures['closed']:.2f} s and browser settled {figures['settled']:.1f} s after the Esc")


def spread(values, unit="", scale=1.0, digits=1):
    values = [value / scale for value in values]
    text = f"{statistics.median(values):.{digits}f}{unit}"
    if len(values) > 1:
        text += f" (range {min(values):.{digits}f}-{max(values):.{digits}f})"
    return text


def summarize(name, runs):
    """The median and range of each figure over the runs at each point, and the slope between the two points."""
    (small, at_small), (large, at_large) = sorted(runs.items())
    for point, figures in ((small, at_small), (large, at_large)):
        print(f"{name} at {point / MB:g} MB: received {spread([f['received'] for f in figures], ' MB', MB, 2)}, "
              f"resident {spread([f['resident'] for f in figures], ' MiB', MIB)}, "
              f"peak {spread([f['peak'] for f in figures], ' MiB', MIB)}, "
              f"{spread([f['resident'] / f['received'] for f in figures], '', 1, 2)} resident bytes per byte received")
    pairs = list(zip(at_small, at_large))
    slopes = [(b["resident"] - a["resident"]) / (b["received"] - a["received"]) for a, b in pairs]
    peaks = [(b["peak"] - a["peak"]) / (b["received"] - a["received"]) for a, b in pairs]
    print(f"{name}: slope {spread(slopes, '', 1, 2)} resident bytes per byte received from {small / MB:g} MB to "
          f"{large / MB:g} MB; peak slope {spread(peaks, '', 1, 2)}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", type=pathlib.Path, default=pathlib.Path(__file__).parents[2] / "build")
    parser.add_argument("--kinds", nargs="+", choices=KINDS, default=list(KINDS))
    parser.add_argument("--megabytes", type=float, default=40, help="MB sent before the Esc (default 40)")
    parser.add_argument("--smaller", type=float, default=10, help="MB sent before the Esc at the second point")
    parser.add_argument("--rate", type=float, default=10, help="MB a second that each server sends at most")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--shots", type=pathlib.Path, help="a folder for a picture of the screen of each run")
    parser.add_argument("--limit", type=float, default=300, help="seconds to wait for the sending or the settling")
    arguments = parser.parse_args()
    if not 0 < arguments.smaller < arguments.megabytes:
        parser.error("--smaller must be above 0 and below --megabytes")
    arguments.build = arguments.build.resolve()
    if not (arguments.build / "bin" / "vantrel").exists():
        sys.exit(f"no browser in {arguments.build}/bin")
    if arguments.shots:
        arguments.shots = arguments.shots.resolve()
        arguments.shots.mkdir(parents=True, exist_ok=True)

    display, helpers = start_display()
    try:
        try:
            private_network()
        except (OSError, subprocess.CalledProcessError) as error:
            raise Failure(f"the servers need a network of their own: {error}") from None
        screen = Screen(display)
        servers = {}
        for kind in arguments.kinds:
            name, start, entry = KINDS[kind]
            endless = Endless(entry, arguments.rate * MB)
            servers[kind] = (name, endless, start(endless))
        points = [int(arguments.smaller * MB), int(arguments.megabytes * MB)]
        results = {kind: {point: [] for point in points} for kind in arguments.kinds}
        with tempfile.TemporaryDirectory() as scratch:
            folder = pathlib.Path(scratch) / "run"
            folder.mkdir()
            # The address that an anonymous FTP login gives as its password: without one the browser asks.
            (folder / "vantrel.ini").write_text("[network]\nEmail=bench@localhost\nNews=127.0.0.1\n")
            (folder / "small.html").write_text("<title>Small</title><p>A small page.\n")
            # The first start lays out the drive.
            Run(arguments, folder, display, screen, None, (folder / "small.html").as_uri(), "start", 0).start_only()
            for number in range(arguments.runs):
                for kind in arguments.kinds:
                    name, endless, address = servers[kind]
                    for point in points:
                        figures = Run(arguments, folder, display, screen, endless, address, name, point).measure()
                        results[kind][point].append(figures)
                        print(f"{name} at {point / MB:g} MB, run {number + 1}: {describe(figures)}", flush=True)
                        for box in figures["boxes"]:
                            print(f"    box: {box}", flush=True)
        print()
        for kind in arguments.kinds:
            summarize(servers[kind][0], results[kind])
    except Failure as failure:
        sys.exit(str(failure))
    finally:
        for process in helpers:
            process.terminate()
            process.wait()


if __name__ == "__main__":
    main()
