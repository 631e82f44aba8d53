"""cmake/layers.py on a small tree of its own, with one include planted at a time."""

import subprocess
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "cmake/layers.py"
STATIC = "$<IF:$<BOOL:$<TARGET_PROPERTY:SUITE_STATIC_PLATFORM>>,kernel_static,kernel>"
PRIVATE = "$<LINK_ONLY:$<IF:$<BOOL:$<TARGET_PROPERTY:SUITE_STATIC_PLATFORM>>,kernel_static,kernel>>"

TABLE = """\
platform ->
access -> platform
render -> access platform
render/images -> platform
render/layout -> render/* platform
snmp -> platform
owner platform/window window
private platform/window/qt
known snmp/old.cpp -> platform/window/keys.h
"""

# name, folder, sources, the libraries it links, those that it passes on
TARGETS = [
    ("kernel", "platform/kernel", "file.cpp", "", ""),
    ("kernel_static", "platform/kernel", "file.cpp", "", ""),
    ("window", "platform/window", "window.cpp", "kernel Qt6::Widgets", "kernel"),
    ("access", "access", "load.cpp more.cc", STATIC, STATIC),
    ("images", "render/images", "gif.cpp", STATIC, STATIC),
    ("render_page", "render", "doc.cpp layout/lines.cpp", "access images", "access images"),
    ("snmp_base", "snmp", "asn1.cpp old.cpp", "kernel", "kernel"),
    ("snmp_tool", "snmp/tool", "tool.cpp", "snmp_base kernel", "$<LINK_ONLY:snmp_base> " + PRIVATE),
    ("grivolt", "snmp/grp", "main.cpp", "snmp_tool", ""),
]

FILES = {
    "platform/kernel/file.h": "",
    "platform/kernel/file.cpp": '#include "platform/kernel/file.h"\n',
    "platform/window/keys.h": '#include "platform/kernel/file.h"\n',
    "platform/window/qt/view.h": "",
    "platform/window/window.cpp": '#include "platform/window/keys.h"\n',
    "access/load.h": "",
    "access/load.cpp": '#include "access/load.h"\n',
    "access/more.cc": "",
    "render/images/gif.h": "",
    "render/images/gif.cpp": "",
    "render/doc.h": "",
    "render/doc.cpp": "",
    "render/layout/lines.cpp": "",
    # Of no target: it is checked for each target that compiles it.
    "render/ids.h": '#include "platform/window/keys.h"\n',
    "snmp/asn1.h": "",
    "snmp/asn1.cpp": "",
    "snmp/old.cpp": "",
    "snmp/tool/tool.cpp": "",
    "snmp/grp/main.cpp": "",
}


def check(tree, plant=None):
    build = tree / "build"
    (build / "layers").mkdir(parents=True, exist_ok=True)
    (build / "layers/targets.txt").write_text("".join("\t".join(row) + "\n" for row in TARGETS))
    (tree / "cmake").mkdir(exist_ok=True)
    (tree / "cmake/layers.txt").write_text(TABLE)
    for name, text in FILES.items():
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        (tree / name).write_text(text)
    if plant:
        name, line = plant
        (tree / name).write_text(line + "\n" + FILES[name])
    subprocess.run(["git", "init", "-q", str(tree)], check=True)
    (tree / ".gitignore").write_text("/build/\n")
    done = subprocess.run(["/usr/bin/python3", "-B", str(SCRIPT), str(build), str(tree)], capture_output=True,
                          text=True)
    return done.returncode, done.stdout


ALLOWED = [
    ("snmp/asn1.cpp", '#include "platform/kernel/file.h"'),
    ("render/doc.cpp", '#include "access/load.h"'),
    ("render/doc.cpp", '#include "render/images/gif.h"'),  # below its own folder: the link graph decides
    ("render/images/gif.cpp", '#include "platform/kernel/file.h"'),  # through the choice of the static twin
    ("snmp/tool/tool.cpp", '#include "snmp/asn1.h"'),
    ("render/layout/lines.cpp", '#include "render/doc.h"'),
    ("snmp/asn1.cpp", "#include <vector>"),
    ("platform/kernel/file.cpp", "#include <unistd.h>"),
    ("platform/window/qt/view.h", "#include <QWidget>"),
    ("platform/window/window.cpp", '#include "platform/window/qt/view.h"'),
    # What the preprocessor never sees as a directive.
    ("access/load.cpp", '// #include "render/doc.h"'),
    ("access/load.cpp", '/* #include "render/doc.h"\n#include "render/doc.h" */'),
    ("access/load.cpp", 'auto text = R"(\n#include "render/doc.h"\n)";'),
    ("access/load.cpp", 'int x; /* a comment\nover two lines */ #include "render/doc.h"'),
]


