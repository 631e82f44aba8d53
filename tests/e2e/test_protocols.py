"""The access library's FTP, Gopher, news and WAIS clients against real servers on loopback, through the command that
loads addresses the way a worker of the browser does. The news server's port is fixed, so it runs in a network of its
own."""
import contextlib
import grp
import os
import pathlib
import pwd
import re
import socket
import subprocess
import threading
import warnings

import pytest

from conftest import built, cannot_run, free_port, peer_program, unescape, wait_for_port

MEBIBYTE = 1024 * 1024


class Page:
    """What access_probe printed for one address: the page, the questions it asked and its status lines."""

    def __init__(self, lines):
        self.text = "".join(unescape(text).decode("latin-1") for kind, text in lines if kind == "page")
        self.asked = [text for kind, text in lines if kind in ("input", "login")]
        self.status = [text for kind, text in lines if kind == "status"]
        self.message = int(lines[-1][1].split()[0])


@pytest.fixture(autouse=True)
def scratch_drive(tmp_path, monkeypatch):
    monkeypatch.setenv("PELORIN_ROOT", str(tmp_path / "c"))


def fetch(*arguments, environment=None):
    command = [built("access_probe"), *arguments]
    output = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=120,
                            env=environment, check=True).stdout
    pages, lines = [], []
    for line in output.splitlines():
        kind, _, text = line.partition(" ")
        lines.append((kind, text))
        if kind == "message":
            pages.append(Page(lines))
            lines = []
    return pages


def all_bytes():
    return bytes(range(256)) * (MEBIBYTE // 256)


@pytest.fixture
def ftp_tree(tmp_path):
    root = tmp_path / "ftp"
    (root / "pub" / "dir").mkdir(parents=True)
    (root / "pub" / "empty").mkdir()
    (root / "a~b" / "sub").mkdir(parents=True)
    (root / "a~b" / "sub" / "inside").write_bytes(b"x")
    for folder in ("a#b", "q?dir"):
        (root / folder).mkdir()
        (root / folder / "inside").write_bytes(b"x")
    listed = root / "pub" / "dir"
    (listed / "beta").write_bytes(b"")
    (listed / "Alpha").write_bytes(b"a" * 999)
    (listed / "gamma").write_bytes(b"g" * MEBIBYTE)
    (listed / ("n" * 30)).write_bytes(b"")
    for name in ("x.zip", "x.gz"):
        (root / "pub" / name).write_bytes(all_bytes())
    (root / "lead").mkdir()
    (root / "lead" / " lead.txt").write_bytes(b"lead")
    return root


@pytest.fixture
def vsftpd(ftp_tree, tmp_path, processes):
    binary = peer_program("vsftpd")

    def start(*extra):
        port = free_port()
        (tmp_path / "empty").mkdir(exist_ok=True)
        settings = [
            "listen=YES", "listen_address=127.0.0.1", f"listen_port={port}", "anonymous_enable=YES",
            "local_enable=NO", "write_enable=NO", f"anon_root={ftp_tree}", f"ftp_username={os.environ.get('USER', 'root')}",
            f"secure_chroot_dir={tmp_path / 'empty'}", "run_as_launching_user=YES", "seccomp_sandbox=NO",
            "background=NO", "pasv_address=127.0.0.1", "ftpd_banner=Welcome", *extra,
        ]
        configuration = tmp_path / f"vsftpd-{port}.conf"
        configuration.write_text("\n".join(settings) + "\n")
        processes.start([binary, configuration], log=f"vsftpd-{port}.log")
        wait_for_port(port)
        return f"127.0.0.1:{port}"

    return start


@pytest.fixture
def pyftpd(ftp_tree):
    try:
        from pyftpdlib import servers as pyftpdlib
    except ImportError:
        cannot_run("python3-pyftpdlib is missing: see packages.txt")
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler

    authorizer = DummyAuthorizer()
    authorizer.add_user("u", "pw", str(ftp_tree))
    authorizer.add_anonymous(str(ftp_tree))
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer})
    server = pyftpdlib.FTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2})
    thread.start()
    yield "127.0.0.1:%d" % server.socket.getsockname()[1]
    server.close_all()
    thread.join()


