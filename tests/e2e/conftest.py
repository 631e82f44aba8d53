"""What the end-to-end tests share: the built programs, the test peers from build/peers, a display, and waiting.

Every process is started through `processes`, which ends exactly those processes, by id, when the test is over.
Peers listen on free loopback ports and keep their configuration, logs and state in the test's own temporary folder.
Nothing waits for a fixed time: each wait is for a condition that can be seen, bounded by a timeout.
"""
import contextlib
import ctypes
import http.server
import os
import pathlib
import pwd
import re
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time

import pytest

BUILD = pathlib.Path(os.environ.get("SUITE_BUILD", pathlib.Path(__file__).parents[2] / "build"))
PEERS = BUILD / "peers"
LOOPBACK = "127.0.0.1"
CLONE_NEWNET = 0x40000000
POLL_INTERVAL = 0.02
# The network that the tests start in. With -displayfd an X server takes the first display whose abstract socket it can
# bind, and replaces that display's socket file. In a network of its own it sees no other server's abstract socket, so
# it would take a display that is in use and cut off that server's clients in other networks, such as the dialer.
HOME_NETWORK = os.open("/proc/self/ns/net", os.O_RDONLY | os.O_CLOEXEC)


def cannot_run(reason):
    """Skips for a developer who lacks what the test needs; in CI the same lack is a failure."""
    (pytest.fail if os.environ.get("CI") else pytest.skip)(reason)


# What making networks and interfaces takes: root, or a user namespace of the user's own (tests/e2e/own_namespaces.sh
# runs each file in one where the kernel allows it).
CAP_NET_ADMIN, CAP_SYS_ADMIN = 12, 21


def needs_root(what):
    with open("/proc/self/status") as status:
        effective = int(next(line.split()[1] for line in status if line.startswith("CapEff:")), 16)
    if not all(effective >> capability & 1 for capability in (CAP_NET_ADMIN, CAP_SYS_ADMIN)):
        cannot_run(f"{what} needs root, or a user namespace that this kernel does not allow")


def built(name):
    """A program of the suite, or a test driver, from the build folder."""
    for folder in ("bin", "testbin"):
        path = BUILD / folder / name
        if path.exists():
            return path
    cannot_run(f"{name} is not built in {BUILD}")


def sanitizers():
    """The sanitizers that the build folder's programs run under, as -fsanitize= names them, or ""."""
    cache = BUILD / "CMakeCache.txt"
    found = re.search(r"^SUITE_SANITIZERS:\w+=(\S*)", cache.read_text(), re.M) if cache.exists() else None
    return found[1] if found else ""


def peak_kib(pid):
    """The peak resident size of a running process."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))


def resident_limit_kib(mib):
    """A limit of resident memory for a program of this build. Under the sanitizers their shadow memory and the freed
    blocks that they hold back for a while come on top of what the program itself keeps; the thread checker's shadow
    is several times what the program touches."""
    SANITIZER_FACTORS = {"": 1, "address,undefined": 3, "thread": 10}
    return mib * 1024 * SANITIZER_FACTORS[sanitizers()]


def unescape(text):
    """The bytes of a text that access_probe printed with backslash escapes."""
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def peer_program(name):
    """A server unpacked by ./test into build/peers, else one that the machine already has."""
    unpacked = ":".join(str(PEERS / folder) for folder in ("usr/sbin", "usr/bin", "sbin", "bin"))
    path = shutil.which(name, path=f"{unpacked}:{os.environ.get('PATH', '')}:/usr/sbin:/sbin")
    if not path:
        cannot_run(f"{name} is missing: list its package in tests/e2e/peers.txt")
    return path


def free_port(kind=socket.SOCK_STREAM, host=LOOPBACK):
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind((host, 0))
        return probe.getsockname()[1]


def wait_until(condition, what, timeout=10):
    """Polls `condition` until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s for {what}")
        time.sleep(POLL_INTERVAL)


def act_until(action, condition, what, timeout=10, patience=1):
    """Does `action` until `condition` holds, and returns what the condition gave. After each action the condition has
    `patience` seconds: for a key or a click that the program does not take yet, as one that comes while a load still
    runs, or before a window is ready for it."""
    deadline = time.monotonic() + timeout
    while True:
        action()
        with contextlib.suppress(TimeoutError):
            return wait_until(condition, what, min(patience, max(deadline - time.monotonic(), 0)))
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s for {what}")


