#!/usr/bin/env python3
"""Times FTP loads from stock servers on loopback, proftpd, pyftpdlib and vsftpd, against curl for the same addresses: the
root listing, a small file and a 200 MB file, each loaded by access_probe as a worker of the browser does.

    bench/access/ftp_servers.py [build folder] [runs]

Prints one line for each server and load: "SERVER WHAT: probe P s, curl C s" (medians of the runs)."""
import grp
import logging
import os
import pathlib
import pwd
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import warnings

LARGE = 200_000_000


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port)).close()
            return
        except OSError:
            time.sleep(0.05)
    sys.exit(f"no server on port {port}")


def proftpd_configuration(folder, root, port):
    """A proftpd that any user can run: a login of its own file, no chroot, no change of user."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        import crypt  # the one way to make the login file's hash with the standard library

        password = crypt.crypt("pw", crypt.mksalt(crypt.METHOD_SHA512))
    user, group = os.getuid(), os.getgid()
    (folder / "passwd").write_text(f"u:{password}:{user}:{group}::{root}:/bin/sh\n")
    (folder / "group").write_text(f"users:x:{group}:\n")
    (folder / "passwd").chmod(0o600)
    lines = [
        "ServerType standalone", "DefaultAddress 127.0.0.1", f"Port {port}", "UseIPv6 off", "UseReverseDNS off",
        f"User {pwd.getpwuid(user).pw_name}", f"Group {grp.getgrgid(group).gr_name}", f"PidFile {folder}/pid",
        f"ScoreboardFile {folder}/scoreboard", "DelayTable none", "WtmpLog off", "TransferLog none",
        f"SystemLog {folder}/system.log", 'ServerIdent on "Ready"', "RequireValidShell off", "RootLogin on",
        f"AuthUserFile {folder}/passwd", f"AuthGroupFile {folder}/group", "AuthOrder mod_auth_file.c",
        "<IfModule mod_ctrls.c>", "ControlsEngine off", "</IfModule>",
    ]
    (folder / "proftpd.conf").write_text("\n".join(lines) + "\n")
    return folder / "proftpd.conf"


def vsftpd_configuration(folder, root, port):
    (folder / "empty").mkdir()
    lines = [
        "listen=YES", "listen_address=127.0.0.1", f"listen_port={port}", "anonymous_enable=YES", "local_enable=NO",
        "write_enable=NO", f"anon_root={root}", f"ftp_username={pwd.getpwuid(os.getuid()).pw_name}",
        f"secure_chroot_dir={folder / 'empty'}", "run_as_launching_user=YES", "seccomp_sandbox=NO", "background=NO",
        "pasv_address=127.0.0.1",
    ]
    (folder / "vsftpd.conf").write_text("\n".join(lines) + "\n")
    return folder / "vsftpd.conf"


def timed(command, environment):
    """Seconds from start to exit; a load that failed ends the run."""
    start = time.perf_counter()
    done = subprocess.run([str(part) for part in command], env=environment, capture_output=True, text=True,
                          timeout=120)
    elapsed = time.perf_counter() - start
    if done.returncode or ("access_probe" in str(command[0]) and "message 0 loaded" not in done.stdout):
        sys.exit(f"{command} failed:\n{done.stdout[-2000:]}{done.stderr[-2000:]}")
    return elapsed


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    peers = build / "peers/usr/sbin"
    proftpd, vsftpd = (shutil.which(name, path=f"{peers}:/usr/sbin") for name in ("proftpd", "vsftpd"))
    if not proftpd or not vsftpd:
        sys.exit("proftpd or vsftpd is missing: ./test unpacks them into the build folder")
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.getLogger("pyftpdlib").setLevel(logging.WARNING)

    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        root = folder / "root"
        root.mkdir()
        for index in range(20):
            (root / f"file{index}.txt").write_text("x" * index)
        (root / "small.txt").write_text("a small file\n")
        with open(root / "large.bin", "wb") as large:
            large.write(os.urandom(LARGE))
        scratch = folder / "c"

        port = free_port()
        server = subprocess.Popen([proftpd, "-n", "-q", "-c", proftpd_configuration(folder, root, port)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        vsftpd_port = free_port()
        very = subprocess.Popen([vsftpd, vsftpd_configuration(folder, root, vsftpd_port)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        authorizer = DummyAuthorizer()
        authorizer.add_user("u", "pw", str(root))
        handler = type("Handler", (FTPHandler,), {"authorizer": authorizer})
        python = FTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=python.serve_forever, kwargs={"timeout": 0.2})
        thread.start()
        try:
            wait_for_port(port)
            wait_for_port(vsftpd_port)
            servers = {"proftpd": f"u:pw@127.0.0.1:{port}",
                       "pyftpdlib": "u:pw@127.0.0.1:%d" % python.socket.getsockname()[1],
                       "vsftpd": f"127.0.0.1:{vsftpd_port}"}
            environment = dict(os.environ, PELORIN_ROOT=str(scratch))
            for server_name, authority in servers.items():
                for what, path in (("root listing", "/"), ("small file", "/small.txt"), ("200 MB file", "/large.bin")):
                    address = f"ftp://{authority}{path}"
                    saved = folder / "saved"
                    output = ["--output", "save", "--file", saved] if path != "/" else []
                    probe = [build / "testbin/access_probe", "--email", "me@home", *output, address]
                    curl = ["curl", "-s", "-o", saved, address]
                    probe_times, curl_times = [], []
                    for _ in range(runs):
                        saved.unlink(missing_ok=True)
                        probe_times.append(timed([str(part) for part in probe], environment))
                        curl_times.append(timed([str(part) for part in curl], environment))
                    print(f"{server_name} {what}: probe {statistics.median(probe_times):.3f} s, "
                          f"curl {statistics.median(curl_times):.3f} s", flush=True)
        finally:
            for process in (server, very):
                process.terminate()
                process.wait()
            python.close_all()
            thread.join()


if __name__ == "__main__":
    main()
