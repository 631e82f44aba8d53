"""The network access library against real servers, driven through its command-line front end access_probe."""
import base64
import contextlib
import os
import shutil
import socket
import stat
import sys
import threading

import pytest
from conftest import (LOOPBACK, PEERS, built, cannot_run, free_port, unescape, wait_for_line, wait_until,
                      wait_until_read)

ACCEPT = (
    b"Accept: */*; q=0.300\r\nAccept: application/octet-stream; q=0.100\r\nAccept: text/x-vanilla\r\n"
    b"Accept: text/plain\r\nAccept: text/html\r\nUser-Agent: Corvane Vantrel /v1.0 \r\n"
)
LOG_AUTHORIZATION = 'log_format withauth "$request|$http_authorization";'
GIF = b"GIF89a" + bytes.fromhex("2c01 1400 80 00 00") + bytes(6) + b",\0\0\0\0\x2c\x01\x14\x00\0"
JPEG = bytes.fromhex("ffd8 ffe0 0010") + b"JFIF\0" + bytes(9) + bytes.fromhex("ffc0 0011 08 0014 012c 03")
BMP = b"BM" + bytes(12) + bytes.fromhex("28000000 2c010000 14000000 0100 1800") + bytes(24)


class Outcome:
    """What one run of the probe printed, by kind of line."""

    def __init__(self, output):
        self.lines = [line.partition(" ")[::2] for line in output.splitlines()]

    def all(self, kind):
        return [text for found, text in self.lines if found == kind]

    def messages(self):
        return [int(text.split()[0]) for text in self.all("message")]

    def pages(self):
        return [unescape(text) for text in self.all("page")]


class Probe:
    def __init__(self, processes, folder):
        self.processes, self.folder = processes, folder
        self.bin = folder / "bin"
        self.bin.mkdir()
        (folder / "tmp").mkdir()
        self.environment = {
            **os.environ,
            "ETC": str(folder),
            "TMP": str(folder / "tmp"),
            "PELORIN_ROOT": str(folder / "c"),
            "PELORIN_PATH": str(self.bin),
        }

    def __call__(self, *arguments, **settings):
        result = self.processes.run([built("access_probe"), *arguments], env=self.environment | settings)
        assert result.returncode == 0, result.stderr
        return Outcome(result.stdout)

    def install(self, name, script):
        """Puts a program on the search path."""
        path = self.bin / name
        path.write_text("#!/bin/sh\n" + script)
        path.chmod(path.stat().st_mode | stat.S_IXUSR)
        return path

    def install_recorder(self, name, exit_code=0):
        """A program that writes down its arguments, one a line, and copies the file that it was given."""
        record = self.folder / f"{name}.record"
        self.install(name, f'printf "%s\\n" "$@" >{record}.new\ncp "$1" {record}.file 2>/dev/null\n'
                     f'stat -c %a "$1" >{record}.mode 2>/dev/null\nmv {record}.new {record}\nexit {exit_code}\n')
        return record

    def temporary_files(self):
        return sorted(path.name for path in (self.folder / "tmp").iterdir())


@pytest.fixture
def probe(processes, tmp_path):
    return Probe(processes, tmp_path)


def test_the_request_is_exactly_the_specified_bytes(recorder, probe):
    peers = [recorder() for _ in range(3)]
    probe(f"http://{LOOPBACK}:{peers[0].port}/a/b.html#s")
    posted = probe("--post", "a=1&b=2", f"http://{LOOPBACK}:{peers[1].port}/f")
    probe(f"http://{LOOPBACK}:{peers[2].port}/x y\tz\r\nEvil: 1")
    assert peers[0].request() == b"GET /a/b.html HTTP/1.0\r\n" + ACCEPT + b"\r\n"
    assert peers[1].request().endswith(b"Content-length: 7\r\n\r\na=1&b=2")
    assert posted.all("log")[0].endswith(f" local GET http://{LOOPBACK}:{peers[1].port}/f")
    assert peers[2].request() == b"GET /x%20y%09z HTTP/1.0\r\n" + ACCEPT + b"\r\n"


