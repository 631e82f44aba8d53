"""The browser's tools under Xvfb: printing to the PDF queue, finding text, the configuration dialogs and dragging a
document from one browser into another."""
import re
import subprocess

from conftest import act_until, steady, wait_until
from test_vantrel import Stalling, Vantrel, near, stalling_server, titled  # noqa: F401 (a fixture)

import pytest

LINES = 200


@pytest.fixture
def browsers(processes, display, tmp_path):
    def start(name="one"):
        folder = tmp_path / name
        folder.mkdir()
        return Vantrel(processes, display, folder)

    return start


def numbered_page(folder):
    page = folder / "lines.html"
    body = "".join(f"<p>Line {i:03d} of the numbered page</p>\n" for i in range(1, LINES + 1))
    page.write_text(f"<title>Numbered</title><h1>The WEB page</h1><p>Some web text and the Web.</p>{body}")
    return page


def gone(vantrel, title):
    wait_until(lambda: vantrel.display.xdotool("search", "--onlyvisible", "--name", f"^{title}$").returncode != 0,
               f"the dialog {title} to close")


def dark(vantrel):
    return {point for point, colour in vantrel.pels().items() if near(colour, "000000")}


def dark_pels(vantrel):
    return len(dark(vantrel))


def print_to(vantrel, output, written=True):
    """The first Print of a run, which chooses the PDF queue and its file first."""
    vantrel.keys("F7")
    vantrel.in_dialog("Printer Setup", ["alt+j"])
    vantrel.in_dialog("Job Properties - PDF file", ["alt+i"], str(output), ["alt+o"])
    gone(vantrel, "Job Properties - PDF file")
    vantrel.in_dialog("Printer Setup", ["alt+o"])
    vantrel.in_dialog("Print", ["alt+o"])
    if written:
        wait_until(lambda: output.exists(), "the PDF")


def test_a_job_that_cannot_be_written_is_reported(browsers, tmp_path):
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(f"file://{numbered_page(tmp_path)}")
    vantrel.wait_for_title(titled("Numbered"))
    print_to(vantrel, tmp_path / "missing" / "printed.pdf", written=False)
    assert vantrel.answer_box("print file").endswith(
        f"I could not write the print file {tmp_path / 'missing' / 'printed.pdf'}")
    assert not (tmp_path / "missing").exists()
    assert vantrel.exit() == 0


def test_two_hundred_lines_print_once_each_in_order_an_inch_from_the_left(browsers, tmp_path):
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(f"file://{numbered_page(tmp_path)}")
    vantrel.wait_for_title(titled("Numbered"))
    output = tmp_path / "printed.pdf"
    print_to(vantrel, output)

    pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", output], capture_output=True, text=True,
                                                             check=True).stdout)[1])
    numbers = []
    for page in range(1, pages + 1):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), output, "-"], capture_output=True,
                              text=True, check=True).stdout
        found = [int(n) for n in re.findall(r"Line (\d+) of", text)]
        assert found, f"page {page} is blank"
        numbers += found
    assert numbers == list(range(1, LINES + 1))

    boxes = subprocess.run(["pdftotext", "-bbox", output, "-"], capture_output=True, text=True, check=True).stdout
    lefts = {float(x) for x in re.findall(r'<word xMin="([\d.]+)"[^>]*>Line</word>', boxes)}
    # The page area begins an inch from the paper's edge, and the layout keeps a quarter inch of its own inside it.
    assert all(72 + 18 <= left <= 72 + 18 + 2 for left in lefts), lefts
    assert vantrel.exit() == 0