@pytest.fixture
def proftpd(ftp_tree, tmp_path, processes):
    """A proftpd that any user can run: its login "u" with the password "pw" comes from a file of its own, and it
    neither changes its user nor its root, as its anonymous login would."""
    binary = peer_program("proftpd")
    user, group = os.getuid(), os.getgid()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        import crypt  # the one way to make the login file's hash with the standard library

        password = crypt.crypt("pw", crypt.mksalt(crypt.METHOD_SHA512))

    def start(*extra):
        port = free_port()
        folder = tmp_path / f"proftpd-{port}"
        folder.mkdir()
        (folder / "passwd").write_text(f"u:{password}:{user}:{group}::{ftp_tree}:/bin/sh\n")
        (folder / "passwd").chmod(0o600)
        (folder / "group").write_text(f"users:x:{group}:\n")
        settings = [
            "ServerType standalone", "DefaultAddress 127.0.0.1", f"Port {port}", "UseIPv6 off", "UseReverseDNS off",
            f"User {pwd.getpwuid(user).pw_name}", f"Group {grp.getgrgid(group).gr_name}", f"PidFile {folder}/pid",
            f"ScoreboardFile {folder}/scoreboard", "DelayTable none", "WtmpLog off", "TransferLog none",
            f"SystemLog {folder}/system.log", "RequireValidShell off", "RootLogin on", f"AuthUserFile {folder}/passwd",
            f"AuthGroupFile {folder}/group", "AuthOrder mod_auth_file.c", "<IfModule mod_ctrls.c>",
            "ControlsEngine off", "</IfModule>", 'LogFormat commands "%m"', f"ExtendedLog {folder}/commands.log ALL commands",
            *extra,
        ]
        (folder / "proftpd.conf").write_text("\n".join(settings) + "\n")
        process = processes.start([binary, "-n", "-q", "-c", folder / "proftpd.conf"], log=f"proftpd-{port}.log")
        wait_for_port(port, process=process)
        return f"u:pw@127.0.0.1:{port}", folder / "commands.log"

    return start


def entry_lines(page):
    return [line for line in page.text.splitlines() if "internal-gopher-" in line and "Parent" not in line]


def test_ftp_listing_shows_sorted_entries_with_sizes(vsftpd):
    server = vsftpd()
    listing, empty = fetch("--email", "me@home", f"ftp://{server}/pub/dir/", f"ftp://{server}/pub/empty/")
    assert listing.message == 0, listing.text
    assert "<TITLE>Index of /pub/dir/</TITLE>" in listing.text
    assert '<A HREF=..>Parent directory</A>' in listing.text
    names = [re.search(r">([^<]*)</A>", line).group(1) for line in entry_lines(listing)]
    assert names == ["Alpha", "beta", "gamma", "n" * 21 + ">"]
    sizes = {name: re.search(r"</A> +\S+ \S+ +(\S+)", line).group(1) for name, line in zip(names, entry_lines(listing))}
    assert sizes == {"Alpha": "1K", "beta": "0K", "gamma": "1.1M", "n" * 21 + ">": "0K"}
    assert listing.text.endswith("<HR>4 files</PRE>")
    assert empty.text.endswith("<HR>Empty directory</PRE>")


def test_ftp_directory_without_slash_and_with_an_escaped_name(vsftpd):
    server = vsftpd()
    plain, odd = fetch("--email", "me@home", f"ftp://{server}/pub/dir", f"ftp://{server}/a~b/sub")
    assert plain.message == 0, plain.text
    assert "<A HREF=dir/Alpha>Alpha</A>" in plain.text
    assert "<A HREF=dir/..>Parent directory</A>" in plain.text
    assert odd.message == 0, odd.text
    assert "<A HREF=sub/inside>inside</A>" in odd.text


def test_ftp_parent_link_of_a_name_that_needs_escaping(vsftpd):
    server = vsftpd()
    root, hashed, queried = fetch("--email", "me@home", f"ftp://{server}/", f"ftp://{server}/a%23b",
                                  f"ftp://{server}/q%3Fdir")
    assert "<A HREF=/a%23b>a#b/</A>" in root.text and "<A HREF=/q%3Fdir>q?dir/</A>" in root.text
    for page, name in ((hashed, "a%23b"), (queried, "q%3Fdir")):
        assert page.message == 0, page.text
        assert f"<A HREF={name}/..>Parent directory</A>" in page.text
        assert f"<A HREF={name}/inside>inside</A>" in page.text


