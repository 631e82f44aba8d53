"""Forms, searches and image maps in the real browser, against a server of our own on loopback that records each
request but those for pictures: its line, its Content-length and the bytes of its body."""
import http.server
import subprocess

import pytest

from conftest import wait_until
from test_vantrel import titled, vantrel  # noqa: F401  (vantrel is a fixture)

RED = "FF0000"


class Recorder(http.server.BaseHTTPRequestHandler):
    """Serves the pages it is given and answers everything else with a page titled "Got"."""
    protocol_version = "HTTP/1.0"
    pages = {}
    received = []

    def do_GET(self):
        self.answer(None)

    def do_POST(self):
        length = int(self.headers.get("Content-length", "0"))
        self.answer(self.rfile.read(length))

    def answer(self, body):
        path = self.path
        if not path.endswith(".gif"):
            self.received.append((self.requestline, self.headers.get("Content-length"), body))
        page, kind = self.pages.get(path, (b"<title>Got</title><p>thanks", "text/html"))
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *arguments):
        pass


@pytest.fixture
def form_server(http_server):
    Recorder.pages, Recorder.received = {}, []
    return http_server(Recorder)


def page(path, html):
    Recorder.pages[path] = (html.encode("latin-1"), "text/html")


def received(after=0):
    return wait_until(lambda: Recorder.received[after:], "a request")


def show(vantrel, server, path, title):
    vantrel.settings("")
    vantrel.start(server.url(path))
    vantrel.wait_for_title(titled(title))


FORM = ('<title>F</title><form method={method} action="/go"><input name=a><input type=checkbox name=c>'
        '<input type=hidden name=h value="\xe9"><select name=s><option value=1>one<option value=2 selected>two'
        '<option value=3>three</select><input type=submit name=go value=Go><input type=reset></form>')


@pytest.mark.parametrize("method", ["post", "get"])
def test_a_form_sends_what_was_typed_and_chosen(form_server, vantrel, method):
    page("/f", FORM.format(method=method))
    show(vantrel, form_server, "/f", "F")
    # Tab takes the focus from the page to its first control, and on from there.
    vantrel.keys("Tab")
    vantrel.display.xdotool("type", "a b")
    vantrel.keys("Tab", "space", "Tab", "Tab", "space")
    vantrel.wait_for_title(titled("Got"))
    line, length, body = received()[-1]
    query = "a=a+b&c=on&h=%E9&s=2&go=Go"
    if method == "post":
        assert (line, length, body) == ("POST /go HTTP/1.0", "26", query.encode())
    else:
        assert line == f"GET /go?{query} HTTP/1.0"

    # Back on the form, Reset brings back what the page said, which Go then sends.
    count = len(Recorder.received)
    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("F"))
    vantrel.keys("Tab", "Tab", "Tab", "Tab", "Tab", "space", "shift+Tab", "space")
    vantrel.wait_for_title(titled("Got"))
    line, length, body = received(count)[-1]
    query = "a=&h=%E9&s=2&go=Go"
    if method == "post":
        assert body == query.encode()
    else:
        assert line == f"GET /go?{query} HTTP/1.0"
    assert vantrel.exit() == 0


def test_a_searchable_index_asks_again_without_the_old_query(form_server, vantrel):
    page("/s", "<title>S</title><isindex>")
    page("/s?x", "<title>X</title><isindex>")
    show(vantrel, form_server, "/s", "S")
    vantrel.keys("Tab")
    vantrel.display.xdotool("type", "x")
    vantrel.keys("Return")
    vantrel.wait_for_title(titled("X"))
    vantrel.keys("Tab")
    vantrel.display.xdotool("type", "y")
    vantrel.keys("Return")
    vantrel.wait_for_title(titled("Got"))
    assert [line for line, _, _ in Recorder.received] == ["GET /s HTTP/1.0", "GET /s?x HTTP/1.0",
                                                          "GET /s?y HTTP/1.0"]
    assert vantrel.exit() == 0


def picture_corners(pels, colour):
    """The top left pels of the pictures of one colour, from the top of the screen."""
    def starts(point):
        x, y = point
        return pels.get((x - 1, y)) != colour and pels.get((x, y - 1)) != colour
    return sorted((point for point, found in pels.items() if found == colour and starts(point)),
                  key=lambda point: (point[1], point[0]))


def test_clicks_on_an_image_map_and_an_image_field_give_the_point(form_server, vantrel, tmp_path):
    gif = tmp_path / "red.gif"
    subprocess.run(["convert", "-size", "40x30", "xc:red", f"GIF:{gif}"], check=True)
    Recorder.pages["/red.gif"] = (gif.read_bytes(), "image/gif")
    page("/", '<title>M</title><a href="m/a.map"><img ismap src=red.gif></a>'
              '<form action=/go><input type=image name=map src=red.gif></form>')
    show(vantrel, form_server, "/", "M")

    # A link's border and an image field's frame are two pels wide around the picture; clicks count from their corner.
    def click_in_picture(number):
        corners = wait_until(lambda: (found := picture_corners(vantrel.pels(), RED)) and len(found) == 2 and found,
                             "both pictures")
        x, y = corners[number]
        vantrel.click((x - 2 + 10, y - 2 + 20))

    click_in_picture(0)
    vantrel.wait_for_title(titled("Got"))
    assert received()[-1][0] == "GET /m/a.map?10,20 HTTP/1.0"

    vantrel.keys("ctrl+b")
    vantrel.wait_for_title(titled("M"))
    click_in_picture(1)
    wait_until(lambda: Recorder.received[-1][0].startswith("GET /go"), "the submission")
    assert Recorder.received[-1][0] == "GET /go?map.x=10&map.y=20 HTTP/1.0"
    assert vantrel.exit() == 0