def test_pages_text_and_error_bodies_from_nginx(nginx, probe):
    server = nginx(server="location /utf { charset utf-8; }")
    (server.root / "utf").mkdir()
    for name in ("page.html", "utf/page.html"):
        (server.root / name).write_bytes(b"<title>T</title><p>one &amp; <a href=b.html>two</a>")
    (server.root / "text.txt").write_bytes(b"a\r\n\xe9")
    outcome = probe(server.url("/page.html"), server.url("/utf/page.html"), server.url("/text.txt"),
                    server.url("/missing.html"))
    assert outcome.messages() == [0, 0, 0, 0]
    page, utf, text, missing = outcome.pages()
    assert page == utf == b"<TITLE>T</TITLE><P>one {amp} <A HREF=b.html>two</A>"
    assert text.endswith(b"[20]a[-102]\x82[21]")
    assert b"404 Not Found" in missing


def test_a_missing_temporary_folder_is_made_and_one_that_cannot_be_is_named(nginx, probe):
    server = nginx()
    (server.root / "text.txt").write_bytes(b"hello")
    assert probe(server.url("/text.txt"), TMP="C:\\TMP").messages() == [0]
    shutil.rmtree(probe.folder / "c" / "TMP")
    assert probe(server.url("/text.txt"), TMP="C:\\TMP").messages() == [0]
    assert (probe.folder / "c" / "TMP").is_dir()

    blocked = probe.folder / "a-file" / "tmp"
    blocked.parent.write_text("")
    outcome = probe(server.url("/text.txt"), TMP=str(blocked))
    assert outcome.all("message") == [f"2103 failed The folder {blocked} is missing and cannot be made."]


def test_view_source_hands_over_the_bytes_in_a_htm_file(nginx, probe):
    server = nginx()
    source = b"<p>caf\xe9\r\n<!-- kept --></p>\n"
    (server.root / "page.html").write_bytes(source)
    record = probe.install_recorder("scrivel")
    probe.install("hollmark.exe", 'program=$1; shift\n"$program" "$1"\n')
    outcome = probe("--output", "source", server.url("/page.html"))
    assert outcome.messages() == [0]
    wait_until(record.exists, "the editor")
    assert record.read_text().splitlines()[0].endswith(".htm")
    assert (probe.folder / "scrivel.record.file").read_bytes() == source


def test_picture_sizes_are_known_before_the_end(nginx, probe):
    server = nginx(server="limit_rate 30k;")
    padding = bytes(60_000)
    pictures = {"p.gif": GIF, "p.jpg": JPEG, "p.bmp": BMP}
    for name, header in pictures.items():
        (server.root / name).write_bytes(header + padding)
    outcome = probe(*[item for name in pictures for item in ("--output", "image", server.url("/" + name))])
    sizes = outcome.all("picture")
    assert [line.split()[1] for line in sizes] == ["300x20"] * 3, outcome.lines
    assert all(int(line.split()[-1]) < len(padding) for line in sizes), sizes


def test_a_stock_nginx_serves_bitmaps_that_show(nginx, probe):
    types = PEERS / "etc/nginx/mime.types"
    if not types.exists():
        cannot_run("nginx's own types are missing: list nginx-common in tests/e2e/peers.txt")
    assert "image/x-ms-bmp" in types.read_text()
    server = nginx(server=f"location /stock/ {{ include {types}; }}")
    (server.root / "stock").mkdir()
    (server.root / "stock/p.bmp").write_bytes(BMP)
    outcome = probe("--output", "image", server.url("/stock/p.bmp"))
    assert outcome.messages() == [0]
    assert [line.split()[1] for line in outcome.all("picture")] == ["300x20"], outcome.lines


