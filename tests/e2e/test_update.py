"""The update retriever as a user runs it: against gophernicus behind socat, with archives made by zip, under Xvfb."""
import os
import pathlib
import re
import socket
import struct
import subprocess
import threading
import zipfile
import zlib

import pytest

from conftest import LOOPBACK, built, free_port, peer_program, wait_for_line, wait_for_port, wait_until

PACKAGES = "Retrieve Software Updates v0.0"
PROGRESS = "Retrieve Software Updates -- Progress"
TARGET = "^Retrieve Software Updates$"


@pytest.fixture
def gopher(processes, tmp_path):
    """Gophernicus over the folder .root, one process for each connection that socat accepts."""
    program, relay = peer_program("gophernicus"), peer_program("socat")
    root = tmp_path / "root"
    (root / "pk").mkdir(parents=True)
    port = free_port()
    server = f"{program} -h {LOOPBACK} -p {port} -r {root} -nv -ns -nm -nr"
    process = processes.start([relay, f"TCP-LISTEN:{port},bind={LOOPBACK},reuseaddr,fork", f"EXEC:{server}"],
                              log="socat.out")
    wait_for_port(port, process=process)
    return type("Gopher", (), {"root": root, "port": port})


def offer(gopher, *items):
    """Items are (type, display text, file name, content) and go into /pk; a content of None adds no file."""
    lines = []
    for kind, text, name, content in items:
        if content is not None:
            (gopher.root / name).write_bytes(content)
        lines.append(f"{kind}{text}\t/{name}\n")
    (gopher.root / "pk" / "gophermap").write_text("".join(lines))


def zipped(folder, files, name="package.zip"):
    path = pathlib.Path(folder) / name
    source = pathlib.Path(folder) / "source"
    for relative, content in files.items():
        (source / relative).parent.mkdir(parents=True, exist_ok=True)
        (source / relative).write_bytes(content)
    subprocess.run(["zip", "-qr", path, "."], cwd=source, check=True)
    return path.read_bytes()


class Update:
    """One run of the program, which the test plays through the keyboard."""

    def __init__(self, display, processes, tmp_path, arguments, environment=None):
        self.display, self.folder = display, tmp_path
        self.log = tmp_path / "u.log"
        self.shots = 0
        env = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c"), **(environment or {})}
        command = [built("update"), f"-l1:{self.log}", *arguments]
        self.process = processes.start(command, log="update.out", env=env, cwd=tmp_path)

    def window(self, title):
        return self.display.window(title)

    def keys(self, title, *keys):
        window = self.window(title)
        self.display.xdotool("windowactivate", "--sync", window)
        self.display.xdotool("key", "--clearmodifiers", *keys)
        return window

    def type(self, title, text):
        window = self.window(title)
        self.display.xdotool("windowactivate", "--sync", window)
        self.display.xdotool("type", "--delay", "20", text)

    def shot(self, name):
        self.shots += 1
        return self.display.screenshot(self.folder / f"{self.shots:02}-{name}.png")

    def choose(self, index, key="alt+i"):
        """Picks the package (None leaves the list as it opened) and presses Install, or the key given."""
        wait_for_line(self.log, "^Select package then press Install button.")
        if index is not None:
            self.keys(PACKAGES, "Home", *(["Down"] * index), "space")

        # Install is enabled just after the status is logged, and does nothing until then.
        def installing():
            found = self.display.xdotool("search", "--onlyvisible", "--name", PACKAGES).stdout.split()
            if not found or self.process.poll() is not None:
                return True
            # A key that missed a dialog which has just gone could answer the closing message.
            if self.display.xdotool("windowactivate", "--sync", found[0]).returncode == 0:
                self.display.xdotool("key", "--clearmodifiers", key)
            return False

        wait_until(installing, "Install to be taken")

    def answer(self, title, key="Return"):
        self.keys(f"^{title}$", key)

    def end(self, key="Return"):
        """Dismisses the closing message and returns the exit code."""
        self.keys("^Information$", key)
        return self.process.wait(20)

    def text(self):
        return self.log.read_text(errors="replace")


