#!/usr/bin/env python3
"""Times the browser on pages of one long word, under Xvfb with openbox, from a server of its own on loopback.

    bench/browser/long_word.py [build folder] [--sizes KB...] [--slow KB] [--limit SECONDS]

For each size (default 125, 250, 500, 1000, 2000 and 4000 KB) it reports the time from launch until the word shows,
which is when its one line has been laid out. Then, while a 4 MB word arrives slowly (at 0.5 MB/s), it presses Esc
2 s after launch and reports how soon the server sees the connection closed and the word so far shows; in a second
run it presses F3 0.2 s after that Esc and reports how soon the browser has exited, against F3 on a small page; and
it does the same with the whole word sent at once, Esc 1 s after launch."""
import argparse
import http.server
import os
import pathlib
import socket
import subprocess
import tempfile
import threading
import time

from screen import Screen, shows_text, start_display

WORD_ROW = (90, 108, 700, 16)  # left, top, width, height of the screen area where the page's first line shows


class Pages(http.server.BaseHTTPRequestHandler):
    """/word/KB: a page of one word of KB kilobytes; /slow/KB: the same at 0.5 MB/s; anything else: a small page."""
    closed = {}  # path -> monotonic time at which sending failed

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if len(parts) == 2 and parts[0] in ("word", "slow"):
            body = b"<title>A word</title><p>" + b"w" * (int(parts[1]) * 1000) + b"\n"
        else:
            body = b"<title>Small</title><p>A small page.\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        piece, pause = (25_000, 0.05) if parts[0] == "slow" else (len(body), 0)
        try:
            for at in range(0, len(body), piece):
                self.wfile.write(body[at:at + piece])
                self.wfile.flush()
                time.sleep(pause)
        except OSError:
            Pages.closed[self.path] = time.monotonic()

    def log_message(self, *_):
        pass


class Browser:
    def __init__(self, build, folder, address):
        self.display, self.helpers = start_display()
        self.screen = Screen(self.display)
        self.environment = {**os.environ, "DISPLAY": self.display, "PELORIN_ROOT": str(folder / "c"),
                            "ETC": "C:\\TCPIP\\ETC", "TMP": "C:\\TMP"}
        self.began = time.monotonic()
        self.process = subprocess.Popen([build / "bin" / "vantrel", "-q", "-i", folder / "vantrel.ini", address],
                                        env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for_word(self, limit):
        """Seconds from launch until the page's first line shows text, or None."""
        while time.monotonic() - self.began < limit:
            if shows_text(self.screen, *WORD_ROW):
                return time.monotonic() - self.began
            time.sleep(0.005)
        return None

    def window_shown(self, limit=20):
        """Waits for the frame, which openbox gives the keyboard focus."""
        while time.monotonic() - self.began < limit:
            if subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                               "Vantrel"], capture_output=True, text=True, env=self.environment).stdout.split():
                return True
            time.sleep(0.02)
        return False

    def key(self, name):
        """The time just before the key is sent."""
        pressed = time.monotonic()
        subprocess.run(["xdotool", "key", name], env=self.environment, check=True)
        return pressed

    def exited_within(self, limit):
        try:
            self.process.wait(limit)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for process in self.helpers:
            process.terminate()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", type=pathlib.Path, default=pathlib.Path(__file__).parents[2] / "build")
    parser.add_argument("--sizes", nargs="+", type=int, default=[125, 250, 500, 1000, 2000, 4000])
    parser.add_argument("--slow", type=int, default=4000, help="kilobytes of the word that arrives slowly")
    parser.add_argument("--limit", type=float, default=120, help="seconds to wait for any one page or exit")
    arguments = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pages)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        (folder / "vantrel.ini").write_text("")
        warm = Browser(arguments.build, folder, f"{base}/small")  # lays out the drive
        warm.window_shown()
        warm.close()

        for kilobytes in arguments.sizes:
            browser = Browser(arguments.build, folder, f"{base}/word/{kilobytes}")
            shown = browser.wait_for_word(arguments.limit)
            browser.close()
            print(f"word of {kilobytes} KB: " + (f"shown {shown:.3f} s after launch" if shown is not None else
                                                  f"not shown within {arguments.limit:.0f} s"), flush=True)

        seconds = lambda value: f"{value:.3f} s" if value is not None else f"not within {arguments.limit:.0f} s"

        def exit_after(path, escape_at):
            """Seconds from F3 to the end of the browser, the F3 0.2 s after an Esc at `escape_at` s from launch."""
            browser = Browser(arguments.build, folder, base + path)
            browser.window_shown()
            time.sleep(max(0.0, escape_at - (time.monotonic() - browser.began)))
            browser.key("Escape")
            time.sleep(0.2)
            pressed = browser.key("F3")
            exited = time.monotonic() - pressed if browser.exited_within(arguments.limit) else None
            browser.close()
            return exited

        small_exit = exit_after("/small", 1)

        path = f"/slow/{arguments.slow}"
        browser = Browser(arguments.build, folder, base + path)
        browser.window_shown()
        time.sleep(max(0.0, 2 - (time.monotonic() - browser.began)))
        pressed = browser.key("Escape")
        shown = browser.wait_for_word(arguments.limit + 2)
        shown = shown - (pressed - browser.began) if shown is not None else None
        while path not in Pages.closed and time.monotonic() - pressed < arguments.limit:
            time.sleep(0.005)
        halted = Pages.closed.pop(path) - pressed if path in Pages.closed else None
        browser.close()
        print(f"word of {arguments.slow} KB at 0.5 MB/s, Esc 2 s after launch: connection closed in {seconds(halted)}, "
              f"word so far shown in {seconds(shown)}; F3 0.2 s after Esc: exited in "
              f"{seconds(exit_after(path, 2))} (on a small page: {seconds(small_exit)})", flush=True)
        print(f"word of {arguments.slow} KB at full speed, Esc 1 s after launch, F3 0.2 s after Esc: exited in "
              f"{seconds(exit_after(f'/word/{arguments.slow}', 1))}")
    server.shutdown()


main()
