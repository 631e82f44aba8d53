"""The scripts that hand the browser's outside programs to those of this machine, with a search path of stand-ins."""
import os
import subprocess

import pytest

from conftest import built

# What the scripts need of the machine besides the programs that a test puts there.
TOOLS = ("sh", "dirname", "mktemp", "rm")


def stand_in(folder, name, script):
    path = folder / name
    path.write_text("#!/bin/sh\n" + script)
    path.chmod(0o755)


@pytest.fixture
def machine(tmp_path):
    """A folder that is the whole search path: the tools, and an xmessage that writes down the box it would show."""
    folder = tmp_path / "bin"
    folder.mkdir()
    for tool in TOOLS:
        (folder / tool).symlink_to(subprocess.run(["sh", "-c", f"command -v {tool}"], capture_output=True, text=True,
                                                  check=True).stdout.strip())
    stand_in(folder, "xmessage", f'printf "%s\\n" "$*" >>{tmp_path}/boxes\n')
    return folder


def run_editor(machine, tmp_path, *files):
    env = {"PATH": str(machine), "DISPLAY": ":99", "TMPDIR": str(tmp_path), "HOME": str(tmp_path)}
    result = subprocess.run([built("scrivel"), *files], env=env, capture_output=True, text=True, timeout=30)
    boxes = (tmp_path / "boxes").read_text() if (tmp_path / "boxes").exists() else ""
    return result.returncode, boxes


@pytest.mark.parametrize("terminals, ran, code, box", [
    # The one terminal aborts at once: the editor never ran, and the user is told.
    ({"x-terminal-emulator": 'echo "No suitable files found!" >&2; exit 134\n'}, False, 1,
     "-center The terminal program x-terminal-emulator ended with 134\nbefore it could start nano.\n"),
    # The next terminal takes over from one that fails.
    ({"x-terminal-emulator": "exit 1\n", "xterm": 'shift; exec "$@"\n'}, True, 0, ""),
    # The editor itself ran and ended in failure: that is no failure to start.
    ({"x-terminal-emulator": 'shift; "$@"; exit 3\n'}, True, 3, ""),
    # A terminal server takes the command and the terminal ends at once.
    ({"x-terminal-emulator": "exit 0\n"}, False, 0, ""),
])
def test_the_editor_in_a_terminal_is_reported_when_the_terminal_cannot_start_it(machine, tmp_path, terminals, ran,
                                                                                  code, box):
    stand_in(machine, "nano", f': >{tmp_path}/edited\n')
    for name, script in terminals.items():
        stand_in(machine, name, script)
    assert run_editor(machine, tmp_path, "x.html") == (code, box)
    assert (tmp_path / "edited").exists() == ran
    assert not [name for name in os.listdir(tmp_path) if name.startswith("tmp.")]
