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
