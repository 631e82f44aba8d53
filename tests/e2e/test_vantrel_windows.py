"""The browser's windows under load and at the end: a page of many form fields goes as quickly as it came, a
termination signal closes the browser whatever dialog or box is open, and Return presses a dialog's default button."""
import re
import signal

import pytest

from conftest import act_until, wait_until
from test_vantrel import titled, vantrel  # noqa: F401  (vantrel is a fixture)

SETTINGS_HEADER = "; Vantrel INI file"
OPEN_DOCUMENT = "Open Document (URL)"


def fields_page(folder, count):
    page = folder / f"fields{count}.html"
    page.write_text("<title>Fields</title><form>" + "<input name=f>" * count + "</form>")
    return page


def shown(vantrel, title):
    """The visible windows of that title."""
    return vantrel.display.xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$").stdout.split()


def open_document_dialog(vantrel):
    """Ctrl+D once the page has been built: a key that comes while its 50,000 controls are made may be lost."""
    return act_until(lambda: vantrel.keys("ctrl+d"), lambda: shown(vantrel, OPEN_DOCUMENT),
                     "the Open Document dialog", timeout=180, patience=3)


def test_a_page_of_many_fields_is_left_and_exited_at_once(vantrel, tmp_path):
    """Each control went in time that grew with the number of windows: 50,000 fields took a minute to exit from, and
    two to leave for another page, with the window frozen meanwhile."""
    page, other = fields_page(tmp_path, 50_000), tmp_path / "other.html"
    other.write_text("<title>Other</title><p>another page")
    vantrel.settings("")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Fields"))
    open_document_dialog(vantrel)
    vantrel.in_dialog(OPEN_DOCUMENT, f"file://{other}", ["Return"])
    vantrel.wait_for_title(titled("Other"), timeout=15)
    assert vantrel.exit() == 0

    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Fields"))
    open_document_dialog(vantrel)
    vantrel.in_dialog(OPEN_DOCUMENT, ["Escape"])
    wait_until(lambda: not shown(vantrel, OPEN_DOCUMENT), "the dialog to close")
    assert vantrel.exit(timeout=15) == 0


def first_print(vantrel):
    vantrel.keys("F7")
    vantrel.in_dialog("Printer Setup", ["alt+o"])


# Each opens a window, and gives its title. The file dialog comes from the thread that loads, the print result box from
# the one that prints, and the others from the main thread.
OPENERS = {
    "save-to-disk file dialog": lambda vantrel: "Filename to store .*",
    "printer setup": lambda vantrel: vantrel.keys("F7") or "Printer Setup",
    "print dialog": lambda vantrel: first_print(vantrel) or "Print",
    "print result box": lambda vantrel: first_print(vantrel) or vantrel.in_dialog("Print", ["alt+o"]) and "PDF file",
    "open document": lambda vantrel: vantrel.keys("ctrl+d") or re.escape(OPEN_DOCUMENT),
}


@pytest.mark.parametrize("window", OPENERS)
def test_a_termination_signal_closes_the_browser_whatever_window_is_open(nginx, vantrel, window):
    """The file dialog and the box waited for an answer that no one could give, with the frame hidden."""
    site = nginx()
    (site.root / "page.html").write_text("<title>Page</title><p>a page to save or print")
    vantrel.settings("[options]\nSaveToDisk=Yes\n" if window == "save-to-disk file dialog" else "")
    vantrel.start(site.url("/page.html"))
    if window != "save-to-disk file dialog":
        vantrel.wait_for_title(titled("Page"))
    vantrel.display.window(f"^{OPENERS[window](vantrel)}$")
    vantrel.process.send_signal(signal.SIGTERM)
    assert vantrel.process.wait(10) == 0
    assert vantrel.ini.read_text().startswith(SETTINGS_HEADER)


def test_return_takes_the_queue_in_printer_setup_and_prints(vantrel, tmp_path):
    """The queue list held the focus and kept Return from the default button, so that only Tab and Return passed."""
    page = tmp_path / "page.html"
    page.write_text("<title>Page</title><p>a page to print")
    output = tmp_path / "printed.pdf"
    vantrel.settings("")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Page"))
    vantrel.keys("F7")
    vantrel.in_dialog("Printer Setup", ["alt+j"])
    vantrel.in_dialog("Job Properties - PDF file", ["alt+i"], str(output), ["Return"])
    wait_until(lambda: not shown(vantrel, "Job Properties - PDF file"), "Job Properties to close")
    vantrel.in_dialog("Printer Setup", ["Return"])
    vantrel.in_dialog("Print", ["Return"])
    wait_until(output.exists, "the PDF")
    assert vantrel.exit() == 0


# The other dialogs of the browser, the keys that open them, and what to type first where OK wants something.
DIALOGS = [
    ("Find in Document", ["ctrl+s"], "page"),
    ("Open Document (URL)", ["ctrl+d"], None),
    ("Product Information", ["ctrl+alt+a"], None),
    ("Configure Servers", ["alt+c", "s"], None),
    ("Configure Fonts", ["alt+c", "f"], None),
    ("Configure Colors", ["alt+c", "c"], None),
    ("Configure Viewers", ["alt+c", "v"], None),
    ("Configure Caching", ["alt+c", "a"], None),
]


@pytest.mark.parametrize("title, keys, typed", DIALOGS, ids=[title for title, *_ in DIALOGS])
def test_return_ends_each_dialog_with_its_default_button(vantrel, tmp_path, title, keys, typed):
    page = tmp_path / "page.html"
    page.write_text("<title>Page</title><p>a page to find a word on")
    vantrel.settings("")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Page"))
    vantrel.keys(*keys)
    vantrel.in_dialog(title, *([typed] if typed else []), ["Return"])
    wait_until(lambda: not shown(vantrel, title), f"{title} to close")
    assert vantrel.exit() == 0


def test_return_in_the_quicklist_loads_the_chosen_document(vantrel, tmp_path):
    """The QuickList stays open; its default button loads the entry of the list."""
    page, other = tmp_path / "page.html", tmp_path / "other.html"
    page.write_text("<title>Page</title><p>a page for the list")
    other.write_text("<title>Other</title><p>another page")
    vantrel.settings("")
    vantrel.start(f"file://{page}")
    vantrel.wait_for_title(titled("Page"))
    vantrel.keys("ctrl+a")
    vantrel.keys("ctrl+d")
    vantrel.in_dialog("Open Document (URL)", f"file://{other}", ["Return"])
    vantrel.wait_for_title(titled("Other"))
    vantrel.keys("ctrl+q")
    vantrel.in_dialog("QuickList", ["Return"])
    vantrel.wait_for_title(titled("Page"))
    assert vantrel.exit() == 0
