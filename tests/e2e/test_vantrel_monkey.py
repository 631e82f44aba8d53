"""The browser under a stream of random user actions, against a server that stalls, resets and sends garbage.

The actions come from a seeded generator, so a failing run is repeated by its seed. Between actions the test checks
that the program lives and, every few actions, that it answers: a halt brings it back to idle, where the WebMap can be
shown and the halt button stands still, and it holds no more files open than after its first page. After the exit the
program's TMP is empty.

VANTREL_MONKEY_ACTIONS sets the number of actions (150 by default; 1000 for the long run), VANTREL_MONKEY_SEED the
seed. Under the sanitizer builds run it with SUITE_BUILD pointing at build-asan or build-tsan."""
import contextlib
import os
import pathlib
import random
import re
import shutil
import subprocess
import time

import pytest

from conftest import act_until, wait_until
from nasty_server import NastyServer
from test_vantrel import titled, vantrel  # noqa: F401  (vantrel is a fixture)
from test_vantrel_tools import gone, halt_button

ACTIONS = int(os.environ.get("VANTREL_MONKEY_ACTIONS", "150"))
SEED = int(os.environ.get("VANTREL_MONKEY_SEED", "16"))
CHECK_EVERY = 25
# Files that a load in flight may hold beyond those of the idle program: its sockets, cache and picture files.
FD_SLACK = 8
# The most that a user waits between two actions. The pause is drawn at random like the actions, and is part of what
# the test varies: actions that come while the program is still busy with the one before.
SETTLE = 0.15
THREAD_CHECKED = "tsan" in os.environ.get("SUITE_BUILD", "")
# The thread checker leaves the accesses that Qt's libraries make unchecked: see the file.
SUPPRESSIONS = pathlib.Path(__file__).parents[1] / "support/thread_checker.supp"
THREAD_CHECKER_OPTIONS = f"exitcode=0 suppressions={SUPPRESSIONS}"
# Under the thread checker the program runs several times slower.
PATIENCE = 3 if THREAD_CHECKED else 1
# Qt's libraries are not built for the thread checker, which therefore sees no order between their threads.
UNCHECKED = re.compile(r"\((libtsan|libQt6\w*|libxcb[\w-]*|libX\w*|libdbus-1|lib(glib|gobject|gio)-2\.0|libfontconfig|"
                       r"libfreetype|libGL\w*|libEGL|libc|libstdc\+\+)\.so[.\d]*\+")
ACCESS = re.compile(r"^\s*(Previous )?(atomic )?(write|read) of size", re.M | re.I)


def races_in_our_code(log):
    """The thread checker's reports in which an access happens in our code: the first frame of its stack below the
    checker itself is not in one of the libraries above."""
    found = []
    for report in log.split("WARNING: ThreadSanitizer:")[1:]:
        for access in (stack for stack in report.split("\n\n") if ACCESS.search(stack)):
            frames = [line for line in access.splitlines() if re.match(r"\s+#\d+ ", line) and "(libtsan" not in line]
            if frames and not UNCHECKED.search(frames[0]):
                found.append(report[:3000])
                break
    return found


