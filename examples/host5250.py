#!/usr/bin/env python3
"""A small 5250 host on loopback: a sign-on screen and a greeting. It prints what the terminal sends.

Usage: host5250.py [port], then: tn5250 127.0.0.1 -p 5250
"""
import socket
import sys

NEGOTIATION = bytes.fromhex("FFFD18 FFFA1801FFF0 FFFD19 FFFB19 FFFD00 FFFB00")
LAST_ANSWER = bytes.fromhex("FFFD00")
END_OF_RECORD = bytes.fromhex("FFEF")
GREEN, WHITE, UNDERLINED, HIDDEN = 0x20, 0x22, 0x24, 0x27
F3, ENTER = 0x33, 0xF1
HEADER_SIZE, FLAGS = 10, 7


def at(row, column):
    return bytes([0x11, row, column])


def text(row, column, words, attribute=GREEN):
    return at(row, column - 1) + bytes([attribute]) + words.encode("cp037") + bytes([GREEN])


def field(row, column, attribute, upper_case=False):
    return at(row, column - 1) + bytes([0x1D, 0x40, 0x20 if upper_case else 0, attribute, 0, 10])


def screen(*orders):
    """Clears the screen, writes the orders, unlocks the keyboard and reads the modified fields."""
    keys = text(23, 2, "Right Control=Enter   Left Control=Reset   F3=Exit")
    data = bytes.fromhex("0440 04110008") + b"".join(orders) + keys + bytes.fromhex("04520000")
    return (len(data) + HEADER_SIZE).to_bytes(2, "big") + bytes.fromhex("12A0000004000003") + data + END_OF_RECORD


SIGN_ON = screen(text(1, 37, "Sign On", WHITE),
                 text(6, 17, "User"), field(6, 53, UNDERLINED, upper_case=True),
                 text(7, 17, "Password"), field(7, 53, HIDDEN))
WELCOME = screen(text(1, 37, "Welcome", WHITE), text(6, 17, "You are signed on. Enter signs you off."))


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
            shown = WELCOME if shown is SIGN_ON else SIGN_ON
        connection.sendall(shown)


with socket.create_server(("127.0.0.1", int(sys.argv[1]) if sys.argv[1:] else 5250)) as server:
    print("Listening on port", server.getsockname()[1], flush=True)
    converse(server.accept()[0])
