"""Text-assist mode in a real tn5250 window under Xvfb, against a host that sends scripted records and hands back what
the terminal sends."""
import queue
import socket
import subprocess
import threading

import pytest

from conftest import LOOPBACK, built, wait_until

NEGOTIATION = bytes.fromhex("FFFD18 FFFA1801FFF0 FFFD19 FFFB19 FFFD00 FFFB00")
LAST_ANSWER = bytes.fromhex("FFFD00")
END_OF_RECORD = bytes.fromhex("FFEF")
HEADER = 10  # bytes before a record's data
GREEN = bytes.fromhex("55FF55")  # the ruler's colour

FORMAT = "00 07 D9 34 00 00 C0"
INSERT_ON = "00 07 D9 33 00 80 00"
MARGINS_2_AND_20 = "00 0F D9 35 00 00 00 00 07 00 01 02 01 14 02"
# Home (3, 2) and two empty lines, 3 and 4; the keyboard is released.
LINES = ("00 2A D9 36 00 80 00 08 00 03 00 02 00 0F 00 02 00 03 00 00 00 00 01 00 00 00 01 "
         "00 0F 00 02 00 04 00 00 00 00 02 00 00 00 01")
READ = "00 08 D9 32 00 80 00 00"
PROMPT_KEY = "00 0C D9 31 01 07 05 01 C7 96 7A 40"  # F5 asks "Go: "
DECIMAL_TAB = "00 11 D9 35 00 00 00 00 09 00 01 02 01 28 06 46 02"  # a "D" stop at column 40


def text_screen(*fields):
    return "04 40 04 F3 " + " ".join(fields)


EDITOR = text_screen(FORMAT, INSERT_ON, MARGINS_2_AND_20, LINES, READ)


def record(data, opcode=3):
    body = bytes.fromhex(data)
    whole = (len(body) + HEADER).to_bytes(2, "big") + bytes.fromhex("12A00000040000") + bytes([opcode]) + body
    return whole.replace(b"\xFF", b"\xFF\xFF") + END_OF_RECORD


def hexed(data):
    return data.hex(" ").upper()


class Host:
    """Accepts one terminal, negotiates, and then sends what the test asks and queues each record received."""

    def __init__(self):
        self.server = socket.create_server((LOOPBACK, 0))
        self.port = self.server.getsockname()[1]
        self.received = queue.Queue()
        self.connection = None
        self.ready = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        self.connection, _ = self.server.accept()
        self.connection.sendall(NEGOTIATION)
        self.read_through(LAST_ANSWER)
        self.ready.set()
        while True:
            data = self.read_through(END_OF_RECORD)
            if data is None:
                return
            self.received.put(data[:-2].replace(b"\xFF\xFF", b"\xFF"))

    def read_through(self, end):
        data = b""
        while not data.endswith(end):
            byte = self.connection.recv(1)
            if not byte:
                return None
            data += byte
        return data

    def send(self, data, opcode=3):
        assert self.ready.wait(20), "the terminal did not negotiate"
        self.connection.sendall(record(data, opcode))

    def record(self, timeout=20):
        return self.received.get(timeout=timeout)

    def data(self, timeout=20):
        """The data of the next record, after its header."""
        return hexed(self.record(timeout)[HEADER:])

    def nothing_for(self, seconds):
        try:
            unexpected = self.received.get(timeout=seconds)
        except queue.Empty:
            return True
        raise AssertionError(f"the terminal sent {hexed(unexpected)}")


def picture(display, window):
    return subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"], env=display.environment,
                          capture_output=True).stdout


def green(shown):
    at = shown.find(GREEN)
    while at >= 0 and at % 3:
        at = shown.find(GREEN, at + 1)
    return at >= 0


def settled_picture(display, window):
    """A picture of the window once two in a row agree."""
    last = [picture(display, window)]

    def same():
        now = picture(display, window)
        agreed, last[0] = now == last[0], now
        return agreed and now

    return wait_until(same, "the window to settle")