def raster(pdf):
    """The first page at 72 dots per inch, as rows of (r, g, b)."""
    ppm = subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf], capture_output=True, check=True).stdout
    header = ppm.split(maxsplit=4)
    width, height, data = int(header[1]), int(header[2]), header[4]
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def test_pictures_of_every_format_print_upright_and_outlined(browsers, tmp_path):
    halves = tmp_path / "halves.png"
    subprocess.run(["convert", "-size", "80x40", "xc:red", "(", "-size", "80x40", "xc:blue", ")", "-append", halves],
                   check=True)
    for prefix, name, options in [("", "p.gif", []), ("", "p.jpg", []), ("BMP3:", "p.bmp", []),
                                  ("", "p.tif", ["-compress", "None", "-type", "TrueColor"])]:
        subprocess.run(["convert", halves, *options, f"{prefix}{tmp_path / name}"], check=True)
    subprocess.run(["convert", "-size", "80x80", "xc:white", "-fill", "black", "-draw", "rectangle 0,0 79,39",
                    tmp_path / "p.xbm"], check=True)
    page = tmp_path / "pictures.html"
    page.write_text('<title>Pictures</title><p>Five<p><img src="p.gif"> <img src="p.jpg"> <img src="p.bmp"> '
                    '<img src="p.tif"> <img src="p.xbm">')
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Pictures"))

    def shown():
        colours = vantrel.pels().values()
        return all(sum(1 for found in colours if near(found, colour)) >= least
                   for colour, least in [("FF0000", 4 * 80 * 36), ("0000FF", 4 * 80 * 36), ("000000", 80 * 36)])

    wait_until(shown, "the five pictures on the screen")
    output = tmp_path / "pictures.pdf"
    print_to(vantrel, output)

    rows = raster(output)
    red = [(x, y) for y, row in enumerate(rows) for x, (r, g, b) in enumerate(row) if r > 200 and g < 60 and b < 60]
    blue = [(x, y) for y, row in enumerate(rows) for x, (r, g, b) in enumerate(row) if b > 200 and r < 60 and g < 60]
    assert red and blue
    # Red above blue in each of the four colour pictures, which stand side by side.
    assert max(y for _, y in red) < min(y for _, y in blue)
    columns = sorted({x for x, _ in red})
    assert sum(1 for a, b in zip(columns, columns[1:]) if b > a + 1) == 3
    # The X bitmap, right of them: black on top, white below, inside an outline.
    right = max(columns) + 1
    top, bottom = min(y for _, y in red), max(y for _, y in blue)
    black = [(x, y) for y in range(top, bottom + 1) for x in range(right, right + 60) if sum(rows[y][x]) < 150]
    inside = [x for x in range(right, right + 60) if sum(rows[bottom - 5][x]) > 700]
    assert black and inside
    middle = (top + bottom) // 2
    assert sum(1 for _, y in black if y < middle) > 10 * max(1, sum(1 for _, y in black if y > middle + 2))
    assert vantrel.exit() == 0


def test_find_inverts_moves_on_wraps_and_says_what_it_cannot_find(browsers, tmp_path):
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(f"file://{numbered_page(tmp_path)}")
    vantrel.wait_for_title(titled("Numbered"))
    plain = dark_pels(vantrel)

    vantrel.keys("ctrl+s")
    vantrel.in_dialog("Find in Document", "web", ["Return"])
    gone(vantrel, "Find in Document")
    inverted = wait_until(lambda: (count := dark_pels(vantrel)) > plain + 1000 and count, "the heading inverted")

    # Ctrl+N moves on to the smaller "web" and "Web", then back round to "WEB".
    counts, shown = [], steady(lambda: dark(vantrel), "the heading inverted")
    for _ in range(3):
        vantrel.keys("ctrl+n")
        wait_until(lambda: dark(vantrel) != shown, "the inversion to move")
        shown = steady(lambda: dark(vantrel), "the inversion to stand")
        counts.append(len(shown))
    assert counts[0] < inverted and counts[1] < inverted
    assert abs(counts[2] - inverted) < 300

    vantrel.keys("ctrl+s")
    vantrel.in_dialog("Find in Document", ["ctrl+a"], "zzz", ["Return"])
    assert vantrel.answer_box("could not be found").split("\t")[1] == \
        "The search string 'zzz' could not be found in this document."
    assert vantrel.exit() == 0