@pytest.mark.parametrize("passive", ["YES", "NO"])
def test_ftp_saves_every_byte(vsftpd, tmp_path, passive):
    server = vsftpd(f"pasv_enable={passive}")
    for name in ("x.zip", "x.gz", "x.zip;type=i"):
        saved = tmp_path / f"saved-{passive}"
        [page] = fetch("--email", "me@home", "--output", "save", "--file", str(saved), f"ftp://{server}/pub/{name}")
        assert page.message == 0, (name, page.text)
        assert saved.read_bytes() == all_bytes(), name
        saved.unlink()


def test_ftp_passive_through_a_socks_relay(private_network, danted, vsftpd, tmp_path):
    relay = danted(port=1080)
    server = vsftpd()
    saved = tmp_path / "saved"
    [page] = fetch("--socks", "127.0.0.1", "--email", "me@home", "--output", "save", "--file", str(saved),
                   f"ftp://{server}/pub/x.zip")
    assert page.message == 0, page.text
    assert saved.read_bytes() == all_bytes()
    assert relay.log.read_text().count("tcp/connect [") == 2  # the control and the data connection


# proftpd drops a passive port once a command on it was refused, and replies to a transfer only once the client has
# closed the data connection (or after a linger of ten seconds).
@pytest.mark.parametrize("passive", [True, False])
def test_ftp_folder_links_and_files_from_proftpd(proftpd, tmp_path, passive):
    server, commands = proftpd() if passive else proftpd("<Limit EPSV PASV>", "DenyAll", "</Limit>")
    saved = tmp_path / "saved"
    root, folder, inner, file = fetch(f"ftp://{server}/", f"ftp://{server}/pub", f"ftp://{server}/pub/dir", "--output",
                                      "save", "--file", str(saved), f"ftp://{server}/pub/x.zip")
    assert root.message == 0, root.text
    assert "<A HREF=/pub>pub/</A>" in root.text
    assert folder.message == 0, folder.text
    assert "<A HREF=pub/dir>dir/</A>" in folder.text
    assert inner.message == 0, inner.text
    assert "<A HREF=dir/Alpha>Alpha</A>" in inner.text
    assert file.message == 0, file.text
    assert saved.read_bytes() == all_bytes()
    assert ("PORT" in commands.read_text().split()) != passive


def test_ftp_link_to_a_name_that_begins_with_a_blank(vsftpd, proftpd, tmp_path):
    saved = tmp_path / "saved"
    for server in (vsftpd(), proftpd()[0]):
        listing, file = fetch("--email", "me@home", f"ftp://{server}/lead/", "--output", "save", "--file", str(saved),
                              f"ftp://{server}/lead/%20lead.txt")
        assert "<A HREF=./%20lead.txt>lead.txt</A>" in listing.text, listing.text
        assert file.message == 0, file.text
        assert saved.read_bytes() == b"lead"
        saved.unlink()


def test_ftp_logins(pyftpd):
    asked, wrong, given, remembered = fetch(
        "--login", ":pw", "--login", "u:bad",
        f"ftp://u@{pyftpd}/", f"ftp://u:bad@{pyftpd}/", f"ftp://u:pw@{pyftpd}/", f"ftp://{pyftpd}/")
    assert asked.message == 0
    assert asked.asked == ["Enter password for user u@127.0.0.1: "]
    assert wrong.message == 2700
    assert wrong.asked == ["Enter username and password for 127.0.0.1"]
    for page in (given, remembered):
        assert page.message == 0 and not page.asked

    [anonymous] = fetch("--answer", "", f"ftp://{pyftpd}/")
    assert anonymous.message == 2701
    assert anonymous.asked == ["Enter e-mail address as anonymous login password"]


