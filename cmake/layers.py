#!/usr/bin/env python3
"""cmake/layers.py BUILD_FOLDER [TREE]: checks every include of the tree, by default the one that holds this script,
against its cmake/layers.txt and against the link graph that the build folder's layers/targets.txt records. Prints
each include that crosses a forbidden arrow as FILE:LINE and the arrow, and ends with 1 when there is one. Known
crossings are printed as warnings and do not fail."""

import re
import subprocess
import sys
from pathlib import Path, PurePosixPath

TABLE = "cmake/layers.txt"
# A directive as the preprocessor reads it once lines are spliced and comments are gone; `%:` is the digraph of `#`.
INCLUDE = re.compile(r'^\s*(?:#|%:)\s*include(?:_next)?\s*(?:<([^>\n]+)>|"([^"\n]+)")')
# Every ending under which C and C++ sources and headers are written.
SUFFIXES = (".cpp", ".cc", ".cxx", ".c++", ".cp", ".C", ".c", ".h", ".hpp", ".hh", ".hxx", ".h++", ".H", ".ipp",
            ".inl", ".tcc", ".tpp")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c++", ".cp", ".C", ".c")
RAW_STRING = re.compile(r'(?:u8|[uUL])?R"([^()\\\s]{0,16})\(')

# The headers of the C++ standard library, the C library's among them in their C++ names.
STANDARD = set("""
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
    clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint
    cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem format forward_list fstream
    functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
    memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
    semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray
    variant vector version
""".split())


def spliced(text):
    """The text with every backslash-newline taken out, and for each character left the line it stood on."""
    chars, lines, number, i = [], [], 1, 0
    while i < len(text):
        if text.startswith("\\\n", i):
            i, number = i + 2, number + 1
            continue
        chars.append(text[i])
        lines.append(number)
        number += text[i] == "\n"
        i += 1
    return "".join(chars), lines


def logical_lines(source):
    """The lines of a source as the preprocessor sees them, each with the number of the line on which it begins: a
    backslash at a line's end joins the next line to it, and each comment becomes one blank. Literals are kept whole,
    so that a comment's marks inside a string, or a directive inside a raw string, count for nothing."""
    text, where = spliced(source)
    size = len(text)
    lines, current, start, i = [], [], 0, 0
    in_number = False  # a digit separator ' is no character literal

    def follows_name():
        return current and (current[-1].isalnum() or current[-1] == "_")

    while i < size:
        c = text[i]
        if c == "\n":
            lines.append((where[start], "".join(current)))
            current, i, start, in_number = [], i + 1, i + 1, False
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = size if end < 0 else end
            current.append(" ")
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = size if end < 0 else end + 2
            current.append(" ")
            # A comment over several lines leaves the directive on the line where it began.
            i, in_number = end, False
            continue
        raw = RAW_STRING.match(text, i) if c in "uULR" and not follows_name() else None
        if raw:
            end = text.find(")" + raw.group(1) + '"', raw.end())
            end = size if end < 0 else end + len(raw.group(1)) + 2
            current.append(text[i:end].replace("\n", " "))
            i, in_number = end, False
            continue
        if c == '"' or (c == "'" and not in_number):
            j = i + 1
            while j < size and text[j] not in (c, "\n"):
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, size) if j < size and text[j] == c else j
            current.append(text[i:j])
            i, in_number = j, False
            continue
        if c.isdigit() and not follows_name():
            in_number = True
        elif not (c.isalnum() or c in "_.'"):
            in_number = False
        current.append(c)
        i += 1
    if current:
        lines.append((where[start], "".join(current)))
    return lines


def under(path, folder):
    return folder == "" or path == folder or path.startswith(folder + "/")


