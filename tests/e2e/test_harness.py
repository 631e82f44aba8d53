"""The shared fixtures themselves: each peer comes up on its free port, answers, and is gone after the test."""
import http.server
import socket
import subprocess
import urllib.request

from conftest import LOOPBACK, listens, unread_bytes, wait_for_line, wait_until, wait_until_read

PROXY_HANDLER = urllib.request.ProxyHandler({})


def fetch(url, proxy=None):
    handler = urllib.request.ProxyHandler({"http": proxy} if proxy else {})
    with urllib.request.build_opener(handler).open(url, timeout=10) as answer:
        return answer.read()


def test_nginx_serves_its_root_and_logs(nginx):
    server = nginx(server="location /moved { return 302 /page.html; }")
    (server.root / "page.html").write_text("<p>hello")
    assert fetch(server.url("/moved")) == b"<p>hello"
    wait_for_line(server.log, r'"GET /page.html HTTP/1.1" 200')


def test_tinyproxy_forwards_to_nginx(nginx, tinyproxy):
    server, proxy = nginx(), tinyproxy()
    (server.root / "a.txt").write_text("through")
    assert fetch(server.url("/a.txt"), proxy=proxy.url()) == b"through"
    wait_for_line(proxy.log, "GET http://127.0.0.1")


def test_dnsmasq_answers_only_its_names(dnsmasq):
    resolver = dnsmasq({"only.example": "127.0.0.7"})
    query = bytes.fromhex("abcd01000001000000000000") + b"\x04only\x07example\x00\x00\x01\x00\x01"
    with socket.socket(type=socket.SOCK_DGRAM) as client:
        client.settimeout(5)
        client.sendto(query, (LOOPBACK, resolver.port))
        answer = client.recv(512)
    assert answer[:2] == b"\xab\xcd" and answer.endswith(socket.inet_aton("127.0.0.7"))


def test_danted_connects_by_socks4(nginx, danted):
    server, socks = nginx(), danted()
    (server.root / "s.txt").write_text("socks")
    with socket.create_connection((LOOPBACK, socks.port), timeout=10) as client:
        client.sendall(b"\x04\x01" + server.port.to_bytes(2, "big") + socket.inet_aton(LOOPBACK) + b"me\x00")
        assert client.recv(8)[:2] == b"\x00\x5a"
        client.sendall(b"GET /s.txt HTTP/1.0\r\n\r\n")
        assert b"socks" in b"".join(iter(lambda: client.recv(4096), b""))


def test_recorder_keeps_the_request_and_answers(recorder):
    peer = recorder(b"HTTP/1.0 200 OK\r\n\r\nreply")
    with socket.create_connection((LOOPBACK, peer.port), timeout=10) as client:
        client.sendall(b"GET / HTTP/1.0\r\n\r\n")
        assert b"".join(iter(lambda: client.recv(4096), b"")).endswith(b"reply")
    assert peer.request() == b"GET / HTTP/1.0\r\n\r\n"


class Echo(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.end_headers()
        self.wfile.write(self.path.encode())

    def log_message(self, *arguments):
        pass


def test_http_server_serves_the_handler_until_the_test_ends(http_server):
    first, second = http_server(Echo), http_server(Echo)
    assert first.port != second.port
    assert fetch(first.url("/a")) == b"/a" and fetch(second.url("/b")) == b"/b"


def test_a_connection_counts_what_its_peer_has_not_read():
    with socket.create_server((LOOPBACK, 0)) as listener, socket.create_connection(listener.getsockname()) as client:
        server, _ = listener.accept()
        with server:
            server.sendall(b"x" * 1000)
            wait_until(lambda: unread_bytes(server) >= 1000, "the bytes counted")
            client.recv(600)
            wait_until(lambda: unread_bytes(server) == 400, "the rest counted")
            assert len(client.recv(600)) == 400
            wait_until_read(server)


def test_display_finds_a_window_by_title(display, processes, tmp_path):
    processes.start(["xmessage", "-title", "harness probe", "hello"], env=display.environment, log="xmessage.out")
    window = display.window("^harness probe$")
    assert display.title(window) == "harness probe"
    display.focus(window)
    assert display.focused(window)
    assert display.screenshot(tmp_path / "screen.png").stat().st_size > 0


def test_processes_end_what_they_started(processes):
    sleeper = processes.start(["sh", "-c", "sleep 60 & sleep 60"])
    processes.stop(sleeper)
    assert sleeper.returncode is not None
    assert subprocess.run(["pgrep", "-g", str(sleeper.pid)], capture_output=True).returncode == 1
    assert not listens(1)
