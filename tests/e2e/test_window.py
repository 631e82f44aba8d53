"""The window layer under a real X server and window manager, where the order in which windows are mapped matters."""
import os
import re
import subprocess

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


@pytest.mark.parametrize("scale", ["1", "2"])
def test_a_frame_saved_on_a_larger_screen_comes_back_on_the_screen_with_its_title_bar(scale, display, processes,
                                                                                      tmp_path):
    """The browser's first place at scale 1, 857 x 962 pels from (64, 30), was put back at scale 2, where the screen
    is 640 x 512 pels, with its title bar above the top of the screen."""
    settings = tmp_path / "vantrel.ini"
    settings.write_text("[screen]\nxleft=64\nybottom=30\nwidth=857\nheight=962\n")
    page = tmp_path / "page.html"
    page.write_text("<title>Placed</title><p>placed")
    environment = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c"), "QT_SCALE_FACTOR": scale}
    processes.start([built("vantrel"), "-q", "-i", settings, f"file://{page}"], env=environment, log="vantrel.out")
    window = display.window("^Corvane Vantrel  - Placed$")
    info = subprocess.run(["xwininfo", "-id", window], env=display.environment, capture_output=True, text=True).stdout
    number = {name: int(re.search(rf"{name}:\s+(-?\d+)", info)[1]) for name in (
        "Absolute upper-left X", "Absolute upper-left Y", "Relative upper-left Y", "Width", "Height")}
    # The window manager's title bar stands above the frame's own area, as far as the frame stands in its border.
    title_top = number["Absolute upper-left Y"] - number["Relative upper-left Y"]
    assert title_top >= 0, info
    assert number["Absolute upper-left X"] >= 0 and number["Absolute upper-left X"] + number["Width"] <= 1280, info
    assert number["Absolute upper-left Y"] + number["Height"] <= 1024, info
    if scale == "1":
        # Where it fits it stays where it was saved.
        assert (number["Absolute upper-left X"], number["Absolute upper-left Y"]) == (64, 1024 - 30 - 962), info
