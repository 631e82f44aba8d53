"""The dialer over a pseudo-terminal, against the scripted modem and gateway of examples/dialer, which hands the line
to slirp after the login. The dialer runs in a network namespace of its own and under a display of its own."""
import os
import pathlib
import re
import signal
import subprocess

import pytest
from conftest import built, cannot_run, peer_program, wait_until

SOURCE = pathlib.Path(__file__).parents[2]
PEER = SOURCE / "examples" / "dialer" / "modem_gateway.py"
PASSWORD = "zq7pw9xk"
PAYLOAD = bytes(range(256)) * 64 + b"\xc0\xdb" * 4000
MAIN_WINDOW = "^Corvane Internet Dialer$"
# The rows of the line of counters, counted up from the bottom of the main window.
COUNTER_LINE = (26, 43)
SETTINGS = """[Phone]
Primary=555-0100
Prefix=9,
DialAtStart=1
[Modem]
Init1=AT&F
SpeakerOff=1
Speed=9600
Port=1
[LastUser]
Account=acct
UserId=user
"""


class Call:
    def __init__(self, tmp_path, display, processes, gateway=(), arguments=("ACCT", "User", PASSWORD.upper()),
                 settings=SETTINGS, files=None, answers_pings=True):
        self.display, self.processes = display, processes
        self.answers_pings = answers_pings
        self.root = tmp_path / "c"
        self.etc = self.root / "TCPIP" / "ETC"
        self.etc.mkdir(parents=True)
        (self.etc / "zorvat.ini").write_text(settings)
        for name, content in (files or {}).items():
            (self.etc / name).write_bytes(content)
        slirp = pathlib.Path(peer_program("slirp-fullbolt")).parent
        # The gateway's account of the dialogue stays in the test's folder, for a dial that never connects.
        with open(tmp_path / "gateway.out", "w") as gateway_log:
            self.peer = processes.start(
                ["python3", PEER, *gateway], env=os.environ | {"PATH": f"{slirp}:{os.environ['PATH']}"},
                stdout=subprocess.PIPE, stderr=gateway_log, text=True,
            )
        self.env = display.environment | {
            "PELORIN_ROOT": str(self.root),
            "ETC": "C:\\TCPIP\\ETC",
            "TMP": "C:\\TMP",
            "PELORIN_COM1": self.peer.stdout.readline().strip(),
        }
        self.dialer = self.start(*arguments)

    def start(self, *arguments):
        """A dialer in the network namespace of the first one, or in a new one."""
        dialer = f"{built('dialer')} {' '.join(arguments)}"
        if not self.answers_pings:
            # Without the right to raw sockets, and with datagram ones switched off in a new namespace, no echo goes out.
            dialer = f"setpriv --inh-caps=-net_raw --bounding-set=-net_raw {dialer}"
        if hasattr(self, "dialer"):
            command = ["nsenter", "-t", str(self.dialer.pid), "-n", "sh", "-c", f"exec {dialer}"]
        else:
            command = ["unshare", "--net", "sh", "-c", f"ip link set lo up && exec {dialer}"]
        return self.processes.start(command, env=self.env, log="dialer.out")

    def inside(self, *command, **options):
        return subprocess.run(["nsenter", "-t", str(self.dialer.pid), "-n", *command], **options)

    def has_interface(self):
        return self.inside("ip", "link", "show", "sl0", capture_output=True).returncode == 0

    def log(self):
        path = self.root / "TCPIP" / "ETC" / "connect.log"
        return path.read_bytes().decode("cp850") if path.exists() else ""

    def windows(self):
        self.display.wake_window_manager()
        return self.display.xdotool("search", "--onlyvisible", "--name", MAIN_WINDOW).stdout.split()

    def counters(self):
        """The pels of the line of counters, the second from the bottom of the main window."""
        info = subprocess.run(["xwininfo", "-id", self.windows()[0]], env=self.display.environment,
                              capture_output=True, text=True, check=True).stdout
        x, y, width, height = (int(re.search(rf"{name}:\s+(-?\d+)", info)[1])
                               for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        return subprocess.run(["import", "-display", self.display.name, "-window", "root", "-crop",
                               f"{width}x{COUNTER_LINE[1] - COUNTER_LINE[0]}+{x}+{y + height - COUNTER_LINE[1]}",
                               "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout

    def connected(self):
        wait_until(lambda: "assigned" in self.log() and self.has_interface(), "the connection", timeout=60)

    def hung_up(self):
        wait_until(lambda: "Disconnected after" in self.log() and not self.has_interface(), "the hang-up", timeout=60)

    def hang_up_line(self):
        """The provider's end goes away, slirp and all."""
        os.killpg(self.peer.pid, signal.SIGKILL)
        self.peer.wait()


@pytest.fixture
def call(tmp_path, display, processes):
    # The kernel's SLIP line discipline asks for root outside any namespace, so a user namespace does not do here.
    if os.geteuid() != 0:
        cannot_run("the SLIP interface needs root")
    if not PEER.exists():
        cannot_run("the scripted gateway is missing")
    return lambda **options: Call(tmp_path, display, processes, **options)


def test_a_dial_brings_up_a_link_that_carries_ip_and_hangs_up_clean(call, nginx):
    call = call()
    web = nginx()
    (web.root / "bytes.bin").write_bytes(PAYLOAD)
    call.connected()
    assert "acct user  dialed 9,5550100  9600" in call.log()
    assert "GW1 10.0.2.2  assigned 10.0.2.15" in call.log()
    assert PASSWORD not in pathlib.Path(f"/proc/{call.dialer.pid}/cmdline").read_text(errors="replace").lower()

    url = f"http://10.0.2.2:{web.port}/bytes.bin"
    fetch = f"import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen('{url}', timeout=30).read())"
    idle = call.counters()
    fetched = call.inside("python3", "-c", fetch, capture_output=True, timeout=60)
    assert fetched.stdout == PAYLOAD, fetched.stderr[-500:]

    # Once the counters show traffic, the hang-up asks first.
    wait_until(lambda: call.counters() != idle, "the counters to show the traffic")
    call.display.xdotool("windowactivate", "--sync", call.windows()[0])
    call.display.xdotool("key", "h")
    wait_until(lambda: len(call.windows()) >= 2, "the question")
    call.display.xdotool("key", "Return")
    call.hung_up()
    for path in call.root.rglob("*"):
        if path.is_file():
            assert PASSWORD.encode() not in path.read_bytes().lower(), path


def test_a_lost_line_asks_whether_to_dial_again_and_hangs_up(call):
    call = call()
    call.connected()
    call.hang_up_line()
    wait_until(lambda: len(call.windows()) >= 2, "the question")
    call.display.xdotool("key", "Escape")
    call.hung_up()
    wait_until(lambda: len(call.windows()) == 1, "the question to close")


def test_an_ended_slip_driver_hangs_up_and_says_so(call):
    call = call()
    call.connected()
    driver = subprocess.run(["pgrep", "-P", str(call.dialer.pid), "slip"], capture_output=True, text=True)
    assert driver.stdout.split(), "no SLIP driver"
    os.kill(int(driver.stdout.split()[0]), signal.SIGKILL)
    call.hung_up()
    wait_until(lambda: len(call.windows()) >= 2, "the box")


def test_a_terminated_dialer_hangs_up_before_it_ends(call):
    call = call()
    call.connected()
    call.dialer.send_signal(signal.SIGTERM)
    call.hung_up()
    assert call.dialer.wait(timeout=30) == -signal.SIGTERM


def test_a_second_dialer_makes_the_first_dial_and_ends(call):
    call = call(settings=SETTINGS.replace("DialAtStart=1", "DialAtStart=0"))
    call.display.window(MAIN_WINDOW)
    (call.etc / "zorvat.ini").write_text(SETTINGS)
    second = call.start("ACCT", "User")
    assert second.wait(timeout=30) == 0
    wait_until(lambda: "dialed 9,5550100" in call.log(), "the first dialer to dial", timeout=60)
    assert len(call.windows()) == 1


def test_registration_relays_the_record_and_ends_without_slip(call):
    record = bytearray(3278)
    record[269:277] = b"SIGNUP-1"
    settings = "[Phone]\nPrefix=9,\n[Modem]\nInit1=AT&F\nSpeakerOff=1\nPort=1\n"
    call = call(gateway=("--register",), arguments=("register", "5550199"), settings=settings,
                files={"REGISTER.REQ": bytes(record)})
    assert call.dialer.wait(timeout=60) == 0
    assert (call.etc / "REGISTER.RSP").read_bytes()[6:16] == b"registered"
    assert "Registering, dialed 9,5550199" in call.log()


def test_a_dial_without_a_number_asks_for_one_opens_the_settings_and_can_dial_again(call):
    call = call(settings=SETTINGS.replace("Primary=555-0100\n", ""))
    for attempt in range(2):
        wait_until(lambda: len(call.windows()) >= 2, "the box")
        call.display.xdotool("key", "Return")
        settings = call.display.window("Settings$")
        call.display.xdotool("windowactivate", "--sync", settings)
        call.display.xdotool("key", "Escape")
        wait_until(lambda: not call.display.xdotool("search", "--onlyvisible", "--name", "Settings$").stdout, "closing")
        call.display.xdotool("windowactivate", "--sync", call.windows()[0])
        call.display.xdotool("key", "d")


PING_BOX = "The dial gateway could not be pinged."
QUESTION = "Do you want to disconnect from the Internet?"


@pytest.mark.parametrize("way", ["hang up key", "signal", "lost line"])
def test_a_hang_up_with_a_box_of_the_configuration_thread_open_ends_the_link(call, display, tmp_path, way):
    """No ping reaches the gateway, so the configuration-server thread's box is up at the hang-up."""
    boxes = tmp_path / "boxes.log"
    display.environment["PELORIN_BOX_LOG"] = str(boxes)
    shown = lambda text: boxes.exists() and text in boxes.read_text(encoding="cp850")
    call = call(answers_pings=False)
    main = call.display.window(MAIN_WINDOW)  # alone with this title until the box comes
    call.connected()
    wait_until(lambda: shown(PING_BOX), "the ping box", timeout=60)
    if way == "hang up key":
        call.display.xdotool("windowactivate", "--sync", main)
        call.display.xdotool("key", "h")
        wait_until(lambda: "Disconnected after" in call.log() or shown(QUESTION), "the hang-up or its question")
        if shown(QUESTION):
            call.display.xdotool("key", "Return")
    elif way == "signal":
        call.dialer.send_signal(signal.SIGTERM)
    else:
        call.hang_up_line()
        wait_until(lambda: shown("The phone connection to the Internet has been broken."), "the question")
        call.display.xdotool("key", "Escape")
    call.hung_up()
    if way == "signal":
        assert call.dialer.wait(timeout=30) == -signal.SIGTERM