@pytest.fixture
def update(display, processes, tmp_path, gopher):
    def start(*arguments, target=True, environment=None):
        base = ["-h", LOOPBACK, "-p", str(gopher.port), "-s", "/pk", "-l", str(tmp_path / "L")]
        if target:
            base += ["-t", str(tmp_path / "T x")]
        return Update(display, processes, tmp_path, [*base, *arguments], environment)

    (tmp_path / "T x").mkdir()
    return start


def test_the_list_keeps_the_servers_order_and_cancel_retrieves_nothing(update, gopher, tmp_path):
    offer(gopher, ("5", "Fix pack [size 204800]", "p.zip", b"PK"), ("0", "Notes", "t.txt", b"n\n"),
          ("9", "Blob [SIZE 10000]", "b.bin", b"b"), ("1", "Sub", "auto", None))
    run = update()
    wait_for_line(run.log, "^Select package then press Install button.")
    run.shot("packages")
    run.keys(PACKAGES, "Escape")
    assert run.end() == 255
    log = run.text()
    assert log.startswith(f"========== UPDATE v0.1 ==========\nCommand line:\n\t-l1:{run.log}\n\t-h\n")
    assert [line.split("\t")[0] for line in log.splitlines() if line.startswith("   Accepting : ")] == [
        "   Accepting : 5Fix pack [size 204800]", "   Accepting : 0Notes", "   Accepting : 9Blob [SIZE 10000]"]
    assert "   Discarding: 1Sub\t/auto" in log
    assert "UPDATE terminating, rc = -1." in log


def test_an_archive_is_unpacked_and_its_script_run(update, gopher, tmp_path):
    target = tmp_path / "T x"
    for name in ("UPD0000.ZIP", "UPD0001.ZIP"):
        (target / name).write_bytes(b"")
    files = {"readme.txt": b"read me\n", "sub/deeper/inner.txt": b"inner\n",
             "UPDINST.CMD": b'echo "the exit sees TARGET_PATH=$TARGET_PATH"\r\nexit 0\r\n'}
    archive = zipped(tmp_path, files)
    offer(gopher, ("5", f"Fix pack [size {len(archive)}]", "p.zip", archive))
    run = update()
    run.choose(0)
    run.window("^Retrieve Software Updates -- Unpack$")
    run.answer("Warning")  # the install exit comes from the server, unsigned
    assert run.end() == 0

    log = run.text()
    assert f'to file "{target}/UPD0002.ZIP"' in log
    assert f"the exit sees TARGET_PATH={target}/\n" in log
    assert "UPDATE terminating, rc = 0." in log
    unpacked = sorted(str(path.relative_to(target)) for path in target.rglob("*") if path.is_file())
    assert unpacked == ["UPD0000.ZIP", "UPD0001.ZIP", "readme.txt", "sub/deeper/inner.txt"]
    assert (target / "sub/deeper/inner.txt").read_bytes() == b"inner\n"


def test_only_the_program_runs_when_both_exits_are_there(update, gopher, tmp_path):
    archive = zipped(tmp_path, {"UPDINST.EXE": b"#!/bin/sh\necho the program ran\nexit 3\n",
                                "updinst.cmd": b"echo the script ran\n"})
    offer(gopher, ("5", "Both", "p.zip", archive))
    run = update()
    run.choose(0)
    run.answer("Warning")
    run.answer("ERROR")
    assert run.end() == 3
    log = run.text()
    assert "the program ran" in log and "the script ran" not in log
    assert "ERROR: Unable to run the package's install program, rc = 3." in log
    assert not (tmp_path / "T x" / "UPD0000.ZIP").exists()


@pytest.mark.parametrize("index, name", [(0, "UPD0000"), (1, "UPD0000")])
def test_text_and_binary_packages_are_kept(update, gopher, tmp_path, index, name):
    blob = bytes(range(256)) * 39 + bytes(16)
    offer(gopher, ("0", "Notes", "t.txt", b"one\ntwo\n..three\nlast"), ("9", "Blob [SIZE 10000]", "b.bin", blob))
    run = update()
    run.choose(index)
    assert run.end() == 0
    kept = (tmp_path / "T x" / name).read_bytes()
    if index == 0:
        assert kept == b"one\r\ntwo\r\n..three\r\nlast\r\n"
    else:
        assert kept == blob
        assert "Received 10000 bytes from server." in run.text()