class Terminal:
    def __init__(self, display, processes, tmp_path):
        self.display, self.tmp_path = display, tmp_path
        self.host = Host()
        environment = {**display.environment, "PELORIN_ROOT": str(tmp_path / "c")}
        self.process = processes.start([built("tn5250"), LOOPBACK, "-p", self.host.port], env=environment,
                                       cwd=tmp_path, log="tn5250.out")
        # The title names the host once the host's first record has ended the negotiation.
        self.window = display.window("^(127\\.0\\.0\\.1|TN5250: Establishing connection)$")
        display.xdotool("windowactivate", "--sync", self.window)

    def show(self, data):
        """Sends a text screen and waits until the window shows it, ruler and all."""
        before = settled_picture(self.display, self.window)
        self.host.send(data)

        def shown():
            now = picture(self.display, self.window)
            return now != before and green(now)

        wait_until(shown, "the screen to change")
        return settled_picture(self.display, self.window)

    def keys(self, *names):
        for name in names:
            self.display.xdotool("key", "--delay", 40, name)

    def type(self, text):
        self.display.xdotool("type", "--delay", 40, text)

    def shot(self, name):
        """Keeps a picture of the screen with the test's files, for a person to look at."""
        settled_picture(self.display, self.window)
        self.display.screenshot(self.tmp_path / f"{name}.png")


@pytest.fixture
def terminal(display, processes, tmp_path):
    return Terminal(display, processes, tmp_path)


def lines_of(data):
    """The line entries of a reply's Read Text Screen field, by row, each as the hex of its text."""
    body = bytes.fromhex(data)[3:]
    length = int.from_bytes(body[:2], "big")
    entries, at = {}, 12
    while at < length:
        size = int.from_bytes(body[at:at + 2], "big")
        entries[body[at + 5]] = hexed(body[at + 15:at + size])
        at += size
    return entries


def test_typed_text_goes_to_the_host_as_lines(terminal):
    terminal.show(EDITOR)
    terminal.shot("editor")
    terminal.type("HI")
    terminal.keys("Control_R")
    assert terminal.host.data() == (
        "03 04 F1 00 1E D9 32 00 D0 00 00 00 03 00 02 00 12 18 02 00 03 00 00 00 00 01 00 00 00 01 00 C8 C9 "
        "00 10 D9 38 00 80 00 00 00 00 00 00 00 00 00 00 00 00")


def test_replace_mode_wraps_the_last_word(terminal):
    terminal.show(EDITOR)
    terminal.keys("Insert")
    terminal.type("AAAAAAAAAAAA BBBBBB")
    terminal.shot("wrapped")
    terminal.keys("Control_R")
    data = terminal.host.data()
    assert data.startswith("04 08 F1")
    assert lines_of(data) == {3: "00 " + "C1 " * 12 + "40 03", 4: "00" + " C2" * 6}


def test_an_operator_error_waits_for_reset(terminal):
    before = terminal.show(EDITOR)
    terminal.keys("Delete")
    terminal.shot("error")
    assert terminal.host.nothing_for(1)
    assert settled_picture(terminal.display, terminal.window) != before
    terminal.keys("Control_L")
    wait_until(lambda: settled_picture(terminal.display, terminal.window) == before, "the error row to go")
    terminal.type("HI")
    terminal.keys("Control_R")
    assert terminal.host.data().startswith("03 04 F1")


def test_a_prompt_takes_the_answer(terminal):
    prompting = text_screen(FORMAT, INSERT_ON, MARGINS_2_AND_20, LINES, PROMPT_KEY, READ)
    terminal.show(prompting)
    terminal.keys("F5")
    terminal.type("7")
    terminal.shot("prompt")
    terminal.keys("Control_R")
    data = terminal.host.data()
    assert data.startswith("18 06 35")
    pending = data.split()[-18:]
    assert pending[5] == "81" and pending[15] == "35"
    terminal.show(prompting)
    terminal.keys("shift+F1")
    assert terminal.host.data().startswith("03 02 B1")


