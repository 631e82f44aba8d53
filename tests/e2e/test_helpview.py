"""The help viewer with the suite's getting-started document and its real control object, under Xvfb."""
import re

from conftest import built, wait_until

SCREEN = (1280, 1024)


def geometry(display, window):
    text = display.xdotool("getwindowgeometry", window).stdout
    position = re.search(r"Position: (\d+),(\d+)", text)
    size = re.search(r"Geometry: (\d+)x(\d+)", text)
    return tuple(map(int, position.groups())), tuple(map(int, size.groups()))


def press(display, window, keys):
    display.xdotool("windowactivate", "--sync", window)
    display.xdotool("key", "--clearmodifiers", keys)


def test_the_document_places_its_cover_saves_a_panel_and_opens_the_glossary(display, processes, tmp_path):
    environment = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c"), "TMP": "C:\\TMP"}
    processes.run([built("pellstow")], env=environment)
    viewer = processes.start([built("helpview")], env=environment, cwd=tmp_path, log="helpview.out")
    cover = display.window("^TCP/IP for Pelorin: Getting Started$")

    # cpx=10 cpy=10 cpw=80 cph=80: the window manager's border lies outside the frame's rectangle.
    (left, _), size = geometry(display, cover)
    assert size == (SCREEN[0] * 80 // 100, SCREEN[1] * 80 // 100)
    assert abs(left - SCREEN[0] * 10 // 100) <= 2

    press(display, cover, "alt+v")  # "Save this panel..."
    name_window = display.window("^Enter File Name$")
    saved = tmp_path / "panel;touch b"
    display.xdotool("type", "--delay", 20, str(saved))
    press(display, name_window, "Return")
    wait_until(saved.exists, "the saved panel")
    assert saved.read_text().startswith("Welcome\n\nThis document introduces")
    assert not (tmp_path / "b").exists()

    # The window's own keys: an arrow takes the focus, and the default, from OK to Cancel, which Enter then presses;
    # the letter of OK presses it from Cancel; the keypad's Enter presses the default button too.
    def save_with(name, *keys):
        press(display, cover, "alt+v")
        window = display.window("^Enter File Name$")
        display.xdotool("type", "--delay", 20, str(tmp_path / name))
        for key in keys:
            press(display, window, key)
        wait_until(lambda: display.xdotool("search", "--onlyvisible", "--name", "^Enter File Name$").returncode != 0,
                   "the file-name window to close")

    save_with("arrowed", "Tab", "Right", "Return")
    save_with("lettered", "Tab", "Tab", "o")
    save_with("keypad", "KP_Enter")
    wait_until(lambda: (tmp_path / "lettered").exists() and (tmp_path / "keypad").exists(), "the saved panels")
    assert not (tmp_path / "arrowed").exists()

    # The desktop object <TCPGLOSS> runs a viewer of its own, which closes with F3 like this one.
    press(display, cover, "alt+g")
    glossary = display.window("^TCP/IP Glossary$")
    press(display, glossary, "F3")
    wait_until(lambda: display.xdotool("search", "--onlyvisible", "--name", "^TCP/IP Glossary$").returncode != 0,
               "the glossary to close")

    press(display, cover, "F3")
    assert viewer.wait(20) == 0
