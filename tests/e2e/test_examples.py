"""The servers of examples/ that the README and docs/ tell a reader to start, started as written on a free port, and
asked what the examples ask of them."""
import io
import os
import pathlib
import signal
import socket
import subprocess
import zipfile

import pytest

from conftest import LOOPBACK, built, free_port, wait_for_line, wait_for_port

EXAMPLES = pathlib.Path(__file__).parents[2] / "examples"


def gopher(port, selector):
    with socket.create_connection((LOOPBACK, port), timeout=10) as connection:
        connection.sendall(selector.encode() + b"\r\n")
        return b"".join(iter(lambda: connection.recv(65536), b""))


def test_the_snmp_agent_answers_the_community_public(processes, tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    port = free_port(socket.SOCK_DGRAM)
    processes.start([EXAMPLES / "snmp_agent.sh", port], log="agent.out")
    wait_for_line(tmp_path / "agent.out", "NET-SNMP version", timeout=60)
    result = processes.run([built("snmp"), "-c", "public", "-p", port, "get", "sysDescr.0"],
                           env={"PELORIN_ROOT": str(tmp_path / "c")})
    assert (result.returncode, result.stdout) == (0, "sysDescr.0 : the example agent of the suite\n")


def test_the_update_server_offers_a_package_with_an_install_exit(processes, tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    port = free_port()
    server = processes.start([EXAMPLES / "update_server.sh", port], log="server.out")
    wait_for_port(port, timeout=60, process=server)
    [package, about, end] = gopher(port, "/pk").decode().splitlines()
    assert end == "."
    kind, selector = package[0], package.split("\t")[1]
    assert (kind, package.split("\t")[0][1:]) == ("5", f"Example package [size {len(gopher(port, selector))}]")
    assert about.startswith("0About these updates\t")
    archive = zipfile.ZipFile(io.BytesIO(gopher(port, selector)))
    assert sorted(archive.namelist()) == ["UPDINST.CMD", "readme.txt"]
    exit_script = archive.read("UPDINST.CMD").decode()
    assert "$TARGET_PATH" in exit_script and exit_script.endswith("exit 0\r\n")
    subprocess.run(["bash", "-n", EXAMPLES / "dialer" / "try.sh"], check=True)


@pytest.mark.parametrize("script, kind, ready", [
    ("update_server.sh", socket.SOCK_STREAM, "The update server answers"),
    ("snmp_agent.sh", socket.SOCK_DGRAM, "NET-SNMP version"),
])
def test_a_term_to_the_script_alone_ends_its_server_and_frees_the_port(processes, tmp_path, monkeypatch, script, kind,
                                                                       ready):
    """As `kill $!` after `examples/... &` sends it: to the script, not to its group."""
    monkeypatch.setenv("TMPDIR", str(tmp_path / "tmp"))
    (tmp_path / "tmp").mkdir()
    port = free_port(kind)
    server = processes.start([EXAMPLES / script, port], log="server.out")
    wait_for_line(tmp_path / "server.out", ready, timeout=60)
    if kind == socket.SOCK_STREAM:
        wait_for_port(port, timeout=60, process=server)
    os.kill(server.pid, signal.SIGTERM)
    assert server.wait(timeout=10) == 128 + signal.SIGTERM
    # The script itself binds again with SO_REUSEADDR, which the waits of earlier connections do not stop, but a
    # listener does.
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, kind == socket.SOCK_STREAM)
        probe.bind((LOOPBACK, port))
    assert list((tmp_path / "tmp").iterdir()) == []