def test_a_decimal_tab_lines_up_the_point(terminal):
    terminal.show(text_screen(FORMAT, INSERT_ON, DECIMAL_TAB, LINES, READ))
    terminal.keys("Tab")
    terminal.type("12.5")
    terminal.shot("tab")
    terminal.keys("Control_R")
    row = lines_of(terminal.host.data())[3].split()
    # The tab symbol in column 2, then the field with its point in column 40, and the line's end.
    assert row[1] == "05" and row[40 - 3:] == ["F1", "F2", "4B", "F5", "03"]


def test_a_saved_screen_comes_back_as_it_was(terminal):
    terminal.show(EDITOR)
    terminal.type("HI")
    terminal.keys("Return")
    terminal.type("YO")
    before = settled_picture(terminal.display, terminal.window)
    terminal.shot("before-save")
    terminal.host.send("", opcode=4)
    saved = terminal.host.record()[HEADER:]
    terminal.host.send("04 40")
    terminal.host.send(hexed(saved), opcode=5)
    # The terminal takes records in turn, so the answer to a second save comes once the restore has run; until then
    # the window still shows the screen from before the save, and a key would find the lines as they were typed.
    terminal.host.send("", opcode=4)
    assert terminal.host.record()[HEADER:] == saved
    terminal.host.send("04 F3 " + READ)
    wait_until(lambda: settled_picture(terminal.display, terminal.window) == before, "the screen to come back")
    terminal.shot("restored")
    terminal.keys("Control_R")
    lines = lines_of(terminal.host.data())
    assert lines[3].endswith("C8 C9 06") and lines[4] == "00 E8 D6"


def test_a_refused_field_ends_the_session(terminal, tmp_path):
    terminal.show(EDITOR)
    terminal.host.send("04 F3 00 0A D9 34 00 00 C0 00 15 00")
    assert hexed(terminal.host.record()) == "00 0E 12 A0 00 00 04 80 00 03 10 05 01 10"
    box = terminal.display.window("^TN5250: Message$")
    terminal.display.screenshot(tmp_path / "refused.png")
    terminal.display.xdotool("windowactivate", "--sync", box)
    terminal.keys("Return")
    assert terminal.process.wait(20) == 1
    assert "Data stream pro" in (tmp_path / "tn5250.err").read_text(errors="replace")


def wide_screen_of_fields(count=400, spacing=8, length=6, columns=132):
    """A 27 x 132 screen of filled fields, each with a format word and two control words."""
    orders = []
    for k in range(count):
        row, column = divmod(spacing * k, columns)
        text = " ".join(f"{0xC1 + (k + i) % 9:02X}" for i in range(length))
        orders.append(f"11 {row + 1:02X} {column + 1:02X} 1D 40 00 89 22 88 01 20 00 {length:02X} {text}")
    return "04 20 00 04 11 00 08 " + " ".join(orders)


def test_a_wide_screen_of_many_fields_is_saved_in_records_that_its_restore_takes(terminal):
    terminal.host.send(wide_screen_of_fields())
    # The fields' text is green.
    wait_until(lambda: green(picture(terminal.display, terminal.window)), "the screen")
    before = settled_picture(terminal.display, terminal.window)
    terminal.shot("before-save")

    def save():
        terminal.host.send("", opcode=4)
        records = [terminal.host.record()]
        while True:
            try:
                records.append(terminal.host.received.get(timeout=2))
            except queue.Empty:
                return records

    saved = save()
    assert len(saved) > 1
    assert all(int.from_bytes(record[:2], "big") == len(record) <= 8192 for record in saved)
    terminal.host.send("04 40")
    for record in saved:
        terminal.host.send(hexed(record[HEADER:]), opcode=5)
    assert save() == saved
    wait_until(lambda: settled_picture(terminal.display, terminal.window) == before, "the screen to come back")
    terminal.shot("restored")
