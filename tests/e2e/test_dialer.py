"""The dialer over a pseudo-terminal, against the scripted modem and gateway of examples/dialer, which hands the line
to slirp after the login. The dialer runs in a network namespace of its own and under a display of its own."""
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import time

import pytest

BUILD = pathlib.Path(os.environ.get("SUITE_BUILD", pathlib.Path(__file__).parents[2] / "build"))
SOURCE = pathlib.Path(__file__).parents[2]
PEER = SOURCE / "examples" / "dialer" / "modem_gateway.py"
PASSWORD = "zq7pw9xk"
PAYLOAD = bytes(range(256)) * 64 + b"\xc0\xdb" * 4000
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


def cannot_run(reason):
    (pytest.fail if os.environ.get("CI") else pytest.skip)(reason)


def wait_for(condition, what, limit=60):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.2)
    raise AssertionError(f"no {what} within {limit} s")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@pytest.fixture
def display(tmp_path):
    for tool in ("Xvfb", "openbox", "xdotool"):
        if not shutil.which(tool):
            cannot_run(f"{tool} is missing")
    number = next(n for n in range(70, 200) if not os.path.exists(f"/tmp/.X{n}-lock"))
    name = f":{number}"
    server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1280x1024x24"], stderr=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), "display")
    manager = subprocess.Popen(["openbox"], env=os.environ | {"DISPLAY": name}, stderr=subprocess.DEVNULL)
    yield name
    for process in (manager, server):
        process.kill()
        process.wait()


@pytest.fixture
def web(tmp_path):
    nginx = shutil.which("nginx", path=f"{BUILD}/peers/usr/sbin:/usr/sbin:{os.environ['PATH']}")
    if not nginx:
        cannot_run("nginx is missing")
    (tmp_path / "www").mkdir()
    (tmp_path / "www" / "bytes.bin").write_bytes(PAYLOAD)
    port = free_port()
    (tmp_path / "nginx.conf").write_text(
        f"daemon off; user root root; pid {tmp_path}/nginx.pid; error_log {tmp_path}/error.log;\n"
        f"events {{}}\nhttp {{ access_log off; client_body_temp_path {tmp_path}; proxy_temp_path {tmp_path};\n"
        f"  server {{ listen 127.0.0.1:{port}; root {tmp_path}/www; }} }}\n"
    )
    server = subprocess.Popen([nginx, "-c", tmp_path / "nginx.conf", "-p", tmp_path], stderr=subprocess.DEVNULL)
    wait_for(lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, "web server")
    yield port
    server.kill()
    server.wait()


class Call:
    def __init__(self, tmp_path, display):
        self.root = tmp_path / "c"
        (self.root / "TCPIP" / "ETC").mkdir(parents=True)
        (self.root / "TCPIP" / "ETC" / "zorvat.ini").write_text(SETTINGS)
        peers = os.environ | {"PATH": f"{BUILD}/peers/usr/bin:{os.environ['PATH']}"}
        self.peer = subprocess.Popen(
            ["python3", PEER],
            env=peers,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            start_new_session=True,
        )
        self.tty = self.peer.stdout.readline().strip()
        self.env = os.environ | {
            "DISPLAY": display,
            "PELORIN_ROOT": str(self.root),
            "ETC": "C:\\TCPIP\\ETC",
            "TMP": "C:\\TMP",
            "PELORIN_COM1": self.tty,
        }
        script = f"ip link set lo up && exec {BUILD}/bin/dialer ACCT User {PASSWORD.upper()}"
        self.dialer = subprocess.Popen(["unshare", "--net", "sh", "-c", script], env=self.env)

    def inside(self, *command, **options):
        return subprocess.run(["nsenter", "-t", str(self.dialer.pid), "-n", *command], **options)

    def has_interface(self):
        return self.inside("ip", "link", "show", "sl0", capture_output=True).returncode == 0

    def log(self):
        path = self.root / "TCPIP" / "ETC" / "connect.log"
        return path.read_bytes().decode("cp850") if path.exists() else ""

    def keys(self, window_name, *keys):
        found = subprocess.run(["xdotool", "search", "--name", window_name], env=self.env, capture_output=True,
                               text=True).stdout.split()
        assert found, window_name
        subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], env=self.env, check=True)
        subprocess.run(["xdotool", "key", *keys], env=self.env, check=True)

    def windows(self):
        found = subprocess.run(["xdotool", "search", "--name", "^Corvane Internet Dialer$"], env=self.env,
                               capture_output=True, text=True)
        return found.stdout.split()

    def hang_up_line(self):
        """The provider's end goes away, slirp and all."""
        os.killpg(self.peer.pid, signal.SIGKILL)
        self.peer.wait()

    def connected(self):
        wait_for(lambda: "assigned" in self.log() and self.has_interface(), "connection")

    def end(self):
        self.dialer.kill()
        self.dialer.wait()
        if self.peer.poll() is None:
            self.hang_up_line()


@pytest.fixture
def call(tmp_path, display):
    if os.geteuid() != 0:
        cannot_run("the SLIP interface needs root")
    if not shutil.which("slirp-fullbolt", path=f"{BUILD}/peers/usr/bin:{os.environ['PATH']}"):
        cannot_run("slirp is missing")
    call = Call(tmp_path, display)
    yield call
    call.end()


def test_a_dial_brings_up_a_link_that_carries_ip_and_hangs_up_clean(call, web):
    call.connected()
    assert "acct user  dialed 9,5550100  9600" in call.log()
    assert "GW1 10.0.2.2  assigned 10.0.2.15" in call.log()
    assert PASSWORD not in pathlib.Path(f"/proc/{call.dialer.pid}/cmdline").read_text(errors="replace").lower()

    fetch = f"import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen('http://10.0.2.2:{web}/bytes.bin', timeout=30).read())"
    fetched = call.inside("python3", "-c", fetch, capture_output=True, timeout=60)
    assert fetched.stdout == PAYLOAD, fetched.stderr[-500:]

    time.sleep(3)  # the counters have something to show, so the hang-up asks first
    call.keys("^Corvane Internet Dialer$", "h")
    wait_for(lambda: len(call.windows()) >= 2, "question")
    subprocess.run(["xdotool", "key", "Return"], env=call.env, check=True)
    wait_for(lambda: "Disconnected after" in call.log() and not call.has_interface(), "hang-up")
    for path in call.root.rglob("*"):
        if path.is_file():
            assert PASSWORD.encode() not in path.read_bytes().lower(), path


def test_a_lost_line_asks_whether_to_dial_again_and_hangs_up(call):
    call.connected()
    call.hang_up_line()
    wait_for(lambda: len(call.windows()) >= 2, "question")
    subprocess.run(["xdotool", "key", "Escape"], env=call.env, check=True)
    wait_for(lambda: "Disconnected after" in call.log() and not call.has_interface(), "hang-up")
    wait_for(lambda: len(call.windows()) == 1, "no question")


def test_an_ended_slip_driver_hangs_up_and_says_so(call):
    call.connected()
    driver = subprocess.run(["pgrep", "-P", str(call.dialer.pid), "slip"], capture_output=True, text=True)
    assert driver.stdout.split(), "no SLIP driver"
    os.kill(int(driver.stdout.split()[0]), signal.SIGKILL)
    wait_for(lambda: "Disconnected after" in call.log() and not call.has_interface(), "hang-up")
    wait_for(lambda: len(call.windows()) >= 2, "box")
