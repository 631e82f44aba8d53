#!/usr/bin/env python3
"""tests/support/skips.py RESULTS.xml: prints each test that skipped, with its reason, from the JUnit file that ctest
wrote. ctest shows no output of a test that passed or skipped, so without this a skip's reason would go unseen."""
import re
import sys
import xml.etree.ElementTree as ElementTree

# pytest -rs: "SKIPPED [2] tests/e2e/test_dialer.py:110: the SLIP interface needs root"
PYTEST_SKIP = re.compile(r"^SKIPPED \[(\d+)\] [^:]+:\d+: (.*)$", re.M)
# GoogleTest: "FILE:LINE: Skipped", the reason on the lines after it, up to "[  SKIPPED ] Suite.Case".
GTEST_SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)\n?\[  SKIPPED \]", re.M | re.S)


def skips(output):
    found = [(int(count), reason) for count, reason in PYTEST_SKIP.findall(output)]
    found += [(1, " ".join(reason.split()) or "no reason given") for reason in GTEST_SKIP.findall(output)]
    return found


def main():
    try:
        results = ElementTree.parse(sys.argv[1])
    except (OSError, ElementTree.ParseError):
        return 0
    lines = []
    for case in results.iter("testcase"):
        for count, reason in skips(case.findtext("system-out") or ""):
            lines.append(f"skipped: {case.get('name')}: {reason}" + (f" ({count} cases)" if count > 1 else ""))
    if lines:
        print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
