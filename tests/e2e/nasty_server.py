"""A web server on loopback that misbehaves on purpose. For each request it draws, from a generator seeded by the test,
one way to answer: a good page with links, a form and pictures, a picture, a redirect, or one of the faults that a
real network brings: a stall, a reset in the middle of the body, garbage for headers, a body that lies about its length,
or bytes that are no page and no picture at all.

Every wait is bounded, so the server lets go of each connection by itself within a few seconds."""
import random
import socket
import socketserver
import struct
import threading
import time

LONGEST_STALL = 6.0

# A picture of one pel, and the same picture with its size field made huge.
GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
       b",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
HUGE_GIF = GIF[:6] + b"\xff\xff\xff\xff" + GIF[10:]
JPEG_START = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xc0\x00\x11\x08"


def good_page(draw, number):
    links = "".join(f'<a href="/p/{draw.randrange(1000)}.html">link {i} of page {number}</a><br>\n'
                    for i in range(draw.randrange(3, 8)))
    pictures = "".join(f'<img src="/i/{draw.randrange(1000)}.{draw.choice(["gif", "jpg"])}" alt="pic">'
                       for _ in range(draw.randrange(0, 4)))
    method = draw.choice(["get", "post"])
    form = (f'<form method={method} action="/f/{number}"><input name=q value="x"><input type=submit value=Go>'
            '<input type=checkbox name=c><select name=s><option>one<option selected>two</select></form>')
    words = " ".join(draw.choice(["some", "words", "of", "a", "page", "that", "runs", "on"]) for _ in range(400))
    return (f"<title>P{number}</title>{form}<h1>Page {number}</h1>{links}{pictures}<p>{words}</p>"
            f'<p><a href="/p/{draw.randrange(1000)}.html">the last link</a>').encode()


def garbage(draw, size):
    return bytes(draw.randrange(256) for _ in range(size))


def nasty_html(draw):
    kind = draw.randrange(4)
    if kind == 0:
        return b"<title>Deep</title>" + b"<ul><li><b><i><a href=x>" * draw.randrange(200, 2000)
    if kind == 1:
        return b'<title>Long</title><a href="' + b"x" * draw.randrange(5000, 70000) + b'">long</a>'
    if kind == 2:
        return b"<title>Tags</title><" + b"<&#;" * draw.randrange(100, 5000) + b"<form><input type=image src="
    return garbage(draw, draw.randrange(1, 20000))


def bad_picture(draw):
    kind = draw.randrange(4)
    if kind == 0:
        return HUGE_GIF
    if kind == 1:
        return GIF[:draw.randrange(len(GIF))]
    if kind == 2:
        return JPEG_START + struct.pack(">HHB", 0xFFFF, 0xFFFF, 3) + garbage(draw, 200)
    return garbage(draw, draw.randrange(0, 3000))


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(LONGEST_STALL)
        try:
            head = self.read_head()
        except OSError:
            return
        if not head:
            return
        path = head.split(b" ")[1].decode("latin-1") if head.count(b" ") >= 2 else "/"
        with self.server.lock:
            self.server.count += 1
            draw = random.Random(f"{self.server.seed}:{self.server.count}:{path}")
            self.server.paths.append(path)
        try:
            self.answer(draw, path)
        except OSError:
            pass

    def read_head(self):
        data = b""
        while b"\r\n\r\n" not in data and b"\n\n" not in data and len(data) < 65536:
            chunk = self.request.recv(4096)
            if not chunk:
                break
            data += chunk
        # A form's body, when it sent one, is read and dropped.
        return data.split(b"\r\n", 1)[0]

    def send(self, data):
        self.request.sendall(data)

    def reply(self, body, kind="text/html", length=None):
        length = len(body) if length is None else length
        self.send(f"HTTP/1.0 200 OK\r\nContent-Type: {kind}\r\nContent-Length: {length}\r\n\r\n".encode() + body)

    def reset(self):
        self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))

    def answer(self, draw, path):
        picture = path.startswith("/i/")
        number = draw.randrange(1000)
        body = GIF if picture and path.endswith(".gif") else (JPEG_START if picture else good_page(draw, number))
        kind = ("image/gif" if path.endswith(".gif") else "image/jpeg") if picture else "text/html"
        fault = draw.choices(["good", "stall", "reset", "headers", "length", "body", "redirect"],
                             weights=[8, 2, 2, 1, 1, 2, 1])[0]
        if fault == "good":
            return self.reply(body, kind)
        if fault == "stall":
            self.send(f"HTTP/1.0 200 OK\r\nContent-Type: {kind}\r\n\r\n".encode() + body[:draw.randrange(len(body))])
            # The stall is the fault: the time that the browser is kept waiting is what the fault is made of.
            time.sleep(draw.uniform(0.5, LONGEST_STALL))
            if draw.random() < 0.5:
                self.send(body)
            return None
        if fault == "reset":
            self.send(f"HTTP/1.0 200 OK\r\nContent-Type: {kind}\r\nContent-Length: {len(body)}\r\n\r\n".encode()
                      + body[:draw.randrange(len(body))])
            return self.reset()
        if fault == "headers":
            heads = [garbage(draw, draw.randrange(1, 400)),
                     b"HTTP/1.0 200 OK\r\n" + b"X: " + b"y" * draw.randrange(1000, 100000) + b"\r\n\r\n" + body,
                     b"HTTP/1.0 99999999999999999999 Huh\r\nContent-Length: -5\r\n\r\n" + body,
                     b"HTTP/1.0 302 Moved\r\nLocation: \r\n\r\n",
                     b"HTTP/1.0 200 OK\r\nContent-Type: \x00\xff/\x01\r\nContent-Length: 99999999999999999999\r\n\r\n"]
            return self.send(draw.choice(heads))
        if fault == "length":
            return self.reply(body[:len(body) // 2], kind, length=len(body) + draw.randrange(1, 100000))
        if fault == "body":
            return self.reply(bad_picture(draw) if picture else nasty_html(draw), kind)
        return self.send(f"HTTP/1.0 302 Moved\r\nLocation: /p/{number}.html\r\n\r\n".encode())


class NastyServer(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, seed):
        super().__init__(("127.0.0.1", 0), Handler)
        self.seed, self.count, self.paths, self.lock = seed, 0, [], threading.Lock()
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)

    def url(self, path):
        return f"http://127.0.0.1:{self.server_address[1]}{path}"

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exception):
        self.shutdown()
        self.server_close()