def test_redirections_show_their_target(nginx, probe):
    server = nginx(server="""
        absolute_redirect off;
        location = /relative { return 302 /target.html; }
        location = /posted { return 302 /target.html; }
        location = /loop { return 302 /loop; }
        location = /home { return 302 /etc/passwd; }
        location = /session { return 302 telnet://h.example:2323; }
        location = /disk { return 302 file:///etc/passwd; }
    """)
    absolute = nginx(server=f"location = /absolute {{ return 301 {server.url('/target.html')}; }}")
    (server.root / "target.html").write_text("<b>target")
    record = probe.install_recorder("ardwyn")
    outcome = probe(absolute.url("/absolute"), server.url("/relative"), "--post", "a=1", server.url("/posted"),
                    server.url("/loop"), server.url("/home"), server.url("/session"), server.url("/disk"))
    assert outcome.messages() == [0, 0, 0, 2020, 0, 2021, 2021]
    assert not record.exists(), "a server starts no program"
    *targets, home = outcome.pages()
    assert targets == [b"<B>target"] * 3
    assert b"404 Not Found" in home, "a server's path names no file of this machine"
    wait_for_line(server.log, '"GET /target.html HTTP/1.0" 200.*$')
    assert 'POST /target' not in server.log.read_text()
    assert server.log.read_text().count('"GET /loop ') == 11


def test_a_redirection_to_a_cached_page_shows_it(nginx, probe):
    server = nginx(server="absolute_redirect off; location = /old { return 302 /new.html; }")
    (server.root / "new.html").write_text("<i>new")
    # The first load leaves the document in the anchor's memory cache only in the browser; here the second load
    # must fetch the target past any cache and show it.
    outcome = probe(server.url("/new.html"), server.url("/old"))
    assert outcome.pages() == [b"<I>new", b"<I>new"]


@pytest.fixture
def protected(nginx, tmp_path):
    (tmp_path / "users").write_text("user:{PLAIN}pass\n")
    other = nginx(http=LOG_AUTHORIZATION, server="access_log %s withauth;" % (tmp_path / "other.log"))
    (other.root / "x.html").write_text("<b>other")
    server = nginx(http=LOG_AUTHORIZATION, server=f"""
        access_log {tmp_path / "auth.log"} withauth;
        location /docs {{ auth_basic "Staff"; auth_basic_user_file {tmp_path / "users"};
            location = /docs/away {{ return 302 {other.url("/x.html")}; }} }}
        location /more {{ auth_basic "Staff"; auth_basic_user_file {tmp_path / "users"}; }}
    """)
    (server.root / "docs/a").mkdir(parents=True)
    (server.root / "more").mkdir()
    (server.root / "more/m.html").write_text("<b>more")
    for name in ("b.html", "c.html"):
        (server.root / "docs/a" / name).write_text(f"<b>{name}")
    server.other = other
    return server


def test_a_password_is_asked_once_for_its_realm_and_kept_to_its_server(protected, probe, tmp_path):
    outcome = probe("--login", "user:wrong", "--login", "user:pass", "--login", "user:pass",
                    protected.url("/docs/a/b.html"), protected.url("/docs/a/c.html"), protected.url("/docs/away"),
                    protected.url("/more/m.html"))
    assert outcome.messages() == [0, 0, 0, 0]
    assert outcome.all("login") == [
        "Document is protected. Enter username for Staff at 127.0.0.1",
        "Authorization failed. Enter username for Staff at 127.0.0.1",
        "Authorization failed. Enter username for Staff at 127.0.0.1",
    ]
    assert outcome.all("confirm") == ["Authorization failed.  Retry?"]
    assert outcome.all("warning") == ["Access without authorization denied -- retrying."]
    credentials = base64.b64encode(b"user:pass").decode()
    assert f"GET /docs/a/c.html HTTP/1.0|Basic {credentials}" in (tmp_path / "auth.log").read_text()
    assert (tmp_path / "other.log").read_text() == "GET /x.html HTTP/1.0|-\n"


