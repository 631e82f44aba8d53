"""The browser on FTP, Gopher and news servers, under Xvfb: listings and menus as a user meets them, a click into a
subdirectory, and a download that stalls and is halted."""
import socket
import threading
import types

import pytest

from conftest import act_until, wait_until, wait_until_read
from test_protocols import FOLDED_ARTICLE, ScriptedNews, ftp_tree, gopher, news_server, vsftpd  # noqa: F401  (fixtures)
from test_vantrel import LINK, near, titled, vantrel  # noqa: F401  (fixture)


def title_holds(vantrel, text):
    """Waits until the frame's title holds the text, and returns the title."""
    if vantrel.window is None:
        vantrel.window = vantrel.display.window("^Corvane Vantrel", timeout=20)
    try:
        return wait_until(lambda: text in (title := vantrel.title()) and title, f"a title with {text!r}")
    except TimeoutError as error:
        raise AssertionError(f"the title is {vantrel.title()!r}") from error


def links(vantrel):
    """The lines of links below the tool bar, from the top, each as a point in its first letter."""
    _, top = vantrel.origin()
    blue = [point for point, colour in vantrel.pels().items() if point[1] > top + 60 and near(colour, LINK)]
    lines = []
    for y in sorted({y for _, y in blue}):
        if lines and y - lines[-1][-1] <= 2:
            lines[-1].append(y)
        else:
            lines.append([y])
    return [(min(x for x, y in blue if y in line) + 3, line[len(line) // 2]) for line in lines]


def test_an_ftp_listing_leads_into_a_subdirectory_and_back(vsftpd, vantrel):  # noqa: F811
    server = vsftpd()
    vantrel.settings("[network]\nEmail=me@home\n")
    vantrel.start(f"ftp://{server}/pub/")
    vantrel.wait_for_title(titled("Index of /pub/"))
    # The listing's first entry, "dir/", sits below the parent link in the fixed-pitch block.
    vantrel.click(wait_until(lambda: (found := links(vantrel)) and len(found) >= 2 and found, "the listing")[1])
    vantrel.wait_for_title(titled("Index of /pub/dir"))
    left, top = vantrel.origin()
    back_button = (left + 24, top + 35)
    vantrel.click(back_button)
    vantrel.wait_for_title(titled("Index of /pub/"))
    assert vantrel.exit() == 0


def test_the_parent_link_of_a_folder_named_with_a_hash_leads_to_the_root(vsftpd, vantrel):  # noqa: F811
    server = vsftpd()
    vantrel.settings("[network]\nEmail=me@home\n")
    vantrel.start(f"ftp://{server}/a%23b")
    vantrel.wait_for_title(titled("Index of /a#b"))
    # "Parent directory" is the first line below the header of the fixed-pitch block.
    vantrel.click(wait_until(lambda: links(vantrel), "the listing")[0])
    vantrel.wait_for_title(titled("Index of /"))
    assert vantrel.exit() == 0


def test_a_gopher_text_is_shown(gopher, vantrel):  # noqa: F811
    vantrel.settings("")
    vantrel.start(f"gopher://{gopher}/0/h.txt")
    vantrel.wait_for_title(titled(f"gopher://{gopher}/0/h.txt"))
    assert vantrel.exit() == 0


def test_a_newsgroup_lists_its_newest_articles(news_server, vantrel):  # noqa: F811
    vantrel.settings("[network]\nNews=127.0.0.1\n")
    vantrel.start("news:g")
    title = title_holds(vantrel, "Newsgroup g,  Articles ")
    first, last = map(int, title.rsplit(" ", 1)[1].split("-"))
    assert last - first == 19
    assert vantrel.exit() == 0


def test_an_article_with_folded_fields_links_each_reference_and_opens_it(private_network, vantrel):
    server = ScriptedNews("211 1 1 1", replies={"ARTICLE": FOLDED_ARTICLE})
    vantrel.settings("[network]\nNews=127.0.0.1\n")
    vantrel.start("news:hash%231@example.org")
    title_holds(vantrel, "Folded")
    # Reply to, the group, then the two references, the second folded onto a line of its own.
    found = wait_until(lambda: (found := links(vantrel)) and len(found) == 4 and found, "four lines of links")
    vantrel.click(found[3])
    wait_until(lambda: server.commands[-1:] == ["ARTICLE <r?2@h>"], "the second reference asked for")
    assert vantrel.exit() == 0
    server.close()
    assert server.commands == ["ARTICLE <hash#1@example.org>", "ARTICLE <r?2@h>"]


@pytest.fixture
def stalling_ftp():
    """Sends the start of a file and then nothing, until the client gives up; .stalled is set once the client has read
    the start."""
    control = socket.create_server(("127.0.0.1", 0))
    data = socket.create_server(("127.0.0.1", 0))
    done, stalled = threading.Event(), threading.Event()

    def serve():
        client, _ = control.accept()
        lines = client.makefile("rb")
        client.sendall(b"220 Ready\r\n")
        while not done.is_set():
            line = lines.readline()
            if not line:
                break
            verb = line.split()[0].upper()
            port = data.getsockname()[1]
            if verb == b"PASV":
                client.sendall(b"227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
            elif verb == b"RETR":
                client.sendall(b"150 Here it comes\r\n")
                transfer, _ = data.accept()
                transfer.sendall(b"x" * 100_000)
                wait_until_read(transfer)
                stalled.set()
                done.wait(60)
                transfer.close()
            elif verb == b"QUIT":
                client.sendall(b"221 Bye\r\n")
                break
            else:
                client.sendall(b"230 OK\r\n" if verb == b"PASS" else b"331 More\r\n" if verb == b"USER" else b"200 OK\r\n")
        client.close()

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    yield types.SimpleNamespace(port=control.getsockname()[1], stalled=stalled)
    done.set()
    control.close()
    data.close()


def test_a_stalled_ftp_download_is_halted(stalling_ftp, vantrel):  # noqa: F811
    vantrel.settings("[network]\nEmail=me@home\n")
    vantrel.start(f"ftp://127.0.0.1:{stalling_ftp.port}/big.txt")
    vantrel.window = vantrel.display.window("^Corvane Vantrel", timeout=20)
    wait_until(stalling_ftp.stalled.is_set, "the start of the file read", timeout=20)
    vantrel.keys("Escape")
    assert "per your request" in vantrel.answer_box("abandoned")
    act_until(lambda: vantrel.keys("ctrl+w"), lambda: vantrel.title() == titled("Web Map"),
              "the WebMap once the halted download has ended", timeout=30, patience=0.5)


def shows_only_box(vantrel, address, text):
    """The load's own box is the only one, and the browser goes on."""
    vantrel.settings("[network]\nNews=127.0.0.1\n")
    vantrel.start(address)
    boxes = wait_until(lambda: [line for line in vantrel.box_lines() if "opened for debugging" not in line],
                       "a box about the load")
    assert len(boxes) == 1 and text in boxes[0], boxes
    vantrel.answer_box(text)
    assert vantrel.exit() == 0


def test_a_failed_news_load_shows_only_its_message(news_server, vantrel):  # noqa: F811
    shows_only_box(vantrel, "news:no.such.group", "Unable to read news information from News server.")


def test_a_refused_news_connection_shows_only_its_message(private_network, vantrel):  # noqa: F811
    shows_only_box(vantrel, "news:alt.test", "refusing connections")


def test_a_newsgroup_at_the_end_of_the_numbers_shows_one_chunk(private_network, vantrel):  # noqa: F811
    server = ScriptedNews("211 2147483647 1 2147483647")
    vantrel.settings("[network]\nNews=127.0.0.1\n")
    vantrel.start("news:alt.test")
    title_holds(vantrel, "Newsgroup alt.test,  Articles 2147483628-2147483647")
    assert vantrel.exit() == 0
    server.close()
    assert server.heads == list(range(2147483628, 2147483648))