def steady(read, what, timeout=10):
    """Reads until two reads running agree, for a screen that may be caught between two paints, and returns the read."""
    reads = [read()]

    def agree():
        reads[:] = [reads[-1], read()]
        return reads[0] == reads[1]

    wait_until(agree, what, timeout)
    return reads[-1]


def listens(port, host=LOOPBACK):
    with contextlib.suppress(OSError), socket.create_connection((host, port), timeout=1):
        return True
    return False


def wait_for_port(port, host=LOOPBACK, timeout=10, process=None):
    def ready():
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} exited with {process.returncode} before listening on {port}")
        return listens(port, host)

    wait_until(ready, f"a listener on {host}:{port}", timeout)


def wait_for_line(path, pattern, timeout=10):
    """Waits for a line of the file that matches the regular expression, and returns its match."""
    path, expression = pathlib.Path(path), re.compile(pattern)

    def found():
        with contextlib.suppress(FileNotFoundError):
            for line in path.read_text(errors="replace").splitlines():
                if match := expression.search(line):
                    return match
        return None

    return wait_until(found, f"/{pattern}/ in {path.name}", timeout)


def unread_bytes(connection):
    """How many of the bytes sent on the connection the peer has not read yet, when the peer is in the same network:
    those that it has not acknowledged, and those that wait in its socket."""
    def address(host, port):
        return f"{int.from_bytes(socket.inet_aton(host), sys.byteorder):08X}:{port:04X}"

    ours, theirs = address(*connection.getsockname()), address(*connection.getpeername())
    unread = 0
    with open("/proc/thread-self/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            sent, received = (int(count, 16) for count in fields[4].split(":"))
            if fields[1:3] == [ours, theirs]:
                unread += sent
            elif fields[1:3] == [theirs, ours]:
                unread += received
    return unread


def wait_until_read(connection, timeout=10):
    """Waits until the peer has read all that was sent on the connection: what is sent next comes to it in a read
    of its own."""
    wait_until(lambda: unread_bytes(connection) == 0, "the peer to read what was sent", timeout)


def exited_unreaped(pid):
    """Whether our child has ended; it stays a zombie, and so keeps its id, until it is reaped."""
    return os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


def process_exists(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def group_exists(group):
    """Whether a process of the group is still there, an unreaped one included."""
    try:
        os.killpg(group, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


class Processes:
    """Starts processes in groups of their own, and at the end ends each group that it started, by its id."""

    def __init__(self, folder):
        self.folder = folder
        self.started = []

    def start(self, command, log=None, **options):
        """Output goes to the file `log` in the test's folder when one is named, else to a pipe when asked."""
        if log is not None:
            output = open(self.folder / log, "ab")
            options.setdefault("stdout", output)
            options.setdefault("stderr", subprocess.STDOUT)
        process = subprocess.Popen([str(part) for part in command], start_new_session=True, **options)
        if log is not None:
            output.close()
        self.started.append(process)
        return process

    def run(self, command, timeout=60, **options):
        """Runs a command to its end, with its output as text."""
        process = self.start(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **options)
        output, errors = process.communicate(timeout=timeout)
        return subprocess.CompletedProcess(process.args, process.returncode, output, errors)

    def stop(self, process, timeout=5):
        """Ends the process's group. Process ids are reused within seconds on a busy machine, so the group is only
        signalled while its id is still held: by the leader, running or not yet reaped, or by a member that outlived
        it (a daemon's child), and never once another process has been given that id."""
        if process.returncode is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGTERM)
            with contextlib.suppress(TimeoutError):
                wait_until(lambda: exited_unreaped(process.pid), f"process {process.pid} to end", timeout)
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        elif group_exists(process.pid) and not process_exists(process.pid):
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.killpg(process.pid, signal.SIGKILL)
        # A signal is only sent when kill returns, so the group is waited for until its last member has gone, and
        # with it the ports and files it held.
        with contextlib.suppress(TimeoutError):
            wait_until(lambda: not group_exists(process.pid) or process_exists(process.pid),
                       f"the processes of group {process.pid} to end", timeout)
        for stream in (process.stdout, process.stderr, process.stdin):
            if stream:
                stream.close()

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)


@pytest.fixture(autouse=True)
def user_drive_out_of_reach(tmp_path, monkeypatch):
    """Points the user's data folder, where a program that is given no PELORIN_ROOT lays out its drive, at a folder of
    the test's own, and fails the test that put a drive there. It runs before the fixtures that copy the environment."""
    user_data = tmp_path / "user-data"
    monkeypatch.setenv("XDG_DATA_HOME", str(user_data))
    # Qt's file dialogs keep their last folder there.
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path / "user-config"))
    yield
    if (user_data / "pelorin").exists():
        pytest.fail("the test used the user's drive: give each program it starts a PELORIN_ROOT in the test's folder")