@pytest.mark.parametrize("key", ["alt+i", "Return"])
def test_install_and_enter_take_the_package_that_the_list_shows_first(update, gopher, tmp_path, key):
    offer(gopher, ("0", "First", "a.txt", b"first\n"), ("0", "Second", "b.txt", b"second\n"))
    run = update()
    run.choose(None, key)
    assert run.end() == 0
    assert (tmp_path / "T x" / "UPD0000").read_bytes() == b"first\r\n"


def test_a_damaged_archive_is_kept_when_the_user_stops(update, gopher, tmp_path):
    offer(gopher, ("5", "Damaged", "p.zip", b"PK\x03\x04 this is no archive"))
    run = update()
    run.choose(0)
    run.answer("Warning", "Escape")
    assert run.end() == 1
    assert "did not unzip correctly (rc = 1)" in run.text()
    assert (tmp_path / "T x" / "UPD0000.ZIP").exists()


@pytest.mark.parametrize("announced", [False, True])
def test_a_cut_package_that_the_user_goes_on_with_is_kept_and_not_called_installed(update, gopher, tmp_path, announced):
    """Cut short by the server, whether or not the directory announced its whole size."""
    archive = zipped(tmp_path, {"readme.txt": bytes(range(256)) * 64, "UPDINST.CMD": b"exit 0\n"})
    text = f"Fix pack [size {len(archive)}]" if announced else "Fix pack"
    offer(gopher, ("5", text, "p.zip", archive[: len(archive) // 2]))
    run = update()
    run.choose(0)
    if announced:
        wait_for_line(run.log, "^WARNING: The server sent")
        run.answer("Warning")  # keep the file
    wait_for_line(run.log, "^WARNING: .* did not unzip correctly")
    run.shot("question")
    run.answer("Warning")  # go on with the installation
    wait_for_line(run.log, "^INFORMATION: ")
    run.shot("closing")
    assert run.end() == 255
    package = tmp_path / "T x" / "UPD0000.ZIP"
    assert package.read_bytes() == archive[: len(archive) // 2]
    log = run.text()
    # The reason comes before the question, which keeps its words.
    assert (f'The archive "{package}" is cut short: its directory is missing.\n'
            f'WARNING: "{package}" did not unzip correctly (rc = 1).Do you wish to continue the installation?') in log
    assert f'INFORMATION: The package was retrieved to "{package}", but it did not unpack correctly' in log
    assert "installed correctly.  You should reboot" not in log
    assert "UPDATE terminating, rc = -1." in log


def declaring(size):
    """An archive whose first entry, of a few bytes, declares `size` bytes unpacked in its zip64 sizes."""
    local, directory = b"", b""
    for name, declared in ((b"huge.bin", size), (b"UPDINST.CMD", None)):
        data = b"touch ran\n"
        packed = zlib.compressobj(wbits=-15)
        packed = packed.compress(data) + packed.flush()
        sizes = struct.pack("<HHQQ", 1, 16, declared or len(data), len(packed))
        fields = struct.pack("<HHHHHIII", 45, 0, 8, 0, 0x21, zlib.crc32(data), 0xFFFFFFFF, 0xFFFFFFFF)
        offset = len(local)
        local += b"PK\x03\x04" + fields + struct.pack("<HH", len(name), len(sizes)) + name + sizes + packed
        directory += (b"PK\x01\x02" + struct.pack("<H", 3 << 8 | 45) + fields +
                      struct.pack("<HHHHHII", len(name), len(sizes), 0, 0, 0, 0o100644 << 16, offset) + name + sizes)
    end = struct.pack("<HHHHIIH", 0, 0, 2, 2, len(directory), len(local), 0)
    return local + directory + b"PK\x05\x06" + end


def test_a_package_larger_than_the_free_space_is_refused_before_a_byte_is_written(update, gopher, tmp_path):
    offer(gopher, ("5", "Huge", "p.zip", declaring(2 ** 62)))
    run = update()
    run.choose(0)
    wait_for_line(run.log, "^ERROR: The archive unpacks to")
    run.shot("refused")
    run.answer("ERROR")
    assert run.end() == 255
    package = tmp_path / "T x" / "UPD0000.ZIP"
    assert [path.name for path in (tmp_path / "T x").iterdir()] == [package.name]
    log = run.text()
    assert re.search(rf'ERROR: The archive unpacks to {2 ** 62 + 10} bytes, but "{re.escape(str(tmp_path))}/T x" has '
                     r"only \d+ bytes free\.\n", log)
    assert f'The package was retrieved to "{package}", but it could not be unpacked.' in log
    assert "did not unzip correctly" not in log


def test_an_exit_that_the_user_declines_is_not_run_and_the_package_is_kept(update, gopher, tmp_path):
    archive = zipped(tmp_path, {"UPDINST.CMD": b'touch "$TARGET_PATH/exit ran"\n'})
    offer(gopher, ("5", "Fix pack", "p.zip", archive))
    run = update()
    run.choose(0)
    wait_for_line(run.log, "^WARNING: The package .* has the install program")
    run.answer("Warning", "Escape")
    assert run.end() == 1
    target = tmp_path / "T x"
    assert (target / "UPD0000.ZIP").exists() and not (target / "exit ran").exists()
    log = run.text()
    assert f'The install program "{target}/UPDINST.CMD" was not run: the user chose not to run it.' in log
    assert "but its install program was not run, as you chose." in log


def test_hostile_entries_write_nothing_outside_the_target(update, gopher, tmp_path):
    outside = tmp_path / "outside"
    outside.mkdir()
    (tmp_path / "T x" / "away").symlink_to(outside)
    buffer = tmp_path / "hostile.zip"
    with zipfile.ZipFile(buffer, "w") as archive:
        archive.writestr("fine.txt", "fine")
        archive.writestr("../escaped.txt", "bad")
        archive.writestr("/tmp/escaped-update.txt", "bad")
        archive.writestr("away/escaped.txt", "bad")
        link = zipfile.ZipInfo("link")
        link.external_attr = 0o120777 << 16
        archive.writestr(link, str(outside))
    offer(gopher, ("5", "Hostile", "p.zip", buffer.read_bytes()))
    run = update()
    run.choose(0)
    for _ in range(3):
        run.answer("Warning")  # skip
    run.answer("Warning", "Escape")  # stop at the fourth
    assert run.end() == 231
    assert (tmp_path / "T x" / "fine.txt").read_text() == "fine"
    assert list(outside.iterdir()) == [] and not (tmp_path / "escaped.txt").exists()
    assert not pathlib.Path("/tmp/escaped-update.txt").exists()
    assert not (tmp_path / "T x" / "link").exists()


class StallingServer:
    """Sends the directory, then a little of the file, and then nothing until the client goes."""

    def __init__(self):
        self.listener = socket.create_server((LOOPBACK, 0))
        self.port = self.listener.getsockname()[1]
        self.listener.settimeout(30)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        with self.listener:
            for _ in range(2):
                client, _ = self.listener.accept()
                selector = client.recv(4096)
                if selector == b"/pk\r\n":
                    client.sendall(f"9Blob [size 100000]\t/b\t{LOOPBACK}\t{self.port}\r\n.\r\n".encode())
                    client.close()
                else:
                    client.sendall(b"x" * 1000)
                    client.settimeout(30)
                    client.recv(1)  # until the client closes
                    client.close()


@pytest.mark.parametrize("confirm", [False, True])
def test_cancel_stops_a_stalled_transfer(display, processes, tmp_path, confirm):
    server = StallingServer()
    (tmp_path / "T").mkdir()
    run = Update(display, processes, tmp_path,
                 ["-h", LOOPBACK, "-p", str(server.port), "-s", "/pk", "-t", str(tmp_path / "T"), "-l",
                  str(tmp_path / "L")])
    run.choose(0)
    wait_for_line(run.log, "^Receiving a binary file.")
    run.keys(PROGRESS, "Escape")  # closing the dialog by other means does nothing
    run.keys(PROGRESS, "alt+c")
    run.window("^Cancel Installation$")
    run.shot("cancel-question")
    if not confirm:
        run.keys("^Cancel Installation$", "Escape")  # No
        wait_until(lambda: run.display.xdotool("search", "--onlyvisible", "--name", "^Cancel Installation$").returncode != 0,
                   "the question to close")
        assert "User interrupted" not in run.text() and run.process.poll() is None
        run.keys(PROGRESS, "alt+c")
    run.keys("^Cancel Installation$", "Return")  # Yes
    assert run.end() == 255
    assert "User interrupted transfer!" in run.text()
    assert list((tmp_path / "T").iterdir()) == []


@pytest.mark.parametrize("arguments, error", [
    (["-p", "77"], "You must specify a host to connect to."),
    (["-h", LOOPBACK, "-H", "x"], "usage: update [-h host] [-l path] [-l1:filename] [-p port] [-s sel] [-t path]"),
])
def test_bad_command_lines(display, processes, tmp_path, arguments, error):
    run = Update(display, processes, tmp_path, arguments)
    run.answer("ERROR")
    if "usage" not in error:
        run.end()
    assert run.process.wait(20) == 255
    assert f"ERROR: {error}" in run.text()


def test_a_lock_path_that_is_a_file_stops_before_the_directory(update, gopher, tmp_path):
    (tmp_path / "lockfile").write_text("")
    offer(gopher, ("0", "Notes", "t.txt", b"n\n"))
    run = update("-l", str(tmp_path / "lockfile"))
    run.answer("ERROR")
    assert run.end() == 255
    assert "exists and is not a directory" in run.text() and "Receiving the directory" not in run.text()


def test_the_target_is_found_beside_slipwait(update, gopher, tmp_path):
    base = tmp_path / "X"
    (base / "BIN").mkdir(parents=True)
    (base / "BIN" / "SLIPWAIT.EXE").write_text("")
    offer(gopher, ("0", "Notes", "t.txt", b"n\n"))
    run = update(target=False, environment={"PATH": f"{base / 'BIN'}:{os.environ['PATH']}"})
    wait_for_line(run.log, "^Select package")
    run.keys(PACKAGES, "Escape")
    run.end()
    assert f'  target path = "{base}"' in run.text()


def test_the_target_dialog_takes_only_a_valid_path(update, gopher, tmp_path):
    offer(gopher, ("0", "Notes", "t.txt", b"n\n"))
    run = update(target=False)
    run.type(TARGET, "ab")
    run.keys(TARGET, "Return")
    run.shot("not-a-path")
    run.keys("^Error$", "Return")
    run.keys(TARGET, "ctrl+a", "BackSpace")
    run.type(TARGET, str(tmp_path / "T x"))
    run.keys(TARGET, "Return")
    wait_for_line(run.log, "^Select package")
    run.shot("list-after-target")
    run.choose(0)
    assert run.end() == 0
    assert (tmp_path / "T x" / "UPD0000").read_bytes() == b"n\r\n"


def test_a_name_that_starts_with_a_digit_is_looked_up(private_network, dnsmasq, update, gopher, tmp_path):
    resolver = dnsmasq({"1update.example": LOOPBACK}, port=53)
    etc = tmp_path / "etc"
    etc.mkdir()
    (etc / "RESOLV").write_text(f"nameserver {resolver.address}\n")
    offer(gopher, ("0", "Notes", "t.txt", b"n\n"))
    run = update("-h", "1update.example", environment={"ETC": str(etc)})
    wait_for_line(run.log, "^Select package")
    run.keys(PACKAGES, "Escape")
    run.end()
    assert '   connecting to "127.0.0.1"' in run.text()
