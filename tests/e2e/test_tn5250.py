"""A whole tn5250 session under Xvfb against the example host: sign on, read the screen that follows, sign off."""
import os
import pathlib
import select
import shutil
import subprocess
import time

import pytest

SOURCE = pathlib.Path(__file__).parents[2]
BUILD = pathlib.Path(os.environ.get("SUITE_BUILD", SOURCE / "build"))
LIGHT_GREEN = bytes.fromhex("55FF55")
# The sign-on answer: cursor on the password field, Enter, the user field upper-cased, the password as typed.
SIGN_ON_ANSWER = "00 1B 12 A0 00 00 04 00 00 03 07 38 F1 11 06 35 C1 D3 C9 C3 C5 11 07 35 97 A6 F1 FF EF"


def wait_for(condition, what, limit=20):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError(f"gave up waiting for {what}")


@pytest.fixture
def display():
    for tool in ("Xvfb", "openbox", "xdotool", "import"):
        if not shutil.which(tool):
            pytest.skip(f"{tool} is not installed")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 16).decode().strip()
    os.close(read)
    environment = {**os.environ, "DISPLAY": f":{number}"}
    manager = subprocess.Popen(["openbox"], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    yield environment
    for process in (manager, server):
        process.terminate()
        process.wait()


class Host:
    """The example host, on a port of its own; it prints each record that it receives."""

    def __init__(self):
        self.process = subprocess.Popen(["python3", "-u", str(SOURCE / "examples" / "host5250.py"), "0"],
                                        stdout=subprocess.PIPE, text=True)
        self.port = int(self.line().split()[-1])

    def line(self, limit=20):
        ready, _, _ = select.select([self.process.stdout], [], [], limit)
        assert ready, "the host said nothing"
        return self.process.stdout.readline().strip()


def has_pels(environment, window, colour):
    picture = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=environment,
                             capture_output=True).stdout
    at = picture.find(colour)
    while at >= 0 and at % 3:
        at = picture.find(colour, at + 1)
    return at >= 0


def test_a_session_signs_on_and_off(display, tmp_path):
    host = Host()
    environment = {**display, "PELORIN_ROOT": str(tmp_path / "c")}
    terminal = subprocess.Popen([str(BUILD / "bin" / "tn5250"), "127.0.0.1", "-p", str(host.port), "-d"],
                                env=environment, cwd=tmp_path)
    try:
        def xdotool(*arguments):
            return subprocess.run(["xdotool", *arguments], env=environment, capture_output=True, text=True).stdout

        window = wait_for(lambda: xdotool("search", "--name", "^127.0.0.1$").split(), "the window")[0]
        wait_for(lambda: has_pels(environment, window, LIGHT_GREEN), "the sign-on screen")
        xdotool("windowactivate", "--sync", window)
        xdotool("type", "--delay", "30", "alice")
        xdotool("key", "Tab")
        xdotool("type", "--delay", "30", "pw1")
        xdotool("key", "Control_R")
        assert host.line() == SIGN_ON_ANSWER

        xdotool("key", "F3")
        assert host.line().split()[12] == "33"  # the F3 key
        assert terminal.wait(20) == 0
    finally:
        if terminal.poll() is None:
            terminal.kill()
        host.process.kill()

    assert "SIZEINFO" in (tmp_path / "c" / "user.ini").read_text()
    log = tmp_path / "tn5250.log"
    assert log.stat().st_mode & 0o777 == 0o600
    trace = log.read_text()
    assert "ALICE" in trace and "**" in trace and "pw1" not in trace