@pytest.fixture
def processes(tmp_path):
    started = Processes(tmp_path)
    yield started
    started.stop_all()


@pytest.fixture
def private_network():
    """Moves the test, and what it starts afterwards, to a network of its own, where every port is free."""
    needs_root("a network namespace")
    libc = ctypes.CDLL(None)
    with open("/proc/thread-self/ns/net") as home:
        if libc.unshare(CLONE_NEWNET) != 0:
            cannot_run("a network namespace could not be made")
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        yield
        libc.setns(home.fileno(), CLONE_NEWNET)


# The peers. Each factory writes the configuration into a folder of the test's own and returns once the peer listens.


class Peer:
    def __init__(self, folder, port, process, log):
        self.folder, self.port, self.process, self.log = folder, port, process, log

    def url(self, path="/", scheme="http"):
        return f"{scheme}://{LOOPBACK}:{self.port}{path}"


NGINX_CONFIG = """\
daemon off;
master_process off;
worker_processes 1;
pid {folder}/nginx.pid;
error_log {folder}/error.log info;
events {{ worker_connections 64; }}
http {{
    access_log {folder}/access.log;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    types {{
        text/html html htm;
        text/plain txt;
        image/gif gif;
        image/jpeg jpg;
        image/bmp bmp;
        application/pdf pdf;
        application/zip zip;
    }}
    default_type application/octet-stream;
{http}
    server {{
        listen {host}:{port};
        root {root};
{server}
    }}
}}
"""


@pytest.fixture
def nginx(processes, tmp_path):
    """start(server="", http="") runs nginx over the folder .root; `server` and `http` add lines to those blocks."""
    program = peer_program("nginx")
    count = 0

    def start(server="", http="", root=None):
        nonlocal count
        count += 1
        folder = tmp_path / f"nginx{count}"
        root = pathlib.Path(root or folder / "root")
        root.mkdir(parents=True, exist_ok=True)
        port = free_port()
        config = NGINX_CONFIG.format(folder=folder, host=LOOPBACK, port=port, root=root, server=server, http=http)
        (folder / "nginx.conf").write_text(config)
        process = processes.start([program, "-p", folder, "-c", folder / "nginx.conf"], log=f"nginx{count}.out")
        wait_for_port(port, process=process)
        peer = Peer(folder, port, process, folder / "access.log")
        peer.root = root
        return peer

    return start


@pytest.fixture
def tinyproxy(processes, tmp_path):
    program = peer_program("tinyproxy")

    def start(*extra):
        folder = tmp_path / "tinyproxy"
        folder.mkdir(exist_ok=True)
        port = free_port()
        lines = [f"Port {port}", f"Listen {LOOPBACK}", "Timeout 30", "LogLevel Info", f"LogFile \"{folder}/log\"",
                 f"PidFile \"{folder}/pid\"", "MaxClients 20", f"Allow {LOOPBACK}", "DisableViaHeader Yes", *extra]
        if os.geteuid() == 0:
            lines += ["User root", "Group root"]
        (folder / "tinyproxy.conf").write_text("\n".join(lines) + "\n")
        process = processes.start([program, "-d", "-c", folder / "tinyproxy.conf"], log="tinyproxy.out")
        wait_for_port(port, process=process)
        return Peer(folder, port, process, folder / "log")

    return start


