"""A whole tn5250 session under Xvfb against the example host: sign on, read the screen that follows, sign off."""
import pathlib
import select
import signal
import socket
import struct
import subprocess
import threading
import time

import pytest

from conftest import built, wait_until

EXAMPLE_HOST = pathlib.Path(__file__).parents[2] / "examples" / "host5250.py"
LIGHT_GREEN = bytes.fromhex("55FF55")
# The sign-on answer: cursor on the password field, Enter, the user field upper-cased, the password as typed.
SIGN_ON_ANSWER = "00 1B 12 A0 00 00 04 00 00 03 07 38 F1 11 06 35 C1 D3 C9 C3 C5 11 07 35 97 A6 F1 FF EF"
AID = 12  # the byte of a record that names the key


class Host:
    """The example host on a free port; it prints each record that it receives."""

    def __init__(self, processes):
        self.process = processes.start(["python3", "-u", EXAMPLE_HOST, "0"], stdout=subprocess.PIPE, text=True)
        self.port = int(self.line().split()[-1])

    def line(self, timeout=20):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        assert ready, "the host said nothing"
        return self.process.stdout.readline().strip()


def shows(display, window, colour):
    picture = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=display.environment,
                             capture_output=True).stdout
    at = picture.find(colour)
    while at >= 0 and at % 3:
        at = picture.find(colour, at + 1)
    return at >= 0


def start_session(display, processes, tmp_path, *options, scale=1):
    """The example host and a terminal that shows its sign-on screen; the window has the focus."""
    host = Host(processes)
    environment = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c"), "QT_SCALE_FACTOR": str(scale)}
    terminal = processes.start([built("tn5250"), "127.0.0.1", "-p", host.port, *options], env=environment,
                               cwd=tmp_path, log="tn5250.out")
    window = display.window("^127.0.0.1$")
    wait_until(lambda: shows(display, window, LIGHT_GREEN), "the sign-on screen", timeout=20)
    display.xdotool("windowactivate", "--sync", window)
    return host, terminal


def test_a_session_signs_on_and_off(display, processes, tmp_path):
    host, terminal = start_session(display, processes, tmp_path, "-d")
    display.xdotool("type", "--delay", 30, "alice")
    display.xdotool("key", "Tab")
    display.xdotool("type", "--delay", 30, "pw1")
    display.xdotool("key", "Control_R")
    assert host.line() == SIGN_ON_ANSWER

    display.xdotool("key", "F3")
    assert host.line().split()[AID] == "33"
    assert terminal.wait(20) == 0

    assert "SIZEINFO" in (tmp_path / "c" / "user.ini").read_text()
    log = tmp_path / "tn5250.log"
    assert log.stat().st_mode & 0o777 == 0o600
    trace = log.read_text()
    assert "ALICE" in trace and "**" in trace and "pw1" not in trace


def test_text_assist_sends_the_edited_lines(display, processes, tmp_path):
    host, terminal = start_session(display, processes, tmp_path)
    display.xdotool("key", "F5")
    assert host.line().split()[AID] == "35"
    display.xdotool("type", "--delay", 30, "Hi")
    display.xdotool("key", "Control_R")
    # Enter at row 3, column 4; the Read Text Screen field with the home position; line 3, modified, from its first
    # column: a blank, "Hi" and the host's text; then the pending data, which says that insert mode is on.
    assert host.line() == (
        "00 49 12 A0 00 00 04 00 00 03 03 04 F1 00 2A D9 32 00 D0 00 00 00 03 00 02 "
        "00 1E 18 02 00 03 00 00 00 00 01 00 00 00 01 40 C8 89 C4 85 81 99 40 99 85 81 84 85 99 6B "
        "00 10 D9 38 00 80 00 00 00 00 00 00 00 00 00 00 00 00 FF EF")
    display.xdotool("key", "F3")
    host.line()
    assert terminal.wait(20) == 0


def test_at_scale_two_the_cells_let_the_whole_screen_fit(display, processes, tmp_path):
    """The screen is 640 pels wide then: 80 columns of the usual 9 x 18 cells would not fit, but of 8 x 16 they do."""
    host, terminal = start_session(display, processes, tmp_path, scale=2)
    display.xdotool("key", "F3")
    assert host.line().split()[AID] == "33"
    assert terminal.wait(20) == 0
    assert "FONTINFO=08001000" in (tmp_path / "c" / "user.ini").read_text()


class ResettingHost:
    """Asks for one option, and once the answer has come and `go_on` is set, for two more, and resets the connection at
    once: the emulator's answers then fail, again and again, while the connection is still being made. The emulator is
    held still meanwhile, so that the reset has come before it answers, however soon it would."""

    def __init__(self):
        self.go_on = threading.Event()
        self.terminal = None
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        with self.listener:
            client, _ = self.listener.accept()
            client.sendall(bytes.fromhex("FFFD18"))  # DO terminal type
            client.recv(3)
            self.go_on.wait(60)
            self.terminal.send_signal(signal.SIGSTOP)
            try:
                client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                client.sendall(bytes.fromhex("FFFD19 FFFD00"))  # DO end of record, DO binary
                client.close()
                time.sleep(0.1)
            finally:
                self.terminal.send_signal(signal.SIGCONT)


WAITING = "^TN5250: Message$"
PATIENCE = 8  # seconds without a connection before the wait box comes


def visible(display, title):
    return display.xdotool("search", "--onlyvisible", "--name", title).returncode == 0


@pytest.mark.parametrize("wait_box_first", [False, True])
def test_the_wait_box_leaves_the_transmission_error_to_be_answered(display, processes, tmp_path, wait_box_first):
    host = ResettingHost()
    if not wait_box_first:
        host.go_on.set()
    environment = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c")}
    started = time.monotonic()
    terminal = host.terminal = processes.start([built("tn5250"), "127.0.0.1", "-p", host.port], env=environment,
                                               cwd=tmp_path, log="tn5250.out")
    if wait_box_first:
        display.window(WAITING)
        host.go_on.set()
    error = display.window("^TN5250 Transmission Error!$", timeout=PATIENCE + 10)
    if wait_box_first:
        wait_until(lambda: not visible(display, WAITING), "the wait box to close")
    else:
        # The wait box would be due by now, and would come over the error box.
        due = started + PATIENCE + 2
        wait_until(lambda: visible(display, WAITING) or time.monotonic() > due, "the wait box's time",
                   timeout=PATIENCE + 5)
        assert not visible(display, WAITING)
    display.screenshot(tmp_path / "transmission-error.png")
    display.xdotool("windowactivate", "--sync", error)
    display.xdotool("key", "--clearmodifiers", "alt+e")  # Exit TN5250
    assert terminal.wait(20) == 0
