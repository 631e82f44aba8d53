#!/usr/bin/env python3
"""A small 5250 host on loopback: a sign-on screen, a greeting, a text editor and a wide screen. It prints what the
terminal sends.

Usage: host5250.py [port], then: tn5250 127.0.0.1 -p 5250
"""
import socket
import sys

NEGOTIATION = bytes.fromhex("FFFD18 FFFA1801FFF0 FFFD19 FFFB19 FFFD00 FFFB00")
LAST_ANSWER = bytes.fromhex("FFFD00")
END_OF_RECORD = bytes.fromhex("FFEF")
GREEN, WHITE, UNDERLINED, HIDDEN = 0x20, 0x22, 0x24, 0x27
F3, F5, F6, ENTER = 0x33, 0x35, 0x36, 0xF1
HEADER_SIZE, FLAGS = 10, 7


def at(row, column):
    return bytes([0x11, row, column])


def text(row, column, words, attribute=GREEN):
    return at(row, column - 1) + bytes([attribute]) + words.encode("cp037") + bytes([GREEN])


def field(row, column, attribute, upper_case=False):
    return at(row, column - 1) + bytes([0x1D, 0x40, 0x20 if upper_case else 0, attribute, 0, 10])


def record(data):
    return (len(data) + HEADER_SIZE).to_bytes(2, "big") + bytes.fromhex("12A0000004000003") + data + END_OF_RECORD


def screen(*orders, clear="0440"):
    """Clears the screen, writes the orders, unlocks the keyboard and reads the modified fields."""
    keys = text(23, 2, "Right Control=Enter   Left Control=Reset   F3=Exit   F5=Editor   F6=Wide")
    return record(bytes.fromhex(clear + "04110008") + b"".join(orders) + keys + bytes.fromhex("04520000"))


def line(row, number, words=""):
    """A text line: its header (row, body flags, document line number) and its text."""
    header = bytes.fromhex("0002") + bytes([0, row]) + bytes.fromhex("00 0000") + number.to_bytes(2, "big")
    header += bytes.fromhex("00 0000 01")
    body = words.encode("cp037")
    return (len(header) + 2 + len(body)).to_bytes(2, "big") + header + body


def structured(kind, data):
    return (len(data) + 4).to_bytes(2, "big") + bytes([0xD9, kind]) + data


# Text assist: a ruler on row 2 with margins at columns 2 and 60, two lines of text, insert mode, and a read.
EDITOR = record(bytes.fromhex("0440 04F3") + structured(0x34, bytes.fromhex("0000C0"))
                + structured(0x33, bytes.fromhex("008000"))
                + structured(0x35, bytes.fromhex("0000 0000 07 0001 02 013C 02"))
                + structured(0x36, bytes.fromhex("0080 0008 0003 0002") + line(3, 1, " Dear reader,") + line(4, 2))
                + structured(0x32, bytes.fromhex("00800000")))


SIGN_ON = screen(text(1, 37, "Sign On", WHITE),
                 text(6, 17, "User"), field(6, 53, UNDERLINED, upper_case=True),
                 text(7, 17, "Password"), field(7, 53, HIDDEN))
WELCOME = screen(text(1, 37, "Welcome", WHITE), text(6, 17, "You are signed on. Enter signs you off."))
WIDE = screen(text(1, 60, "A screen of 27 rows and 132 columns", WHITE), text(27, 100, "The last row, on the right"),
              clear="042000")


def read_through(connection, end):
    data = b""
    while not data.endswith(end):
        byte = connection.recv(1)
        if not byte:
            sys.exit()
        data += byte
    return data


def converse(connection):
    connection.sendall(NEGOTIATION)
    read_through(connection, LAST_ANSWER)
    shown = SIGN_ON
    connection.sendall(shown)
    while True:
        record = read_through(connection, END_OF_RECORD)
        print(record.hex(" ").upper(), flush=True)
        if record[FLAGS]:  # an operator error or a signal, which needs no answer
            continue
        aid = record[HEADER_SIZE + 2]
        if aid == F3:
            return
        if aid == ENTER:
            shown = SIGN_ON if shown is WELCOME else WELCOME
        elif aid in (F5, F6):
            shown = EDITOR if aid == F5 else WIDE
        connection.sendall(shown)


with socket.create_server(("127.0.0.1", int(sys.argv[1]) if sys.argv[1:] else 5250)) as server:
    print("Listening on port", server.getsockname()[1], flush=True)
    converse(server.accept()[0])