def test_cancel_sends_no_credentials(protected, probe, tmp_path):
    assert probe(protected.url("/docs/a/b.html")).messages() == [2001]
    assert probe("--login", "user:wrong", "--refuse", protected.url("/docs/a/b.html")).messages() == [2001]
    assert [line.split("|")[1] for line in (tmp_path / "auth.log").read_text().splitlines()] == ["-", "-", "Basic " +
                                                                                            base64.b64encode(b"user:wrong").decode()]


def test_a_proxy_carries_all_but_local_files_until_it_is_cleared(nginx, tinyproxy, probe, tmp_path):
    server, proxy = nginx(), tinyproxy()
    (server.root / "x.html").write_text("<b>x")
    (tmp_path / "local.html").write_text("<b>local")
    outcome = probe("--proxy", proxy.url(), server.url("/x.html"), f"file://{tmp_path}/local.html",
                    "--proxy", proxy.url("").rstrip("/"), "--reload", server.url("/x.html"),
                    "--proxy", "", "--reload", server.url("/x.html"))
    assert outcome.messages() == [0, 0, 0, 0]
    assert outcome.pages() == [b"<B>x", b"<B>local", b"<B>x", b"<B>x"]
    wait_until(lambda: proxy.log.read_text().count(f"GET {server.url('/x.html')} HTTP/1.0") == 2,
               "both loads through the proxy, the one named without its last '/' too")
    assert proxy.log.read_text().count("GET ") == 2
    assert server.log.read_text().count('"GET /x.html HTTP/1.0"') == 3


def test_failures_give_their_message(nginx, probe, tmp_path, dnsmasq):
    resolver = dnsmasq({"known.example": LOOPBACK})
    os.mkfifo(tmp_path / "fifo")
    outcome = probe("--name-server", f"{LOOPBACK}:{resolver.port}", f"http://{LOOPBACK}:{free_port()}/",
                    "http://unknown.example/", "xyz://h/", "HTTP://h/", "mailto:joe@example.org", f"file://{tmp_path}",
                    f"file://{tmp_path}/fifo")
    *messages, fifo = outcome.messages()
    assert messages == [1035, 1201, 2017, 2017, 2401, 2100]
    assert fifo != 0, "only regular files are read"
    assert outcome.all("log")[4].endswith(" local FAIL mailto:joe@example.org")


def test_a_name_that_only_the_name_server_knows_loads(nginx, probe, dnsmasq):
    server = nginx()
    (server.root / "n.html").write_text("<b>named")
    resolver = dnsmasq({"1st.example": LOOPBACK, "www.example": LOOPBACK})
    outcome = probe("--name-server", f"{LOOPBACK}:{resolver.port}", f"http://www.example:{server.port}/n.html",
                    f"http://1st.example:{server.port}/n.html")
    assert outcome.messages() == [0, 0]
    wait_for_line(resolver.log, "query.* 1st.example")


def test_halt_ends_the_wait_on_a_silent_server(probe):
    with socket.socket() as silent:
        silent.bind((LOOPBACK, 0))
        silent.listen()
        outcome = probe("--halt-after", "300", f"http://{LOOPBACK}:{silent.getsockname()[1]}/")
    assert outcome.messages() == [1042]
    waited = int(outcome.all("halted")[0].split()[0])
    assert waited <= 500, f"{waited} ms"


def test_a_saved_file_is_whole_or_gone(nginx, probe, tmp_path):
    server = nginx(server="location /slow { limit_rate 100k; }")
    body = os.urandom(300_000)
    (server.root / "slow").mkdir()
    for name in ("r.zip", "slow/r.zip"):
        (server.root / name).write_bytes(body)
    target = tmp_path / "a b;c.zip"
    outcome = probe("--file", str(target), server.url("/r.zip"))
    assert outcome.messages() == [0]
    assert outcome.all("confirm")[0].startswith("There is no viewer registered for this type of file.")
    assert outcome.all("file") == ["Filename to store " + server.url("/r.zip")[:30] + " |r.zip"]
    assert target.read_bytes() == body

    target.unlink()
    assert probe("--refuse", server.url("/r.zip")).messages() == [2108]
    assert probe("--file", "/dev/full", server.url("/r.zip")).messages() == [2104]
    outcome = probe("--file", str(target), "--halt-after", "500", server.url("/slow/r.zip"))
    assert outcome.messages() == [1042]
    assert not target.exists()


