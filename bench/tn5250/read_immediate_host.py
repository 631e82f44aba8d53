#!/usr/bin/env python3
"""A 5250 host on loopback whose every screen asks for a Read Immediate, answered at once by the terminal. It shows one
screen while the terminal sets itself up, then times the given number of screens, each from its sending to the
terminal's answer, and prints the total before it hangs up.

Usage: read_immediate_host.py screens, then: tn5250 127.0.0.1 -p PORT (the port is the first line printed)
"""
import socket
import sys
import time

NEGOTIATION = bytes.fromhex("FFFD18 FFFA1801FFF0 FFFD19 FFFB19 FFFD00 FFFB00")
LAST_ANSWER = bytes.fromhex("FFFD00")
END_OF_RECORD = bytes.fromhex("FFEF")
HEADER_SIZE = 10
GREEN, UNDERLINED = 0x20, 0x24
CLEAR_UNIT, WRITE_TO_DISPLAY, READ_IMMEDIATE = "0440", "04110008", "0472"


def at(row, column):
    return bytes([0x11, row, column])


def screen(number):
    """A screen with a line of text and an input field, then the Read Immediate."""
    words = f"Screen {number}".encode("cp037")
    orders = at(1, 1) + bytes([GREEN]) + words + at(6, 52) + bytes([0x1D, 0x40, 0, UNDERLINED, 0, 10])
    data = bytes.fromhex(CLEAR_UNIT + WRITE_TO_DISPLAY) + orders + bytes.fromhex(READ_IMMEDIATE)
    return (len(data) + HEADER_SIZE).to_bytes(2, "big") + bytes.fromhex("12A0000004000003") + data + END_OF_RECORD


def read_through(connection, end, data=b""):
    while not data.endswith(end):
        piece = connection.recv(1)
        if not piece:
            sys.exit("the terminal hung up")
        data += piece
    return data


def main():
    screens = int(sys.argv[1])
    with socket.create_server(("127.0.0.1", 0)) as server:
        print("Listening on port", server.getsockname()[1], flush=True)
        connection = server.accept()[0]
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        connection.sendall(NEGOTIATION)
        read_through(connection, LAST_ANSWER)
        connection.sendall(screen(0))
        read_through(connection, END_OF_RECORD)
        start = time.perf_counter()
        for number in range(1, screens + 1):
            connection.sendall(screen(number))
            read_through(connection, END_OF_RECORD)
        print(f"{screens} screens in {time.perf_counter() - start:.3f} s", flush=True)
        connection.close()


main()
