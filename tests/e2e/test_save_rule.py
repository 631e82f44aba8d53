"""A document saved over a file: whatever happens to the load or to the program, the file holds its old bytes or the
new ones, never part of the new. The saves are made by access_probe, which loads as a worker of the browser does."""
import os
import signal
import socket
import subprocess
import threading

import pytest

from conftest import built, wait_until

OLD, NEW = b"the old content\n" * 100, bytes(range(256)) * 400


@pytest.fixture
def half_server():
    """Sends the headers and half of NEW, then, by the path, ends the rest: "whole" sends it, "reset" resets the
    connection, and "stall" holds it until the test ends."""
    listener = socket.create_server(("127.0.0.1", 0))
    release = threading.Event()

    def serve():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with connection:
                path = connection.recv(4096).split(b" ")[1]
                connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\nContent-Length: "
                                   + str(len(NEW)).encode() + b"\r\n\r\n" + NEW[:len(NEW) // 2])
                if path == b"/whole":
                    connection.sendall(NEW[len(NEW) // 2:])
                elif path == b"/reset":
                    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                else:
                    release.wait(30)

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{listener.getsockname()[1]}"
    release.set()
    listener.close()


@pytest.mark.parametrize("path, expected", [("/whole", "new"), ("/reset", "old")])
def test_a_save_that_ends_or_fails_leaves_the_new_or_the_old_file(half_server, tmp_path, path, expected):
    saved = tmp_path / "saved.zip"
    saved.write_bytes(OLD)
    subprocess.run([built("access_probe"), "--file", saved, "--output", "save", half_server + path],
                   capture_output=True, timeout=60, check=True)
    assert saved.read_bytes() == {"new": NEW, "old": OLD}[expected]
    assert os.listdir(tmp_path) == ["saved.zip"]


@pytest.mark.parametrize("kill", [signal.SIGKILL, signal.SIGTERM])
def test_a_kill_during_a_save_leaves_the_old_file(half_server, processes, tmp_path, kill):
    saved = tmp_path / "saved.zip"
    saved.write_bytes(OLD)
    fetch = processes.start([built("access_probe"), "--file", saved, "--output", "save", half_server + "/stall"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The writer gathers small pieces up to 16 KiB; the first of them on the disk shows that the save is under way.
    wait_until(lambda: any(entry.stat().st_size >= 16384 for entry in tmp_path.iterdir() if entry.name != "saved.zip")
               or saved.stat().st_size != len(OLD), "part of the new content on the disk")
    os.killpg(fetch.pid, kill)
    fetch.wait(10)
    assert saved.read_bytes() == OLD
    # Only a kill that cannot be caught leaves the draft behind.
    if kill == signal.SIGTERM:
        assert os.listdir(tmp_path) == ["saved.zip"]