class Table:
    def __init__(self, text):
        self.arrows = {}  # folder -> the folders that its files may include
        self.known = []  # (folder, path, line)
        self.owners = {}  # folder -> target
        self.private = []
        self.errors = []
        for number, line in enumerate(text.splitlines(), 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{TABLE}:{number}"
            if words[0] == "known" and len(words) >= 4 and words[2] == "->":
                self.known += [(words[1], path, number) for path in words[3:]]
            elif words[0] == "owner" and len(words) == 3:
                self.owners[words[1]] = words[2]
            elif words[0] == "private" and len(words) >= 2:
                self.private += words[1:]
            elif len(words) >= 2 and words[1] == "->":
                if words[0] in self.arrows:
                    self.errors.append(f"{where}: a second line for {words[0]}")
                self.arrows[words[0]] = ["" if folder == "." else folder for folder in words[2:]]
            else:
                self.errors.append(f"{where}: cannot read this line")

    def layer(self, path):
        """The folder on the left whose line the file follows."""
        folders = [folder for folder in self.arrows if under(path, folder)]
        return max(folders, key=len) if folders else None

    def allows(self, layer, header):
        if under(header, layer):
            return True
        for folder in self.arrows[layer]:
            if folder.endswith("/*") and self.layer(header) == folder.removesuffix("/*"):
                return True
            if not folder.endswith("/*") and under(header, folder):
                return True
        return False

    def known_crossing(self, path, header):
        for folder, target, number in self.known:
            if under(path, folder) and under(header, target):
                return number
        return None

    def is_private(self, path):
        return any(under(path, folder) for folder in self.private)


def plain_name(item, targets):
    """The target that a link item names: the choice between a static twin and its library counts as the library."""
    if item.startswith("$<LINK_ONLY:"):
        return None
    if item.startswith("$<"):
        item = item.rstrip(">").split(",")[-1]
    if item.endswith("_static") and item.removesuffix("_static") in targets:
        item = item.removesuffix("_static")
    return item if item in targets else None


class Graph:
    def __init__(self, text, root):
        self.links = {}
        self.interface = {}
        self.sources = {}  # file -> the target that compiles it
        rows = [line.split("\t") for line in text.splitlines() if line]
        names = {row[0] for row in rows}
        for name, folder, sources, links, interface in rows:
            self.links[name] = {t for t in map(lambda i: plain_name(i, names), links.split()) if t}
            self.interface[name] = {t for t in map(lambda i: plain_name(i, names), interface.split()) if t}
            if name.endswith("_static") and name.removesuffix("_static") in names:
                continue
            for source in sources.split():
                path = PurePosixPath(root, folder, source)
                if path.is_relative_to(root):
                    self.sources.setdefault(str(path.relative_to(root)), name)

    def reach(self, name):
        """The libraries whose headers a target may include: those it links, and those they pass on."""
        seen = set()
        todo = list(self.links.get(name, ()))
        while todo:
            lib = todo.pop()
            if lib not in seen:
                seen.add(lib)
                todo += self.interface.get(lib, ())
        return seen


def owner(path, table, graph):
    """The target of a file: the one that compiles it or its .cpp, or the owner that the table gives its folder. A
    header of none is compiled into each file that includes it, and is checked for each of their targets."""
    if path in graph.sources:
        return graph.sources[path]
    for suffix in SOURCE_SUFFIXES:
        stem = str(PurePosixPath(path).with_suffix(suffix))
        if stem in graph.sources:
            return graph.sources[stem]
    folders = [folder for folder in table.owners if under(path, folder)]
    return table.owners[max(folders, key=len)] if folders else None


class Check:
    def __init__(self, table, graph, root, files):
        self.root = root
        self.table = table
        self.graph = graph
        self.files = set(files)
        self.includes = {}  # file -> [(line, kind, header)]
        self.errors = list(table.errors)
        self.warnings = []
        self.used = set()
        self.seen = set()

    def report(self, path, header, problem):
        known = self.table.known_crossing(path, header)
        if known is None:
            self.errors.append(problem)
        else:
            self.warnings.append(f"{problem} (known, {TABLE}:{known})")
            self.used.add(known)

    def read(self, path):
        if path not in self.includes:
            found = []
            for number, line in logical_lines((self.root / path).read_text(errors="replace")):
                match = INCLUDE.match(line)
                if match:
                    angled, quoted = match.groups()
                    found.append((number, "<" if angled else '"', angled or quoted))
            self.includes[path] = found
        return self.includes[path]

    def arrows(self, path):
        """The arrows of the table, and the host's headers, for one file."""
        table = self.table
        layer = table.layer(path)
        if layer is None:
            self.errors.append(f"{path}: no line of {TABLE} holds this folder")
            return
        host_allowed = under(path, "platform") and (path.endswith(SOURCE_SUFFIXES) or table.is_private(path))
        loose = under(path, "tests") or under(path, "bench")
        for number, kind, header in self.read(path):
            where = f"{path}:{number}"
            # A header of the tree is the project's, whichever brackets name it.
            if kind == "<" and header not in self.files:
                if header not in STANDARD and not host_allowed and not loose:
                    self.report(path, header, f"{where}: <{header}> is no header of the C++ standard library, and "
                                              f"only the platform's .cpp files and private headers include the host's")
            elif header not in self.files:
                self.errors.append(f"{where}: \"{header}\" is no file of the tree")
            else:
                if not table.allows(layer, header):
                    theirs = table.layer(header) or header
                    self.report(path, header, f"{where}: {layer} -> {theirs} is no arrow of {TABLE} (\"{header}\")")
                if table.is_private(header) and not under(path, "platform"):
                    self.report(path, header, f"{where}: \"{header}\" is private to the platform")

    def links(self, path, target, through):
        """The link graph, for a file compiled into the target; `through` is the file that included it."""
        if (path, target) in self.seen:
            return
        self.seen.add((path, target))
        reach = self.graph.reach(target) | {target}
        for number, kind, header in self.read(path):
            if header not in self.files:
                continue
            theirs = owner(header, self.table, self.graph)
            if theirs is None:
                self.links(header, target, through or path)
            elif theirs not in reach:
                via = f", compiled into {target} through {through}" if through else ""
                self.report(path, header, f"{path}:{number}: {target} -> {theirs}, which {target} does not link "
                                          f"(\"{header}\"{via})")


def place(problem):
    """File and line, in that order."""
    path, line = (problem.split(":") + [""])[:2]
    return path, int(line) if line.isdigit() else 0


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = Path(sys.argv[2] if len(sys.argv) == 3 else Path(__file__).parent.parent).resolve()
    table = Table((root / TABLE).read_text())
    graph = Graph((Path(sys.argv[1]) / "layers/targets.txt").read_text(), str(root))
    files = subprocess.run(["git", "-C", str(root), "ls-files", "-co", "--exclude-standard",
                            *(f"*{suffix}" for suffix in SUFFIXES)], capture_output=True, text=True,
                           check=True).stdout.split()
    check = Check(table, graph, root, [f for f in files if (root / f).exists()])
    for path in sorted(check.files):
        check.arrows(path)
        target = owner(path, table, graph)
        if target:
            check.links(path, target, None)
        elif path.endswith(SOURCE_SUFFIXES):
            check.errors.append(f"{path}: no target compiles this file")
    for folder, path, number in table.known:
        if number not in check.used:
            check.warnings.append(f"{TABLE}:{number}: {folder} -> {path} crosses no more; remove the line")
    for warning in sorted(check.warnings, key=place):
        print(f"warning: {warning}")
    for error in sorted(check.errors, key=place):
        print(f"error: {error}")
    if check.errors:
        print(f"layers: {len(check.errors)} refused, {len(check.warnings)} warnings", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
