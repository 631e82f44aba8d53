#!/usr/bin/env python3
"""The browser's resident memory over many loads of the same pages, under Xvfb with openbox.

    bench/browser/memory_over_loads.py [build folder] [rounds] [pages]

It loads the HTML manuals that Debian ships under /usr/share/doc (the first PAGES of them by name, 57 by default) one
after another through File, Open document, ROUNDS times over (9 by default), and prints the resident size after each
round. A cache that fills levels off once every page has been seen; a leak goes on growing."""
import os
import pathlib
import subprocess
import sys
import tempfile
import time

from screen import cpu_seconds, memory_kib, start_display, wait_until

BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "build")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 9
PAGES = int(sys.argv[3]) if len(sys.argv) > 3 else 57


def main():
    pages = sorted(str(path) for path in pathlib.Path("/usr/share/doc").rglob("*.html")
                   if path.is_file() and path.stat().st_size > 2048)[:PAGES]
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        (folder / "vantrel.ini").write_text("")
        display, helpers = start_display()
        environment = {**os.environ, "DISPLAY": display, "PELORIN_ROOT": str(folder / "c"), "ETC": "C:\\TCPIP\\ETC",
                       "TMP": "C:\\TMP", "PELORIN_BOX_LOG": str(folder / "boxes.log")}
        log = folder / "debug.log"
        browser = subprocess.Popen([BUILD / "bin" / "vantrel", "-q", "-i", folder / "vantrel.ini", "-l", log],
                                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def xdotool(*arguments):
            return subprocess.run(["xdotool", *arguments], env=environment, capture_output=True, text=True).stdout

        def window(title):
            found = []
            wait_until(lambda: found.extend(xdotool("search", "--onlyvisible", "--name", title).split()) or found)
            return found[-1]

        # The box that says where the log goes.
        wait_until(lambda: (folder / "boxes.log").exists())
        xdotool("windowactivate", "--sync", window("^Vantrel$"), "key", "Return")
        frame = window("^Corvane Vantrel")

        def quiet():
            before = cpu_seconds(browser.pid)
            time.sleep(0.15)
            return cpu_seconds(browser.pid) == before

        loads = fetched = 0
        print(f"{'round':>5} {'loads':>6} {'resident MiB':>13}")
        print(f"{0:>5} {loads:>6} {memory_kib(browser.pid) / 1024:>13.1f}", flush=True)
        for round_number in range(1, ROUNDS + 1):
            for page in pages:
                xdotool("windowactivate", "--sync", frame, "key", "ctrl+d")
                dialog = window("^Open document")
                xdotool("windowactivate", "--sync", dialog, "type", "--delay", "1", f"file://{page}")
                xdotool("key", "Return")
                loads += 1
                # A page still in the cache is shown without a request.
                began = time.monotonic()
                wait_until(lambda: log.read_text(errors="replace").count(" GET ") >= fetched + 1 or
                           time.monotonic() - began > 0.5)
                fetched = log.read_text(errors="replace").count(" GET ")
                wait_until(quiet)
            print(f"{round_number:>5} {loads:>6} {memory_kib(browser.pid) / 1024:>13.1f}", flush=True)
        browser.terminate()
        browser.wait()
        for process in helpers:
            process.terminate()
            process.wait()


if __name__ == "__main__":
    main()