def test_servers_dialog_writes_the_settings_and_the_next_load_uses_the_proxy(browsers, nginx, tinyproxy):
    site = nginx()
    (site.root / "a.html").write_text("<title>A</title><p>first")
    (site.root / "b.html").write_text("<title>B</title><p>second")
    proxy = tinyproxy()
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(site.url("/a.html"))
    vantrel.wait_for_title(titled("A"))

    vantrel.keys("alt+c", "s")
    vantrel.in_dialog("Configure Servers", ["Tab", "Tab", "Tab", "Tab"], f"http://127.0.0.1:{proxy.port}/",
              ["alt+o"])
    gone(vantrel, "Configure Servers")
    # The settings are saved once the dialog has closed.
    wait_until(lambda: f"Proxy=http://127.0.0.1:{proxy.port}/" in vantrel.ini.read_text(), "the proxy in the settings")
    vantrel.keys("ctrl+d")
    vantrel.in_dialog("Open Document (URL)", ["ctrl+a"], site.url("/b.html"), ["Return"])
    vantrel.wait_for_title(titled("B"))
    assert wait_until(lambda: "/b.html HTTP/1.0" in proxy.log.read_text(errors="replace"), "the proxy's log line")

    vantrel.keys("alt+c", "s")
    vantrel.in_dialog("Configure Servers", ["Tab", "Tab", "Tab", "Tab", "ctrl+a", "BackSpace", "alt+o"])
    gone(vantrel, "Configure Servers")
    wait_until(lambda: "Proxy=" not in vantrel.ini.read_text().replace("Proxy=\n", ""), "no proxy in the settings")
    log_size = len(proxy.log.read_text(errors="replace"))
    vantrel.keys("F5")
    wait_until(lambda: len([line for line in site.log.read_text().splitlines() if '"GET /b.html' in line]) >= 2,
               "a direct request")
    assert "/b.html" not in proxy.log.read_text(errors="replace")[log_size:]

    # Switching caching off holds though the dialog is cancelled, and the next save writes it.
    vantrel.keys("alt+c", "a")
    vantrel.in_dialog("Configure Caching", ["Tab", "Tab", "Tab", "space"], ["Escape"])
    gone(vantrel, "Configure Caching")
    assert "CacheOn=Yes" in vantrel.ini.read_text()
    assert vantrel.exit() == 0
    assert "CacheOn=No" in vantrel.ini.read_text()


def test_a_document_dragged_into_another_browser_loads_there_and_stays(browsers, tmp_path):
    first, second = browsers("one"), browsers("two")
    page = numbered_page(tmp_path)
    (tmp_path / "other.html").write_text("<title>Other</title><p>the page that is replaced")
    first.settings("")
    second.settings("")
    first.start(f"file://{page}")
    first.wait_for_title(titled("Numbered"))
    second.start(f"file://{tmp_path / 'other.html'}")
    second.wait_for_title(titled("Other"))
    first.display.xdotool("windowmove", second.window, 700, 100)
    wait_until(lambda: second.origin()[0] >= 700, "the second browser at the right")

    display = first.display

    def drag():
        display.xdotool("windowactivate", "--sync", first.window)
        display.xdotool("mousemove", 400, 500)
        display.xdotool("mousedown", "1")
        for x in range(420, 1020, 60):
            display.xdotool("mousemove", x, 450)
        display.xdotool("mouseup", "1")

    # A drop that comes before the second browser has said that it takes one is cancelled, and the drag is made again.
    act_until(drag, lambda: second.title() == titled("Numbered"), "the dropped document in the second browser",
              timeout=30, patience=3)
    assert page.exists()
    assert [line for line in first.box_lines() + second.box_lines() if "opened for debugging" not in line] == []
    assert second.exit() == 0
    assert first.exit() == 0


def halt_button(vantrel):
    """The button's corner of the screen, as bytes of its pels, and the button's centre."""
    info = subprocess.run(["xwininfo", "-id", vantrel.window], env=vantrel.display.environment, capture_output=True,
                          text=True, check=True).stdout
    value = {name: int(re.search(rf"{name}:\s+(-?\d+)", info)[1]) for name in ("Absolute upper-left X",
                                                                                "Absolute upper-left Y", "Width")}
    right, top = value["Absolute upper-left X"] + value["Width"], value["Absolute upper-left Y"]
    shot = vantrel.display.screenshot(vantrel.folder / "corner.png")
    pels = subprocess.run(["convert", shot, "-crop", f"50x50+{right - 54}+{top + 2}", "+repage", "-depth", "8",
                           "rgb:-"], capture_output=True, check=True).stdout
    return pels, (right - 28, top + 27)


def test_the_halt_button_turns_during_a_load_and_a_click_halts_it(stalling_server, browsers):
    vantrel = browsers()
    vantrel.settings("")
    vantrel.start(stalling_server.url("/slow.html"))
    vantrel.wait_for_title(titled("Slow"))
    frames = set()
    wait_until(lambda: frames.add(halt_button(vantrel)[0]) or len(frames) >= 3, "the globe to turn")

    vantrel.click(halt_button(vantrel)[1])
    act_until(lambda: vantrel.keys("ctrl+w"), lambda: vantrel.title() == titled("Web Map"),
              "the WebMap once the load has been halted", patience=0.5)
    still = {halt_button(vantrel)[0] for _ in range(3)}
    assert len(still) == 1, "the globe stands still"
    assert vantrel.exit() == 0
