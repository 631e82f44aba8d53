#!/usr/bin/env python3
"""usage: measure.py SNMP_PROGRAM SNMPD_PROGRAM

Times a get from launch to exit, and compares the CPU time that a walk of the whole tree costs the tool and the agent.
"""
import os
import pathlib
import socket
import statistics
import subprocess
import sys
import tempfile
import time

GETS = 300
WALKS = 5


def free_port():
    with socket.socket(type=socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def run(command):
    """The elapsed and the CPU milliseconds of one run."""
    quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    _, status, usage = os.wait4(os.posix_spawn(command[0], command, os.environ, file_actions=quiet), 0)
    if status:
        sys.exit(f"{command} failed")
    return (time.perf_counter() - start) * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def cpu_milliseconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().split()
    return (int(fields[13]) + int(fields[14])) * 1000 / os.sysconf("SC_CLK_TCK")


def measure(tool, agent):
    run([*tool, "get", "sysDescr.0"])  # Its resends wait for the agent to start.
    elapsed, cpu = zip(*(run([*tool, "get", "sysDescr.0"]) for _ in range(GETS)))
    print(f"get: {statistics.median(elapsed):.2f} ms elapsed, {statistics.median(cpu):.2f} ms CPU (medians)")
    before = cpu_milliseconds(agent.pid)
    spent = sum(run([*tool, "walk", "iso"])[1] for _ in range(WALKS))
    print(f"walk: tool {spent / WALKS:.0f} ms CPU, agent {(cpu_milliseconds(agent.pid) - before) / WALKS:.0f} ms CPU")


def main(tool, snmpd):
    with tempfile.TemporaryDirectory() as folder:
        port = free_port()
        settings = pathlib.Path(folder, "conf")
        settings.write_text(f"agentaddress udp:127.0.0.1:{port}\nrocommunity bench 127.0.0.1\n")
        os.environ.update(MIBS="", SNMP_PERSISTENT_DIR=folder, PELORIN_ROOT=f"{folder}/c", ETC="C:\\TCPIP\\ETC")
        with subprocess.Popen([snmpd, "-f", "-Lf", os.devnull, "-I", "-smux", "-C", "-c", settings]) as agent:
            try:
                measure([tool, "-c", "bench", "-p", str(port)], agent)
            finally:
                agent.kill()


if __name__ == "__main__":
    main(*sys.argv[1:]) if len(sys.argv) == 3 else sys.exit(__doc__)