@pytest.fixture
def danted(processes, tmp_path):
    """start(rules) runs a SOCKS server; `rules` replaces the rule that lets every loopback client connect anywhere."""
    program = peer_program("danted")
    allow = "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 log: connect error }"
    user = pwd.getpwuid(os.geteuid()).pw_name

    def start(rules=allow, port=None):
        folder = tmp_path / "danted"
        folder.mkdir(exist_ok=True)
        port = port or free_port()
        lines = [f"logoutput: {folder}/log", f"internal: {LOOPBACK} port = {port}", f"external: {LOOPBACK}",
                 "socksmethod: none", "clientmethod: none", f"user.privileged: {user}", f"user.unprivileged: {user}",
                 "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 log: connect error }", rules]
        (folder / "danted.conf").write_text("\n".join(lines) + "\n")
        process = processes.start([program, "-f", folder / "danted.conf", "-p", folder / "pid", "-N", "1"],
                                  log="danted.out")
        wait_for_port(port, process=process)
        return Peer(folder, port, process, folder / "log")

    return start


@pytest.fixture
def dnsmasq(processes, tmp_path):
    """start({name: address}) answers DNS for those names, and nothing else, on a free UDP and TCP port."""
    program = peer_program("dnsmasq")

    def start(names, port=None, address=LOOPBACK):
        # Other names of the same domains do not exist, rather than being asked of a server that is not there.
        folder = tmp_path / "dnsmasq"
        folder.mkdir(exist_ok=True)
        port = port or free_port(socket.SOCK_DGRAM, address)
        (folder / "hosts").write_text("".join(f"{ip} {name}\n" for name, ip in names.items()))
        domains = sorted({name.rpartition(".")[2] for name in names})
        command = [program, "--keep-in-foreground", "--no-resolv", *[f"--local=/{domain}/" for domain in domains], "--no-hosts", "--no-daemon", "--log-queries",
                   f"--listen-address={address}", "--bind-interfaces", f"--port={port}", f"--addn-hosts={folder}/hosts",
                   f"--pid-file={folder}/pid", f"--log-facility={folder}/log"]
        if os.geteuid() == 0:
            command.append("--user=root")
        process = processes.start(command, log="dnsmasq.out")
        wait_for_line(folder / "log", "started, version")
        peer = Peer(folder, port, process, folder / "log")
        peer.address = address
        return peer

    return start


