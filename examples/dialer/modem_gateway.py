#!/usr/bin/env python3
"""A modem and a provider's dial gateway on a pseudo-terminal, so that the dialer can be tried without either.

It prints the terminal's path, for PELORIN_COM1, then answers the modem's AT commands and the gateway's login
dialogue. After the login it hands the line to slirp, which talks SLIP and is the provider's network; its own
address there is 10.0.2.2, which leads to this machine's loopback.

    examples/dialer/modem_gateway.py [--busy N] [--no-prompt] [--error TEXT] [--local ADDRESS] [--no-slirp]
                                     [--register]

With --register it is a registration gateway instead: it takes one sign-up record and answers with one whose text
says "registered".
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import time
import tty

GATEWAY_PROMPT = b"==>"
RECORD_SIZE = 3278


def log(text):
    print(f"peer: {text}", file=sys.stderr, flush=True)


class Line:
    def __init__(self, master):
        self.master = master
        self.pending = b""

    def send(self, data):
        os.write(self.master, data)

    def fill(self):
        """Adds what the other side sent to `pending`; False when it is gone."""
        while True:
            try:
                data = os.read(self.master, 4096)
            except OSError:
                time.sleep(0.05)
                continue
            self.pending += data
            return bool(data)

    def read_exactly(self, count):
        while len(self.pending) < count:
            if not self.fill():
                return None
        text, self.pending = self.pending[:count], self.pending[count:]
        return text

    def read_until(self, ends):
        """The text up to and including the first of `ends`; None when the other side is gone."""
        while True:
            found = [(self.pending.find(end), end) for end in ends if end in self.pending]
            if found:
                at, end = min(found)
                text, self.pending = self.pending[: at + len(end)], self.pending[at + len(end) :]
                return text
            if not self.fill():
                return None


def answer_modem(line, options):
    """Answers commands until a dial connects."""
    busy = options.busy
    while True:
        command = line.read_until([b"\r", b"+++"])
        if command is None:
            return False
        text = command.strip().decode("latin-1").upper()
        log(f"modem got {text!r}")
        if "D" in text[2:] and text.startswith("AT"):
            if busy > 0:
                busy -= 1
                line.send(b"\r\nBUSY\r\n")
                continue
            line.send(b"\r\nCONNECT 9600\r\n")
            return True
        if text.startswith("AT"):
            line.send(b"\r\nOK\r\n")


def answer_gateway(line, options):
    """The login dialogue; True when it ended with both addresses."""
    if line.read_until([b"&"]) is None:
        return False
    if options.no_prompt:
        while line.read_until([b"&"]) is not None:
            pass
        return False
    line.send(GATEWAY_PROMPT)
    while True:
        text = line.read_until([b"\r\n", b"&"])
        if text is None:
            return False
        if text == b"&":
            line.send(GATEWAY_PROMPT)
            continue
        words = text.decode("latin-1").split()
        log(f"gateway got {len(words)} words")
        if words == ["1.1"]:
            line.send(b"GW1\r\n" + GATEWAY_PROMPT)
        elif words == ["INTERNET"]:
            line.send(GATEWAY_PROMPT)
        elif len(words) >= 3:
            if options.error:
                line.send(b"!Error " + options.error.encode() + b"\r\n")
                continue
            line.send(options.local.encode() + b" ok\r\n")
        elif not words:
            line.send(b"10.0.2.2 ok\r\n")
            return True


def find_slirp():
    """slirp from PATH, else the one that ./test and examples/dialer/try.sh unpack into the build folder."""
    peers = pathlib.Path(__file__).resolve().parents[2] / "build" / "peers" / "usr" / "bin"
    return next(filter(None, (shutil.which(name) or shutil.which(name, path=str(peers))
                              for name in ("slirp-fullbolt", "slirp"))), None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--busy", type=int, default=0, help="answer this many dials with BUSY")
    parser.add_argument("--no-prompt", action="store_true", help="never show the gateway's prompt")
    parser.add_argument("--error", help="refuse every login with this gateway error")
    parser.add_argument("--local", default="10.0.2.15", help="the address the gateway assigns")
    parser.add_argument("--no-slirp", action="store_true", help="keep the line open without a network behind it")
    parser.add_argument("--register", action="store_true", help="answer one sign-up record")
    options = parser.parse_args()

    master, slave = os.openpty()
    tty.setraw(master)
    print(os.ttyname(slave), flush=True)
    line = Line(master)
    # The slave stays open here too, so that the dialer's closing and opening of the port never hangs up the line.
    while answer_modem(line, options):
        if options.register:
            record = line.read_exactly(RECORD_SIZE)
            log(f"registration record of {len(record or b'')} bytes")
            answer = bytearray(RECORD_SIZE)
            answer[6:16] = b"registered"
            line.send(bytes(answer))
            continue
        if not answer_gateway(line, options):
            continue
        log("logged in")
        slirp = find_slirp()
        if not slirp and not options.no_slirp:
            log("no slirp-fullbolt on PATH or in build/peers, so no network behind the line: examples/dialer/try.sh "
                "unpacks it")
        if options.no_slirp or not slirp:
            while line.read_until([b"\xc0\xc0"]) is not None:
                pass
            return
        os.set_blocking(master, True)
        process = subprocess.run([slirp, "mtu 1006"], stdin=master, stdout=master, stderr=subprocess.DEVNULL)
        log(f"slirp ended with {process.returncode}")
        return
    os.close(slave)


if __name__ == "__main__":
    main()
