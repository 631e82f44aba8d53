"""The window layer under a real X server and window manager, where the order in which windows are mapped matters."""
import os

import pytest

from conftest import built, wait_for_line


def test_a_box_that_comes_with_a_modal_dialog_takes_keys_and_then_the_dialog_does(display, processes, tmp_path):
    """A worker's box shown while the dialog that a key opened is still being mapped: once left Qt's focus on the frame
    that both block, so that neither window ever got a key again."""
    log = tmp_path / "pair.out"
    processes.start([built("window_modal_pair")], log=log.name, env=display.environment)
    frame = display.window("^Pair$")
    display.xdotool("windowactivate", "--sync", frame)
    display.xdotool("key", "d")
    box = display.window("^Pair Box$")
    dialog = display.window("^Pair Dialog$")
    display.xdotool("windowactivate", "--sync", box)
    display.xdotool("key", "Escape")
    wait_for_line(log, "^box closed$", timeout=5)
    display.xdotool("windowactivate", "--sync", dialog)
    display.xdotool("key", "Escape")
    wait_for_line(log, "^dialog closed$", timeout=5)


@pytest.mark.parametrize("scale", ["1", "2"])
def test_a_wrapping_text_has_room_for_all_its_lines(scale, display, processes):
    """A text that keeps its width, in a grid or a column wider than it, once got the height that its lines take at the
    width of the cell, and showed only some of them; so did one in a dialog made narrower, to fit on the screen or by
    the user, than its layout would like."""
    result = processes.run([built("window_wrapped_text")], env={**display.environment, "QT_SCALE_FACTOR": scale})
    assert result.returncode == 0, result.stderr
    spans = {name: (int(shown), int(needed)) for name, shown, needed in map(str.split, result.stdout.splitlines())}
    assert set(spans) == {"grid", "spanned", "column", "widened", "fitted", "narrowed"}
    for name, (shown, needed) in spans.items():
        assert needed > 0 and abs(shown - needed) <= 1, f"{name}: the letters span {shown} rows of {needed}"


@pytest.mark.parametrize("display_variable, reason", [
    (None, "DISPLAY is not set"),
    ("", "DISPLAY is empty"),
    (":{unused}", "could not connect to display :{unused}"),
])
def test_without_a_display_a_program_says_which_in_one_line(display_variable, reason, processes):
    """Qt names the display that it tried, which was nothing at all when the variable was unset or empty."""
    unused = 1000 + os.getpid() % 1000
    environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
    environment["QT_QPA_PLATFORM"] = "xcb"
    if display_variable is not None:
        environment["DISPLAY"] = display_variable.format(unused=unused)
    result = processes.run([built("quendral")], env=environment)
    assert (result.returncode, result.stderr) == (
        1, f"quendral: cannot open the display ({reason.format(unused=unused)}); this program needs a graphical desktop.\n")