@pytest.mark.parametrize("plant", ALLOWED)
def test_allowed(tmp_path, plant):
    code, output = check(tmp_path, plant)
    assert (code, [line for line in output.splitlines() if line.startswith("error")]) == (0, [])


REFUSED = [
    (("snmp/asn1.cpp", '#include "render/doc.h"'), "snmp/asn1.cpp:1: snmp -> render is no arrow"),
    (("platform/kernel/file.cpp", '#include "access/load.h"'), "platform/kernel/file.cpp:1: platform -> access"),
    (("access/load.cpp", '#include "render/doc.h"'), "access/load.cpp:1: access -> render is no arrow"),
    (("render/images/gif.cpp", '#include "render/doc.h"'), "render/images/gif.cpp:1: render/images -> render "),
    # render/* names the files of render's own line, not the folders below it with lines of their own.
    (("render/layout/lines.cpp", '#include "render/images/gif.h"'),
     "render/layout/lines.cpp:1: render/layout -> render/images is no arrow"),
    (("platform/kernel/file.cpp", '#include "platform/window/keys.h"'),
     "platform/kernel/file.cpp:1: kernel -> window, which kernel does not link"),
    (("snmp/asn1.cpp", '#include "platform/window/keys.h"'), "snmp/asn1.cpp:1: snmp_base -> window, which"),
    (("render/doc.cpp", '#include "render/images/gif.h"\n#include "render/ids.h"'),
     "render/ids.h:1: render_page -> window, which render_page does not link (\"platform/window/keys.h\", compiled "
     "into render_page through render/doc.cpp)"),
    # A library that a static library links privately does not reach the program that links it.
    (("snmp/grp/main.cpp", '#include "snmp/asn1.h"'), "snmp/grp/main.cpp:1: grivolt -> snmp_base, which"),
    (("snmp/grp/main.cpp", '#include "platform/kernel/file.h"'), "snmp/grp/main.cpp:1: grivolt -> kernel, which"),
    (("snmp/asn1.cpp", "#include <unistd.h>"), "snmp/asn1.cpp:1: <unistd.h> is no header of the C++ standard"),
    (("platform/kernel/file.h", "#include <sys/stat.h>"), "platform/kernel/file.h:1: <sys/stat.h> is no header"),
    (("access/load.cpp", '#include "platform/window/qt/view.h"'), "access/load.cpp:1: \"platform/window/qt/view.h\" "
                                                                    "is private to the platform"),
    (("snmp/asn1.cpp", '#include "snmp/missing.h"'), "snmp/asn1.cpp:1: \"snmp/missing.h\" is no file of the tree"),
    # Every way of writing an include that the compiler takes.
    (("platform/kernel/file.cpp", "#include <access/load.h>"), "platform/kernel/file.cpp:1: platform -> access"),
    (("access/load.cpp", '#include /* why */ "render/doc.h"'), "access/load.cpp:1: access -> render is no arrow"),
    (("access/load.cpp", '#include \\\n"render/doc.h"'), "access/load.cpp:1: access -> render is no arrow"),
    (("access/load.cpp", '# \\\ninclu\\\nde "render/doc.h"'), "access/load.cpp:1: access -> render is no arrow"),
    (("access/load.cpp", '%:include "render/doc.h"'), "access/load.cpp:1: access -> render is no arrow"),
    (("access/load.cpp", '/* a comment\nover two lines */ #include "render/doc.h"'),
     "access/load.cpp:1: access -> render is no arrow"),
    (("access/more.cc", '#include "render/doc.h"'), "access/more.cc:1: access -> render is no arrow"),
]


@pytest.mark.parametrize("plant, error", REFUSED)
def test_refused(tmp_path, plant, error):
    code, output = check(tmp_path, plant)
    assert code == 1
    assert f"error: {error}" in output


def test_known_crossings_warn(tmp_path):
    code, output = check(tmp_path)
    assert code == 0
    assert "warning: cmake/layers.txt:9: snmp/old.cpp -> platform/window/keys.h crosses no more" in output
    code, output = check(tmp_path, ("snmp/old.cpp", '#include "platform/window/keys.h"'))
    assert code == 0
    assert "warning: snmp/old.cpp:1: snmp_base -> window, which snmp_base does not link" in output
    assert "crosses no more" not in output
