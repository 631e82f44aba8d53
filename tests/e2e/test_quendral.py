"""Quendral's notebook with the real page libraries, under Xvfb: keys as a person presses them."""
from conftest import built, wait_until


def test_a_pages_button_has_the_mnemonic_that_a_tab_shares_and_cancel_writes_nothing(display, processes, tmp_path):
    drive = tmp_path / "c"
    environment = {**display.environment, "PELORIN_ROOT": str(drive), "ETC": "C:\\TCPIP\\ETC", "TMP": "C:\\TMP"}
    notebook = processes.start([built("quendral")], env=environment, cwd=tmp_path, log="quendral.out")
    window = display.window("^Quendral - ")
    before = {path: path.read_bytes() for path in drive.rglob("*") if path.is_file()}

    def keys(target, *names):
        display.xdotool("windowactivate", "--sync", target)
        display.xdotool("key", "--clearmodifiers", *names)

    keys(window, "alt+r")
    wait_until(lambda: "Routing" in display.title(window), "the routing page")
    # Alt+A is both the tab "Autostart" and "Insert After" of the page shown: the page's button has it.
    keys(window, "alt+a")
    dialog = display.window("^Route Entry - Insert After$")
    keys(dialog, "Escape")
    wait_until(lambda: display.xdotool("search", "--onlyvisible", "--name", "^Route Entry").returncode != 0,
               "the entry dialog to close")

    # ... the next time too, rather than going round to the tab.
    keys(window, "alt+a")
    keys(display.window("^Route Entry - Insert After$"), "Escape")
    keys(window, "alt+c")
    assert notebook.wait(20) == 0
    after = {path: path.read_bytes() for path in drive.rglob("*") if path.is_file()}
    assert after == before