class PacedServer:
    """Sends its reply in the pieces given, after the client's request, each once the client has read the one before."""

    def __init__(self, *pieces):
        self.socket = socket.socket()
        self.socket.bind((LOOPBACK, 0))
        self.socket.listen()
        self.port = self.socket.getsockname()[1]
        threading.Thread(target=self.answer, args=(pieces,), daemon=True).start()

    def answer(self, pieces):
        client, _ = self.socket.accept()
        with client:
            client.recv(4096)
            for piece in pieces:
                wait_until_read(client)
                client.sendall(piece)


def test_a_status_line_that_arrives_in_pieces_is_still_one(probe):
    server = PacedServer(b"HTTP/1.", b"0 200 OK\r\nContent-Type: text/html\r\n\r\n<b>paced")
    outcome = probe(f"http://{LOOPBACK}:{server.port}/")
    assert (outcome.messages(), outcome.pages()) == ([0], [b"<B>paced"])


def test_a_status_line_without_end_fails_the_load_and_no_more(probe):
    """100 MB of a status line without a line feed: the probe gives up with a message, and its memory stays small."""
    with socket.socket() as server:
        server.bind((LOOPBACK, 0))
        server.listen()
        sent = []

        def answer():
            client, _ = server.accept()
            with client:
                client.recv(4096)
                block, total = b"x" * 65536, 0
                with contextlib.suppress(OSError):
                    client.sendall(b"HTTP/1.0 200 ")
                    while total < 100_000_000:
                        client.sendall(block)
                        total += len(block)
                sent.append(total)

        thread = threading.Thread(target=answer, daemon=True)
        thread.start()
        # The probe runs under a parent of its own, whose only child it is, so that its peak size can be read.
        measured = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:]);"
                    "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, file=sys.stderr)")
        result = probe.processes.run([sys.executable, "-c", measured, built("access_probe"),
                                      f"http://{LOOPBACK}:{server.getsockname()[1]}/"], env=probe.environment)
        thread.join(timeout=30)
    assert Outcome(result.stdout).messages() == [2019], result.stdout
    assert sent and sent[0] < 100_000_000, "the probe stops reading"
    assert int(result.stderr.split()[-1]) < 100 * 1024, f"peak {result.stderr.split()[-1]} KiB"


def test_a_reset_connection_leaves_no_file(probe, tmp_path):
    with socket.socket() as server:
        server.bind((LOOPBACK, 0))
        server.listen()

        def answer():
            client, _ = server.accept()
            client.recv(4096)
            client.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n\r\n" + bytes(50_000))
            client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, (1).to_bytes(4, "little") + bytes(4))
            client.close()

        threading.Thread(target=answer, daemon=True).start()
        target = tmp_path / "cut.zip"
        outcome = probe("--file", str(target), f"http://{LOOPBACK}:{server.getsockname()[1]}/cut.zip")
    assert outcome.messages() == [1028]
    assert not target.exists()


def test_a_viewer_gets_its_file_which_is_gone_when_it_ends(nginx, probe):
    server = nginx()
    document = b"%PDF-1.4\r\n" + os.urandom(1000)
    (server.root / "d.pdf").write_bytes(document)
    record = probe.install_recorder("reader")
    probe.install("hollmark.exe", f'exec {built("hollmark")} "$@"\n')
    outcome = probe("--view", "application/pdf=reader -x", server.url("/d.pdf"))
    assert outcome.messages() == [0]
    wait_until(record.exists, "the viewer")
    arguments = record.read_text().splitlines()
    assert len(arguments) == 1 and arguments[0].endswith(".pdf")
    assert (probe.folder / "reader.record.file").read_bytes() == document
    assert (probe.folder / "reader.record.mode").read_text() == "600\n"
    wait_until(lambda: not os.path.exists(arguments[0]), "the starter to delete the file")

    copy = probe.folder / "copy.pdf"
    outcome = probe("--file", str(copy), "--view", "application/pdf=nowhere", server.url("/d.pdf"))
    assert outcome.all("confirm")[0].startswith("Cannot find viewer nowhere.")
    assert copy.read_bytes() == document
    assert probe.temporary_files() == []


