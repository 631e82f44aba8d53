"""Every product of the suite, started as a person starts it, from an installed tree that was moved after
`cmake --install`: the programs find lib/ and share/ from their own path. A new product is one more line below."""
import collections
import os
import re
import shutil
import subprocess

import pytest
from conftest import BUILD, wait_for_line

# What shows that a program runs: a window whose title matches, a text of its output, or a line of a file that it
# writes below the installed tree. {tree} and {folder} stand for the moved tree and the test's own folder.
Window = collections.namedtuple("Window", "title")
Output = collections.namedtuple("Output", "text")
Written = collections.namedtuple("Written", "file line")

PROGRAMS = {
    "vantrel": (["file://{tree}/share/tour/index.html"], Window("^Vantrel$")),
    "tn5250": ([], Window("^TN5250: Enter Host Name$")),
    "dialer": ([], Window("^Corvane Internet Dialer$")),
    "update": ([], Window("^Retrieve Software Updates")),
    "quendral": ([], Window("^Quendral - Configure Network Interface Parameters$")),
    "helpview": ([], Window("^TCP/IP for Pelorin: Getting Started$")),
    "snmp": ([], Output("Usage: snmp [-d [level]]")),
    "grivolt": ([], Output("Usage: grivolt [-d [level]]")),
    "hollmark": (["{folder}/viewer", "{folder}/shown", "#", "{folder}/shown"], Output("viewed {folder}/shown")),
    "pellstow": ([], Output("Creating TN3270 object 3270 Telnet in location <TCP/IP>")),
    "desktop": (["list"], Output("<WP_DESKTOP>")),
    "tarvick": ([], Written("bin/tarvick.log", "^END TARVICK$")),
    "slip": ([], Output("usage: slip -comN")),
}

# What a first start says of the files that it found, in the lines that PELORIN_BOX_LOG collects. With neither ETC nor
# TMP set, the programs take them from the drive's CONFIG.SYS, and so use the files that ./run gives them.
FIRST_BOXES = {
    "vantrel": re.escape("Could not open INI file 'C:\\TCPIP\\ETC\\vantrel.ini'"),
}

# Each library with a function that it exports.
LIBRARIES = {
    "zelvane": "TN3270NewClass",
    "calderin": "CALDERINPAGES",
    "durnolk": "DURNOLKPAGES",
    "combo": "HelvaneMain",
    "ostrelle": "_allsort",
}


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    """The suite installed into one folder and then moved to another."""
    folder = tmp_path_factory.mktemp("install")
    first, moved = folder / "first", folder / "moved"
    result = subprocess.run(["cmake", "--install", BUILD, "--prefix", first], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr
    shutil.move(first, moved)
    return moved


def test_the_moved_tree_names_no_folder_of_its_first_place(tree):
    first = str(tree.parent / "first").encode()
    assert [path for path in tree.rglob("*") if path.is_file() and first in path.read_bytes()] == []


@pytest.mark.parametrize("name", PROGRAMS)
def test_a_program_runs_from_the_moved_tree(name, tree, display, processes, tmp_path):
    arguments, shows = PROGRAMS[name]
    places = {"tree": tree, "folder": tmp_path}
    viewer = tmp_path / "viewer"
    viewer.write_text('#!/bin/sh\necho "viewed $1"\n')
    viewer.chmod(0o755)
    (tmp_path / "shown").write_text("shown")
    # Started as a person starts an installed copy: without the ETC and TMP that ./run sets.
    environment = {name: value for name, value in display.environment.items() if name not in ("ETC", "TMP")}
    environment |= {"PELORIN_ROOT": str(tmp_path / "c"), "PELORIN_BOX_LOG": str(tmp_path / "boxes")}
    command = [tree / "bin" / name, *(argument.format(**places) for argument in arguments)]

    if isinstance(shows, Window):
        program = processes.start(command, env=environment, cwd=tmp_path, log="program.out")
        display.window(shows.title)
        assert program.poll() is None, (tmp_path / "program.out").read_text()
        if name in FIRST_BOXES:
            wait_for_line(tmp_path / "boxes", FIRST_BOXES[name])
        processes.stop(program)
        return
    result = processes.run(command, env=environment, cwd=tmp_path)
    if isinstance(shows, Output):
        assert shows.text.format(**places) in result.stdout + result.stderr
    else:
        wait_for_line(tree / shows.file, shows.line)


@pytest.mark.parametrize("name", LIBRARIES)
def test_a_library_loads_from_the_moved_tree(name, tree):
    library = tree / "lib" / f"lib{name}.so"
    # A library built with a sanitizer loads only into a process whose runtime comes first.
    linked = subprocess.run(["ldd", library], capture_output=True, text=True).stdout
    runtime = re.search(r"=> (\S*lib(?:a|t|ub)san\.so\S*)", linked)
    environment = {**os.environ, "ASAN_OPTIONS": "detect_leaks=0"}
    if runtime:
        environment["LD_PRELOAD"] = runtime.group(1)
    load = f"import ctypes, sys; ctypes.CDLL(sys.argv[1]).{LIBRARIES[name]}"
    result = subprocess.run(["/usr/bin/python3", "-c", load, library], env=environment, capture_output=True,
                            text=True)
    assert result.returncode == 0, result.stderr


def needed_and_search_path(binary):
    """The libraries that a program or library names, and the folders of its search path."""
    dynamic = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)
    search = re.search(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", dynamic)
    return needed, search.group(1).split(":") if search else []


def test_no_product_looks_for_libraries_in_the_working_folder():
    # The dynamic loader reads an empty entry of the search path as the folder a program is started from.
    products = [path for folder in ("bin", "lib") for path in (BUILD / folder).iterdir()
                if path.is_file() and path.read_bytes()[:4] == b"\x7fELF"]
    assert products
    assert {path.name: search for path in products if "" in (search := needed_and_search_path(path)[1])} == {}


@pytest.mark.parametrize("name", ["snmp", "grivolt"])
def test_the_snmp_tools_start_without_the_shared_platform_or_cpp_runtime(name):
    needed, _ = needed_and_search_path(BUILD / "bin" / name)
    assert [library for library in needed if library.startswith(("libpelorin-", "libstdc++", "libgcc_s"))] == []