@pytest.fixture
def gopher(tmp_path, processes):
    binary = peer_program("gophernicus")
    relay = peer_program("socat")
    root = tmp_path / "gopher"
    root.mkdir()
    (root / "h.txt").write_text("hello text\n")
    (root / "p.gif").write_bytes(b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00"
                                 b"\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
    (root / "x.zip").write_bytes(all_bytes())
    (root / "hole").mkdir()
    (root / "hole" / "gophermap").write_text("Welcome to this hole\n0About\t/h.txt\n")
    port = free_port()
    server = f"{binary} -nr -nv -h 127.0.0.1 -p {port} -r {root}"
    processes.start([relay, f"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork", f"EXEC:{server}"], log="gopher.log")
    wait_for_port(port)
    return f"127.0.0.1:{port}"


def test_gopher_menu_text_and_saved_binary(gopher, tmp_path):
    menu, text = fetch(f"gopher://{gopher}/", f"gopher://{gopher}/0/h.txt")
    assert menu.message == 0
    assert menu.text.startswith("<H2>Gopher Menu</H2><HR><MENU>")
    assert f"<A HREF=//{gopher}/0/h.txt TITLE=h.txt" in menu.text
    assert f"<A HREF=//{gopher}/g/p.gif TITLE=p.gif" in menu.text
    assert "hello text" in text.text

    saved = tmp_path / "saved"
    [binary] = fetch("--output", "save", "--file", str(saved), f"gopher://{gopher}/9/x.zip")
    assert binary.message == 0
    assert saved.read_bytes() == all_bytes()


def test_gopher_information_lines_are_text(gopher):
    root, hole = fetch(f"gopher://{gopher}/", f"gopher://{gopher}/1/hole")
    assert "<LI>        Welcome to this hole\n" in hole.text
    assert f"<A HREF=//{gopher}/0/h.txt TITLE=About>" in hole.text
    # The server signs each menu with information lines of its own.
    for page in (root, hole):
        assert page.message == 0
        assert "Gophered by" in page.text and "internal-gopher-unknown" not in page.text, page.text


def test_gopher_search_page_needs_no_server():
    [page] = fetch(f"gopher://127.0.0.1:{free_port()}/7sel")
    assert page.message == 0
    assert "<ISINDEX>" in page.text and "This is a searchable Gopher index." in page.text


def test_cso_search_against_a_scripted_peer():
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen()
        received = []

        def serve():
            connection, _ = listener.accept()
            with connection:
                received.append(connection.makefile("rb").readline())
                connection.sendall(b"-200:1:name: A\r\n-200:1:mail: a\r\n-200:2:name: B\r\n200:Ok\r\n")

        thread = threading.Thread(target=serve)
        thread.start()
        port = listener.getsockname()[1]
        [page] = fetch(f"gopher://127.0.0.1:{port}/2?name%3Dsmith")
        thread.join()
    assert received == [b"query name=smith\r\n"]
    assert page.text.count("<H2>") == 2 and "CSO Search Results" in page.text


def test_wais_source_file(tmp_path):
    source = tmp_path / "books.src"
    source.write_text('(:source\n :version 3\n :ip-name "host"\n :tcp-port 210\n :database-name "books.src"\n'
                      ' :maintainer "someone"\n :description "All books."\n)\n')
    [page] = fetch(f"file://{source}")
    assert page.message == 0
    assert "<TITLE>books WAIS source file</TITLE>" in page.text
    assert "<A HREF=wais://host:210/books.src>Direct access</A>" in page.text


ARTICLE = ("From: Writer {n} <w{n}@h>\r\nNewsgroups: g\r\nSubject: Number {n}\r\nMessage-ID: <id{n}@h>\r\n\r\n"
           "Body {n}\r\n..x\r\nSee <id{n}@h>\r\n.\r\n")


@pytest.fixture
def news_server(private_network, tmp_path, processes):
    relay = peer_program("socat")
    daemon = peer_program("snntpd.bin")
    spool = tmp_path / "spool"
    spool.mkdir()
    environment = os.environ | {"SNROOT": str(spool), "PATH": f"{pathlib.Path(daemon).parent}:{os.environ['PATH']}"}
    subprocess.run([peer_program("snnewgroup"), "g"], env=environment, check=True, capture_output=True)
    articles = "".join(ARTICLE.format(n=n) for n in range(1, 101))
    subprocess.run([peer_program("snstore")], input=articles, text=True, env=environment, check=True, capture_output=True)
    processes.start([relay, "TCP-LISTEN:119,bind=127.0.0.1,reuseaddr,fork", f"EXEC:{daemon}"], log="news.log",
                    env=environment)
    wait_for_port(119)
    return environment


def test_news_group_article_and_list(news_server):
    group, ranged, article, groups, unknown = fetch(
        "--news", "127.0.0.1", "news:g", "news:g/50-60", "news:id7@h", "news:*", "news:nosuch")
    first, last = map(int, re.search(r"Reading articles (\d+) to (\d+) from g", "\n".join(group.status)).groups())
    assert last - first == 99
    assert f"<TITLE>Newsgroup g,  Articles {last - 19}-{last}</TITLE>" in group.text
    assert f"<A HREF=g/{last - 39}-{last - 20}>Earlier articles</A>" in group.text
    assert "Later articles" not in group.text
    assert group.text.count("<LI>") == 20
    assert group.status.count("Connecting to NewsHost ") == 1

    assert f"<A HREF=g/{first}-49>Earlier articles</A>" in ranged.text
    assert "<A HREF=news:g/61-80>Later articles</A>" in ranged.text

    assert "<TITLE>Number 7</TITLE>" in article.text and "<H1> Number 7</H1>" in article.text
    assert "\n.x\n" in article.text and "<A HREF=id7@h><id7@h></A>" in article.text
    assert "<A HREF=news:g>g</A>" in groups.text
    assert unknown.message == 2301
    assert not any("Connecting to NewsHost " in page.status for page in (ranged, article, groups))


class ScriptedNews:
    """A news server on port 119 that reports one group as the test gives it and has a header for each article
    asked for, unless `replies` holds the reply to a command. It hangs up after more HEADs than one page may send, and
    when the client does."""

    MOST_HEADS = 100

    def __init__(self, group_reply, greeting=b"200 ready\r\n", replies=None):
        self.group_reply, self.greeting, self.replies, self.heads = group_reply, greeting, replies or {}, []
        self.commands = []
        self.listener = socket.create_server(("127.0.0.1", 119))
        self.thread = threading.Thread(target=self.serve)
        self.thread.start()

    def serve(self):
        connection, _ = self.listener.accept()
        with connection, contextlib.suppress(OSError):
            lines = connection.makefile("rb")
            connection.sendall(self.greeting)
            while len(self.heads) < self.MOST_HEADS and (line := lines.readline()):
                self.commands.append(line.decode().strip())
                verb, _, argument = self.commands[-1].partition(" ")
                if verb == "HEAD":
                    self.heads.append(int(argument))
                if verb in self.replies:
                    connection.sendall(self.replies[verb])
                elif verb == "GROUP":
                    connection.sendall(f"{self.group_reply} {argument}\r\n".encode())
                elif verb == "HEAD":
                    connection.sendall(f"221 {argument} <a{argument}@h>\r\nSubject: Number {argument}\r\n"
                                       f"From: w@h (Writer)\r\nMessage-ID: <a{argument}@h>\r\n.\r\n".encode())
                else:
                    connection.sendall(b"411 no such group\r\n")

    def close(self):
        self.thread.join()
        self.listener.close()


@pytest.mark.parametrize("reply, first", [("211 2147483647 1 2147483647", 2147483628),
                                          ("211 5 -2147483648 2147483647", 2147483628),
                                          ("211 3 2147483645 2147483647", 2147483645)])
def test_news_group_at_the_ends_of_the_numbers_lists_one_chunk(private_network, reply, first):
    server = ScriptedNews(reply)
    [page] = fetch("--news", "127.0.0.1", "news:alt.test")
    server.close()
    assert server.heads == list(range(first, 2147483648))
    assert page.message == 0
    assert f"<TITLE>Newsgroup alt.test,  Articles {first}-2147483647</TITLE>" in page.text
    assert page.text.count("<LI>") == len(server.heads)
    assert "Later articles" not in page.text and "connection lost" not in page.text


# As the stock server writes it: it folds the Injection-Info line that it adds to each article.
FOLDED_ARTICLE = (b"220 0 <hash#1@example.org>\r\nPath: news.example.org!not-for-mail\r\nFrom: w@h (Writer)\r\n"
                  b"Newsgroups: g\r\nSubject: Folded\r\nReferences: <r1@h>\r\n\t<r?2@h>\r\n"
                  b"Message-ID: <hash#1@example.org>\r\nInjection-Info: news.example.org;\r\n"
                  b"\tposting-host=\"h:127.0.0.1\"; logging-data=\"1\";\r\n"
                  b"\tmail-complaints-to=\"usenet@news.example.org\"\r\nXref: news.example.org g:1\r\n\r\n"
                  b"First line of the body\r\n.\r\n")


def test_news_reads_folded_fields_and_opens_every_id_from_its_link(private_network):
    server = ScriptedNews("211 1 1 1", replies={"ARTICLE": FOLDED_ARTICLE})
    article, reference = fetch("--news", "127.0.0.1", "news:hash%231@example.org", "news:<r%3F2@h")
    server.close()
    assert server.commands == ["ARTICLE <hash#1@example.org>", "ARTICLE <r?2@h>"]
    assert "<PRE>First line of the body\n</PRE>" in article.text
    assert "posting-host" not in article.text and "Xref" not in article.text
    assert "<A HREF=news:<r1@h><r1@h>\t</A>" in article.text and "<A HREF=news:<r%3F2@h><r?2@h></A>" in article.text
    assert reference.message == 0


def test_news_saves_a_group_with_its_heading_on_a_line_of_its_own(private_network, tmp_path):
    server = ScriptedNews("211 2 1 2")
    saved = tmp_path / "group"
    [page] = fetch("--news", "127.0.0.1", "--output", "save", "--file", str(saved), "news:alt.test")
    server.close()
    assert page.message == 0
    assert saved.read_text() == ("Newsgroup alt.test,  Articles 1-2\nAll available articles in alt.test\n"
                                 "\"Number 1\" - Writer \n\"Number 2\" - Writer \n")


LINE_WITHOUT_END = b"x" * (MEBIBYTE + 1) + b"\r\n"


# A line longer than any server should send is the cause, wherever in the conversation it comes.
@pytest.mark.parametrize("address, greeting, replies", [
    ("news:alt.test", b"200 " + LINE_WITHOUT_END, {}),
    ("news:alt.test", b"200 ready\r\n", {"GROUP": b"211 " + LINE_WITHOUT_END}),
    ("news:a@h", b"200 ready\r\n", {"ARTICLE": b"220 " + LINE_WITHOUT_END}),
    ("news:*", b"200 ready\r\n", {"LIST": b"215 " + LINE_WITHOUT_END}),
    ("news:alt.test", b"200 ready\r\n", {"HEAD": b"221 " + LINE_WITHOUT_END}),
    ("news:alt.test", b"200 ready\r\n", {"HEAD": b"221 1 <a@h>\r\nSubject: " + LINE_WITHOUT_END + b".\r\n"}),
], ids=["greeting", "group", "article", "list", "head", "header"])
@pytest.mark.parametrize("output", ["present", "save"])
def test_news_gives_up_on_a_line_without_end(private_network, tmp_path, address, greeting, replies, output):
    server = ScriptedNews("211 3 1 3", greeting, replies)
    saved = tmp_path / "saved"
    [page] = fetch("--news", "127.0.0.1", "--output", output, "--file", str(saved), address)
    server.close()
    assert page.message == 2019
    assert not saved.exists()


def test_news_save_cut_short_leaves_no_file(private_network, tmp_path):
    with socket.socket() as listener:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 119))
        listener.listen()

        def serve():
            connection, _ = listener.accept()
            with connection:
                connection.sendall(b"200 ready\r\n")
                connection.makefile("rb").readline()
                connection.sendall(b"220 article follows\r\nSubject: cut\r\n\r\npart of the body\r\n")

        thread = threading.Thread(target=serve)
        thread.start()
        saved = tmp_path / "article"
        [page] = fetch("--news", "127.0.0.1", "--output", "save", "--file", str(saved), "news:cut@h")
        thread.join()
    assert page.message == 2301
    assert not saved.exists()