def test_the_starter_gives_the_viewers_exit_code_and_deletes_the_file(probe, processes, tmp_path):
    probe.install("fails", "exit 3\n")
    shown = tmp_path / "shown.pdf"
    for viewer, expected in ((probe.bin / "fails", 3), (tmp_path / "missing", None)):
        shown.write_bytes(b"x")
        result = processes.run([built("hollmark"), viewer, shown, "#", shown], env=probe.environment | {"DISPLAY": ""})
        assert result.returncode == expected if expected else result.returncode != 0
        assert not shown.exists()


def test_telnet_starts_the_client_only_for_a_plain_host(probe):
    record = probe.install_recorder("ardwyn")
    outcome = probe("telnet://joe@h.example:2323", "telnet://-x", "--output", "image", "telnet://h.example")
    assert outcome.messages() == [0, 2400, 2400]
    assert outcome.all("confirm") == ["When you are connected, log in as joe"]
    wait_until(record.exists, "the telnet client")
    assert record.read_text() == "-p\n2323\nh.example\n"


SOCKS_PORT = 1080
GRANTED = b"\x00\x5a" + bytes(6)


def test_the_socks_relay_carries_the_load_and_answers_for_names(private_network, danted, dnsmasq, nginx, probe):
    server = nginx()
    (server.root / "n.html").write_text("<b>relayed")
    dnsmasq({"only.example": LOOPBACK}, port=53)
    relay = danted(port=SOCKS_PORT)
    outcome = probe("--socks", LOOPBACK, f"http://only.example:{server.port}/n.html")
    assert outcome.messages() == [0]
    assert outcome.pages() == [b"<B>relayed"]
    wait_for_line(relay.log, "pass.*connect")


def test_the_socks_request_names_the_user(private_network, recorder, probe):
    destination = socket.inet_aton("127.1.2.3")
    for user, expected in (("tester", b"tester"), (None, b"pelorinuser")):
        peer = recorder(GRANTED + b"HTTP/1.0 200 OK\r\n\r\n<b>hi", port=SOCKS_PORT)
        settings = {"USER": user} if user else {}
        environment = {key: value for key, value in probe.environment.items() if key != "USER"}
        probe.environment = environment
        assert probe("--socks", LOOPBACK, "http://127.1.2.3:8080/", **settings).messages() == [0]
        request = peer.request()
        assert request.startswith(b"\x04\x01" + (8080).to_bytes(2, "big") + destination + expected + b"\x00GET / ")


def test_a_relay_that_denies_fails_the_load(private_network, danted, nginx, probe):
    server = nginx()
    danted("socks block { from: 0.0.0.0/0 to: 0.0.0.0/0 log: connect error }", port=SOCKS_PORT)
    assert probe("--socks", LOOPBACK, server.url("/")).messages() != [0]
    assert not server.log.read_text()


def test_the_root_of_a_protected_server_asks_once(nginx, probe, tmp_path):
    (tmp_path / "users").write_text("user:{PLAIN}pass\n")
    server = nginx(server=f'auth_basic "Staff"; auth_basic_user_file {tmp_path / "users"};')
    (server.root / "index.html").write_text("<b>root")
    outcome = probe("--login", "user:pass", server.url("/"), server.url("/"), server.url("/index.html"))
    assert outcome.messages() == [0, 0, 0]
    assert len(outcome.all("login")) == 1