@pytest.fixture
def recorder(processes, tmp_path):
    """start(reply) runs socat on a free port: it keeps the bytes of one connection in .request and answers `reply`."""
    program = peer_program("socat")
    count = 0

    def start(reply=b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nrecorded\n", port=None):
        nonlocal count
        count += 1
        folder = tmp_path / f"recorder{count}"
        folder.mkdir()
        (folder / "reply").write_bytes(reply)
        port = port or free_port()
        listen = f"TCP-LISTEN:{port},bind={LOOPBACK},reuseaddr"
        # socat reads the reply from the file and writes what the client sends to /dev/null, which never refuses it;
        # a program that answered would race the client, since bytes sent after it ended would end the connection
        # before its reply went out. After the reply socat closes its side and waits up to 5 s for the client's rest.
        answer = f"OPEN:{folder / 'reply'},rdonly!!OPEN:/dev/null,wronly"
        command = [program, "-t", "5", "-r", folder / "request", listen, answer]
        process = processes.start(command, log=f"recorder{count}.out")
        wait_for_port_listening(port, process)
        peer = Peer(folder, port, process, folder / "request")
        peer.request = lambda: (process.wait(10), (folder / "request").read_bytes())[1]
        return peer

    return start


class HttpServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    @property
    def port(self):
        return self.server_address[1]

    def url(self, path="/"):
        return f"http://{LOOPBACK}:{self.port}{path}"


@pytest.fixture
def http_server():
    """start(handler) serves HTTP with the handler class on a free loopback port, each request in a thread of its own,
    until the test ends; it returns the server, whose .url(path) is the address of a path."""
    started = []

    def start(handler):
        server = HttpServer((LOOPBACK, 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        started.append(server)
        return server

    yield start
    for server in started:
        server.shutdown()
        server.server_close()


def wait_for_port_listening(port, process, timeout=10):
    """Waits for a listener without connecting to it, for servers that take a single connection."""
    wanted = f":{port:04X} "

    def bound():
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} exited with {process.returncode}")
        with open("/proc/net/tcp") as table:
            return any(wanted in line and line.split()[3] == "0A" for line in table)

    wait_until(bound, f"a listener on port {port}", timeout)


# The display.


class Display:
    def __init__(self, number, processes):
        self.number, self.processes = number, processes
        self.name = f":{number}"
        self.environment = {**os.environ, "DISPLAY": self.name, "QT_QPA_PLATFORM": "xcb"}

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], env=self.environment, capture_output=True, text=True)

    def wake_window_manager(self):
        """Openbox at times leaves events that it has already read unhandled until another one comes, a new window's
        map request among them, and the window stays unmapped. A change of a root property that means nothing is
        such an event."""
        subprocess.run(["xprop", "-root", "-f", "_SUITE_WAKE", "32c", "-set", "_SUITE_WAKE", "1"], env=self.environment,
                       capture_output=True)

    def window(self, title, timeout=20):
        """Waits for a visible window whose title matches the regular expression, and returns its id."""

        def found():
            self.wake_window_manager()
            result = self.xdotool("search", "--onlyvisible", "--name", title)
            return result.stdout.split()[0] if result.returncode == 0 and result.stdout.split() else None

        return wait_until(found, f"a window titled /{title}/", timeout)

    def title(self, window):
        return self.xdotool("getwindowname", window).stdout.rstrip("\n")

    def is_dialog(self, window):
        kind = subprocess.run(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], env=self.environment,
                              capture_output=True, text=True).stdout
        return "_NET_WM_WINDOW_TYPE_DIALOG" in kind

    def focused(self, window):
        return self.xdotool("getwindowfocus", "-f").stdout.strip() == str(window)

    def focus(self, window, timeout=10):
        """Activates the window until it holds the keyboard's focus, so that the keys sent next reach it."""
        act_until(lambda: self.xdotool("windowactivate", "--sync", window), lambda: self.focused(window),
                  f"the focus in window {window}", timeout)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", str(path)], check=True)
        return path


def in_home_network():
    here, home = os.stat("/proc/thread-self/ns/net"), os.fstat(HOME_NETWORK)
    return (here.st_dev, here.st_ino) == (home.st_dev, home.st_ino)


def start_xvfb(processes, tools=()):
    """Xvfb on a display that no one uses."""
    for tool in ("Xvfb", "xdotool", "xprop", *tools):
        if not shutil.which(tool):
            cannot_run(f"{tool} is missing: see packages.txt")
    read, write = os.pipe()
    # Without -noreset the server resets whenever its last client leaves, and drops a client that is just
    # connecting: the window manager, while a probe of it comes and goes.
    command = ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"]
    if not in_home_network():
        # Entering a network, even one's own, takes root; only a test in a private network has left it.
        command = ["nsenter", f"--net=/proc/self/fd/{HOME_NETWORK}", *command]
    server = processes.start(command, log="xvfb.out", pass_fds=(write, HOME_NETWORK))
    os.close(write)
    with os.fdopen(read) as announced:
        number = announced.readline().strip()
    if not number:
        raise RuntimeError(f"Xvfb exited with {server.wait()}")
    return Display(int(number), processes)


@pytest.fixture
def bare_display(processes):
    """A display that no window manager manages."""
    return start_xvfb(processes)


@pytest.fixture
def display(processes, tmp_path):
    """Xvfb on a display that no one uses, with openbox as window manager."""
    screen = start_xvfb(processes, ("openbox",))
    # Openbox keeps a log in the user's cache folder.
    manager = processes.start(["openbox", "--sm-disable"], log="openbox.out",
                              env=screen.environment | {"XDG_CACHE_HOME": str(tmp_path / "openbox-cache")})

    def managed():
        if manager.poll() is not None:
            raise RuntimeError(f"openbox exited with {manager.returncode}: {(tmp_path / 'openbox.out').read_text()}")
        screen.wake_window_manager()
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=screen.environment,
                               capture_output=True, text=True)
        return "window id" in check.stdout

    wait_until(managed, "openbox to manage the display", timeout=30)
    return screen