class Monkey:
    def __init__(self, vantrel, server, draw, pdf):
        self.vantrel, self.server, self.draw, self.pdf = vantrel, server, draw, pdf
        self.display = vantrel.display
        self.main = vantrel.window
        self.pid = vantrel.process.pid
        self.log = []
        self.boxes = {}

    # What the program shows.

    def windows(self):
        found = self.display.xdotool("search", "--onlyvisible", "--pid", self.pid).stdout.split()
        return [window for window in found if window != self.main]

    def named(self, window):
        return self.display.title(window)

    def wait_for_window(self, title, timeout=4):
        timeout *= PATIENCE
        try:
            return wait_until(lambda: next((w for w in self.windows() if self.named(w) == title), None),
                              f"the window {title}", timeout)
        except TimeoutError:
            return None

    def dismiss(self, patience=10):
        """Closes every box and dialog: Esc first, then Enter for the boxes that have only an OK. A window that stays
        for longer than `patience` seconds shows a program that no longer answers, and the threads' stacks are kept.
        The windows are taken from the top of the stack down, as a user would: one that a box above it blocks passes
        its activation on to its owner, and xdotool then waits for it in vain for seconds."""
        deadline = time.monotonic() + patience * PATIENCE
        attempt = 0
        while windows := self.windows():
            if time.monotonic() > deadline:
                self.keep_stacks()
                raise AssertionError(f"windows that do not close: {[self.named(w) for w in windows]} "
                                     f"after {self.log[-8:]}")
            for window in reversed(windows):
                name = self.named(window)
                self.boxes[name] = self.boxes.get(name, 0) + 1
                self.display.xdotool("windowactivate", "--sync", window)
                self.display.xdotool("key", "Escape" if attempt % 2 == 0 else "Return")
            attempt += 1
            with contextlib.suppress(TimeoutError):
                wait_until(lambda: not set(windows) & set(self.windows()), "the windows to close", 0.2 * PATIENCE)

    def keep_stacks(self):
        """The threads' stacks, taken twice some seconds apart with the processor time that each thread has used, which
        tells a thread that waits from one that works on too slowly."""
        self.display.screenshot(self.vantrel.folder / "stuck.png")
        if not shutil.which("gdb"):
            return
        with open(self.vantrel.folder / "stacks.txt", "w") as stacks:
            for look in range(2):
                # The time between the two looks is what the processor times are compared over.
                time.sleep(5 * look)
                stacks.write(f"---- look {look + 1}, processor seconds: {self.thread_times()}\n")
                stacks.flush()
                subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-ex", "thread apply all bt 20"], stdout=stacks,
                               stderr=subprocess.STDOUT, timeout=120)

    def thread_times(self):
        times = {}
        for task in os.scandir(f"/proc/{self.pid}/task"):
            with open(f"{task.path}/stat") as stat:
                # The name stands in brackets and may hold spaces; user and system time are the 12th and 13th fields after it.
                name, _, rest = stat.read().partition("(")[2].rpartition(")")
                fields = rest.split()
                times[f"{task.name} {name}"] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        return times

    def alive(self):
        code = self.vantrel.process.poll()
        assert code is None, f"the browser ended with {code} after {self.log[-5:]}"

    def keys(self, *names):
        self.display.xdotool("windowactivate", "--sync", self.main)
        for name in names:
            self.display.xdotool("key", name)

    # The actions.

    def address(self):
        return self.server.url(f"/p/{self.draw.randrange(1000)}.html")

    def load(self):
        self.keys("ctrl+d")
        dialog = self.wait_for_window("Open Document (URL)")
        if dialog:
            self.display.xdotool("windowactivate", "--sync", dialog)
            self.display.xdotool("key", "ctrl+a")
            self.display.xdotool("type", self.address())
            self.display.xdotool("key", "Return")

    def halt(self):
        if self.draw.random() < 0.5:
            self.keys("Escape")
        else:
            self.vantrel.window = self.main
            self.vantrel.click(halt_button(self.vantrel)[1])

    def back(self):
        self.keys(self.draw.choice(["ctrl+b", "ctrl+b", "ctrl+f"]))

    def reload(self):
        self.keys("F5")

    def resize(self):
        width, height = self.draw.randrange(200, 1200), self.draw.randrange(150, 950)
        self.display.xdotool("windowsize", self.main, width, height)

    def font(self):
        self.keys("alt+c", "f")
        dialog = self.wait_for_window("Configure Fonts")
        if dialog:
            self.display.xdotool("windowactivate", "--sync", dialog)
            for _ in range(self.draw.randrange(2)):
                self.display.xdotool("key", "Tab")
            self.display.xdotool("key", *["Down"] * self.draw.randrange(1, 4))
            self.display.xdotool("key", "alt+o")

    def submit(self):
        # The form stands first on a good page: its field, then its button.
        self.keys("Tab")
        self.display.xdotool("type", self.draw.choice(["a", "b c", "&=%", "x" * 300]))
        self.keys("Tab", "space")

    def print(self):
        self.keys("F7")
        dialog = self.wait_for_window("Print")
        if dialog:
            self.display.xdotool("windowactivate", "--sync", dialog)
            self.display.xdotool("key", "alt+o")

    def click(self):
        geometry = dict(line.split("=") for line in self.display.xdotool(
            "getwindowgeometry", "--shell", self.main).stdout.split())
        x = int(geometry["X"]) + self.draw.randrange(10, max(11, int(geometry["WIDTH"]) // 2))
        y = int(geometry["Y"]) + self.draw.randrange(60, max(61, int(geometry["HEIGHT"]) - 20))
        self.display.xdotool("mousemove", x, y)
        self.display.xdotool("click", "1")

    ACTIONS = {"load": 4, "halt": 3, "back": 2, "reload": 2, "resize": 1, "font": 1, "submit": 2, "print": 1,
               "click": 4}

    def step(self, number):
        name = self.draw.choices(list(self.ACTIONS), weights=list(self.ACTIONS.values()))[0]
        self.log.append(f"{number}:{name}")
        getattr(self, name)()
        time.sleep(self.draw.uniform(0, SETTLE))  # the user's pause: see SETTLE
        self.alive()
        self.dismiss()

    # Idle.

    def idle(self):
        """Halts what runs and waits until the program answers with the WebMap, and its halt button stands still."""

        def halt_and_ask_for_the_map():
            self.alive()
            self.dismiss()
            self.keys("Escape")
            self.dismiss()
            self.keys("ctrl+w")

        try:
            act_until(halt_and_ask_for_the_map, lambda: self.display.title(self.main) == titled("Web Map"),
                      f"the WebMap, idle, after {self.log[-8:]}", timeout=30 * PATIENCE, patience=0.5 * PATIENCE)
        except TimeoutError:
            self.keep_stacks()
            raise
        # The WebMap is a load of its own, short but not always over by the time its title shows.
        self.vantrel.window = self.main

        def still():
            # Standing still is seen over time: three looks at the button, 0.15 s apart, find the same picture.
            return len({halt_button(self.vantrel)[0] for _ in range(3) if not time.sleep(0.15)}) == 1

        wait_until(still, f"the halt button to stand still when idle after {self.log[-8:]}", timeout=5 * PATIENCE)

    def choose_the_pdf_queue(self):
        """The first Print of a run chooses the PDF queue and its file. A key sent before the frame has taken the
        focus is lost, so the key is sent again while no dialog has come."""
        for _ in range(5):
            self.keys("F7")
            if self.wait_for_window("Printer Setup", timeout=5):
                break
        for title, *steps in [("Printer Setup", ["alt+j"]), ("Job Properties - PDF file", ["alt+i"], str(self.pdf),
                                                                ["alt+o"]), ("Printer Setup", ["alt+o"]),
                              ("Print", ["alt+o"])]:
            dialog = self.wait_for_window(title, timeout=20)
            if dialog is None:
                self.display.screenshot(self.vantrel.folder / "no-dialog.png")
                raise AssertionError(f"no dialog {title}")
            for step in steps:
                self.display.focus(dialog, timeout=10 * PATIENCE)
                self.display.xdotool(*(["type", step] if isinstance(step, str) else ["key", *step]))
            gone(self.vantrel, title) if title.startswith("Job") else None
        wait_until(self.pdf.exists, "the PDF", timeout=20 * PATIENCE)

    def open_files(self):
        return len(os.listdir(f"/proc/{self.pid}/fd"))


@pytest.fixture
def nasty():
    with NastyServer(SEED) as server:
        yield server


def test_random_actions_against_a_nasty_server(nasty, vantrel, tmp_path):
    draw = random.Random(SEED)
    vantrel.settings("")
    first = tmp_path / "first.html"
    first.write_text(f'<title>Start</title><p><a href="{nasty.url("/p/1.html")}">into the nasty server</a>')
    vantrel.start(f"file://{first}", environment={"TSAN_OPTIONS": THREAD_CHECKER_OPTIONS} if THREAD_CHECKED else None)
    vantrel.wait_for_title(titled("Start"), timeout=20 * PATIENCE)
    monkey = Monkey(vantrel, nasty, draw, tmp_path / "printed.pdf")
    monkey.choose_the_pdf_queue()
    monkey.idle()
    files = monkey.open_files()
    most = files
    started = time.monotonic()
    for number in range(ACTIONS):
        monkey.step(number)
        if number % CHECK_EVERY == CHECK_EVERY - 1:
            monkey.idle()
            most = max(most, monkey.open_files())
            assert most <= files + FD_SLACK, f"open files grew from {files} to {most} after {monkey.log[-8:]}"
            print(f"{number + 1} actions, {len(nasty.paths)} requests, {monkey.open_files()} open files", flush=True)
    monkey.idle()
    ended = monkey.open_files()
    assert ended <= files + FD_SLACK, f"open files grew from {files} to {ended}"
    monkey.keys("F3")
    assert vantrel.process.wait(60) == 0
    assert os.listdir(vantrel.drive / "TMP") == []
    print(f"{ACTIONS} actions in {time.monotonic() - started:.0f} s, {len(nasty.paths)} requests, "
          f"open files {files} idle, {most} at most; windows closed: {monkey.boxes}")
    sanitizer = [line for line in (tmp_path / "vantrel.out").read_text(errors="replace").splitlines()
                 if re.search(r"ERROR: (Address|Leak)Sanitizer|runtime error:", line)]
    assert sanitizer == []
    if THREAD_CHECKED:
        log = (tmp_path / "vantrel.out").read_text(errors="replace")
        print(f"{log.count('WARNING: ThreadSanitizer:')} reports of the thread checker, all within Qt but those below")
        assert races_in_our_code(log) == []
