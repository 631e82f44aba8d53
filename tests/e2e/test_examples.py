"""The servers of examples/ that the README and docs/ tell a reader to start, started as written on a free port, and
asked what the examples ask of them."""
import io
import pathlib
import socket
import subprocess
import zipfile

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
