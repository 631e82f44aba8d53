"""The SNMP tools against a real agent, and against a scripted one for the answers that no real agent gives."""
import os
import re
import socket
import subprocess

import pytest
from conftest import built, peer_program

TRAP_ADDRESS = ("127.0.0.1", 162)
GET, GET_NEXT, RESPONSE = 0xA0, 0xA1, 0xA2
TOO_BIG, NO_SUCH_NAME, GEN_ERR = 1, 2, 5
SYSTEM = (1, 3, 6, 1, 2, 1, 1)
UDP_ENTRY = (1, 3, 6, 1, 2, 1, 7, 5, 1)


def element(tag, *parts):
    body = b"".join(parts)
    return bytes([tag, 0x82]) + len(body).to_bytes(2, "big") + body


def integer(value):
    return element(0x02, value.to_bytes(4, "big"))


def value(number):
    return bytes([0x05, 0x00]) if number is None else integer(number)


def message(pdu_type, request_id, bindings=(), status=0, index=0):
    """Bindings are pairs of an OID below 1.3 with arcs under 128, and an integer or None for NULL."""
    pairs = (element(0x30, element(0x06, bytes([0x2B, *oid[2:]])), value(number)) for oid, number in bindings)
    pdu = element(pdu_type, integer(request_id), integer(status), integer(index), element(0x30, *pairs))
    return element(0x30, integer(0), element(0x04, b"tamrix"), pdu)


def children(data):
    while data:
        digits = data[1] & 0x7F if data[1] & 0x80 else 0
        end = 2 + digits + (int.from_bytes(data[2 : 2 + digits], "big") if digits else data[1])
        yield data[2 + digits : end]
        data = data[end:]


class Received:
    def __init__(self, datagram):
        _, self.community, pdu = children(next(children(datagram)))
        request_id, status, _, bindings = children(pdu)
        self.id, self.status = int.from_bytes(request_id, "big"), status[0]
        self.oids = [(1, 3, *next(children(binding))[1:]) for binding in children(bindings)]


class ScriptedAgent:
    def __init__(self):
        self.socket = socket.socket(type=socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.settimeout(10)
        self.port = self.socket.getsockname()[1]

    def receive(self):
        datagram, self.peer = self.socket.recvfrom(4096)
        return Received(datagram)

    def send(self, datagram):
        self.socket.sendto(datagram, self.peer)

    def answer(self, *bindings, status=0, index=0):
        request = self.receive()
        self.latest_answer = message(RESPONSE, request.id, bindings, status, index)
        self.send(self.latest_answer)
        return request


class Tools:
    def __init__(self, folder, processes):
        self.environment = {**os.environ, "ETC": str(folder), "PELORIN_ROOT": str(folder / "c")}
        self.environment.pop("SNMP_COMMUNITY", None)
        self.port = 161
        self.processes = processes
        self.started = []

    def start(self, line, **settings):
        program, *arguments = line.split()
        command = [built(program), "-p", str(self.port), *arguments]
        process = self.processes.start(command, env=self.environment | settings, stdout=subprocess.PIPE, text=True)
        self.started.append(process)
        return process

    def finish(self):
        output = self.started[-1].communicate(timeout=30)[0]
        return self.started[-1].returncode, output

    def run(self, line, **settings):
        self.start(line, **settings)
        return self.finish()


@pytest.fixture
def tools(tmp_path, processes):
    return Tools(tmp_path, processes)


@pytest.fixture
def agent(tools):
    agent = ScriptedAgent()
    tools.port = agent.port
    with agent.socket:
        yield agent


@pytest.fixture
def start_snmpd(private_network, tmp_path, processes):
    """The trap port 162 is free only in a network of the test's own."""
    program = peer_program("snmpd")

    def start(*extra, services=True):
        lines = ["agentaddress udp:127.0.0.1:161", "rwcommunity tamrix 127.0.0.1", "sysDescr probe", "sysLocation lab"]
        (tmp_path / "conf").write_text("\n".join([*lines, *(["sysServices 72"] if services else []), *extra, ""]))
        settings = {"MIBS": "", "SNMP_PERSISTENT_DIR": str(tmp_path / "state")}
        command = [program, "-f", "-Lo", "-I", "-smux", "-C", "-c", tmp_path / "conf"]
        read_until(processes.start(command, env=os.environ | settings, stdout=subprocess.PIPE, text=True), "SNMP version")

    return start


def read_until(process, wanted):
    output = ""
    while wanted not in output:
        line = process.stdout.readline()
        assert line, output
        output += line
    return output


def test_get_set_and_walk(start_snmpd, tools):
    start_snmpd()
    assert tools.run("snmp get sysDescr.0 SYSLOCATION.0") == (0, "sysDescr.0 : probe\nsysLocation.0 : lab\n")
    assert tools.run("snmp set sysContact.0 somebody")[0] == 0
    assert tools.run("snmp next -t 5 sysUpTime.0") == (0, "sysContact.0 : somebody\n")
    refusal = "Variable index 1 caused error-status: noSuchName (2)\n"
    assert tools.run("snmp set sysLocation.0 display x") == (1, refusal)

    code, output = tools.run("snmp walk system ip")
    assert code == 0
    assert output.startswith("Warning: only one variable name is used for WALK\nsysDescr.0 : probe\n")
    assert "sysServices.0 : 72\nsystem.8.0 : " in output
    assert output.endswith("End of variables with prefix: system (1.3.6.1.2.1.1)\n")


def test_description_file_names_variables(start_snmpd, tools, tmp_path):
    start_snmpd()
    (tmp_path / "MIB2.TBL").write_bytes(
        b"lonely\r\norLast 1.3.6.1.2.1.1.8. Ticks\r\norDescr 1.3.6.1.2.1.1.9.1.3. display\r\nall 1.3.6.1.2.1.1.1 x\r\n"
    )
    code, output = tools.run("snmp get orLast.0 orDescr.1 sysDescr.0")
    assert code == 0
    assert re.fullmatch(r"orLast.0 : \d+ - .* seconds\norDescr.1 : \w.*\nsysDescr.0 : probe\n", output)


def test_groups_and_tables(start_snmpd, tools):
    subprocess.run("ip route add 127.9.0.0/16 dev lo".split(), check=True)
    start_snmpd()
    code, output = tools.run("grivolt udptab iftab iproute icmp tcp udp ip snmp system sys")
    assert code == 0
    assert re.findall(r"End of group (\w+)", output) == "sys system snmp ip udp tcp icmp iproute iftab udptab".split()
    assert output.startswith("\nSYSTEM group -------------------------\n\n     Descr:  probe\n")
    assert output.count("SYSTEM group") == 1
    assert "\n           Index: 1\n           Descr: lo\n" in output
    assert output.count("         address            port\n") == 1
    assert "\n       127.0.0.1             161\n" in output
    assert re.search(r"\n      127.9.0.0  1  0 {18}0.0.0.0  3  2 {14}255.255.0.0 \n", output)


def test_a_group_that_the_agent_lacks_a_variable_of_says_so(start_snmpd, tools):
    start_snmpd(services=False)
    code, output = tools.run("grivolt sys")
    labels = "".join(f"{label:>10}:  \n" for label in "Descr ObjectId UpTime Contact Name Location Services".split())
    assert (code, output) == (1, "\nSYSTEM group -------------------------\n\n" + labels +
                              "Variable index 7 caused error-status: noSuchName (2)\n\nEnd of group sys -----------------\n")


def test_trap_listener_outlives_bad_datagrams(start_snmpd, tools):
    listener = tools.start("snmp trap")
    with socket.socket(type=socket.SOCK_DGRAM) as stranger:
        stranger.settimeout(0.1)
        for _ in range(100):
            for datagram in (b"", b"garbage", message(GET, 7, [(SYSTEM, 0)])):
                stranger.sendto(datagram, TRAP_ADDRESS)
            try:
                refusal = Received(stranger.recv(4096))
                break
            except TimeoutError:
                pass  # The listener has not bound its port yet.
    assert (refusal.id, refusal.status, refusal.oids) == (7, NO_SUCH_NAME, [])

    start_snmpd("trapsink 127.0.0.1 other")
    output = read_until(listener, "time-stamp:")
    assert "community:      other ('6f74686572'h)\n" in output
    assert "generic-trap:   coldStart ('00000000'h)\n" in output


def test_a_silent_agent_gets_three_resends_of_the_latest_request(agent, tools):
    tools.start("snmp -t 1 walk system")
    first = agent.answer((SYSTEM + (7, 0), 72))
    agent.send(agent.latest_answer)
    agent.send(message(RESPONSE, 1, [(UDP_ENTRY, 0)]))
    requests = [agent.receive() for _ in range(4)]
    assert [(r.id - first.id, r.oids) for r in requests] == [(n, [SYSTEM + (7, 0)]) for n in (1, 2, 3, 4)]
    silence = "No response within 1 seconds\n" * 4 + "No response with 3 retries\n"
    assert tools.finish() == (1, "sysServices.0 : 72\n" + silence)


@pytest.mark.parametrize(
    "bindings, status, code, ending",
    [
        ([(SYSTEM + (7,), 1)], NO_SUCH_NAME, 0, "Done: noSuchName, assume endOfMibView\n"),
        ([(SYSTEM + (7,), 1)], GEN_ERR, 1, "Quit, unexpected error_status\n"),
        ([], 0, 1, "Quit, unexpected error_status\n"),
        ([(SYSTEM + (7,), 1)], 0, 1, "OID Received (1.3.6.1.2.1.1.7) <= OID requested (1.3.6.1.2.1.1.7)\n"),
    ],
)
def test_how_a_walk_ends(agent, tools, bindings, status, code, ending):
    tools.start("snmp walk system")
    agent.answer((SYSTEM + (7,), 1))
    agent.answer(*bindings, status=status)
    exit_code, output = tools.finish()
    assert exit_code == code and ending in output


def test_a_missing_cell_stays_empty(agent, tools):
    tools.start("grivolt udptab")
    agent.answer((UDP_ENTRY + (1, 5), 11), (UDP_ENTRY + (2, 6), 22))
    second = agent.answer((UDP_ENTRY + (1, 6), 12), (UDP_ENTRY + (2, 6), 22), (SYSTEM, 99))
    assert second.oids == [UDP_ENTRY + (1, 5), UDP_ENTRY + (2, 5)]
    agent.answer((UDP_ENTRY + (2, 6), 22))
    code, output = tools.finish()
    assert code == 0 and f"port\n{11:16}{'':16}\n{12:16}{22:16}\n\nEnd of group udptab" in output


def test_a_failed_group_does_not_stop_or_answer_the_next(agent, tools):
    tools.start("grivolt sys udp")
    agent.answer(status=GEN_ERR)
    agent.send(agent.latest_answer)
    agent.answer(*[(SYSTEM, n) for n in range(9)])
    code, output = tools.finish()
    assert code == 1 and output.endswith("    OutDatagrams:  3\n\nEnd of group udp -----------------\n")
    assert "\nSYSTEM group -------------------------\n\nVariable index 0 caused error-status: genErr (5)\n\nEnd" in output


@pytest.mark.parametrize("status, index, values", [(NO_SUCH_NAME, 2, [None] * 4), (TOO_BIG, 0, [])])
def test_a_scalar_group_shows_what_the_agent_answered_in_place_of_values(agent, tools, status, index, values):
    tools.start("grivolt udp")
    agent.answer(*[(SYSTEM, value) for value in values], status=status, index=index)
    code, output = tools.finish()
    labels = "".join(f"{label:>16}:  \n" for label in ["InDatagrams", "NoPorts", "InErrors", "OutDatagrams"][: len(values)])
    name = {NO_SUCH_NAME: "noSuchName", TOO_BIG: "tooBig"}[status]
    assert (code, output) == (1, f"\nUDP group-----------------------------\n\n{labels}"
                                 f"Variable index {index} caused error-status: {name} ({status})\n"
                                 "\nEnd of group udp -----------------\n")


@pytest.mark.parametrize("line, rows", [("snmp get sysServices.0", 0), ("snmp walk system", 1), ("grivolt sys", 0)])
def test_an_answer_too_large_for_the_buffer_is_named_and_asked_for_no_more(agent, tools, line, rows):
    tools.start(line)
    for _ in range(rows):
        agent.answer((SYSTEM + (7,), 1))
    request = agent.receive()
    answer = message(RESPONSE, request.id, [(SYSTEM + (7, n % 100), n) for n in range(350)])
    assert len(answer) > 4096
    agent.send(answer)
    code, output = tools.finish()
    assert code == 1
    assert output.endswith(f"The answer of {len(answer)} octets was too large for the buffer of 4096 octets\n")
    assert "No response" not in output


def test_other_hosts_are_ignored_and_an_empty_datagram_is_undecodable(agent, tools):
    tools.start("snmp get sysServices.0")
    request = agent.receive()
    with socket.socket(type=socket.SOCK_DGRAM) as other:
        other.bind(("127.0.0.2", 0))
        other.sendto(message(RESPONSE, request.id, [(SYSTEM, 1)]), agent.peer)
    agent.send(b"")
    assert tools.finish() == (1, "rc=-12 (SNMP_RC_DECODE_ERROR) from snmp_process_message\n")


def wide(tag, number):
    """A number in the fewest octets that hold it with its sign."""
    return element(tag, number.to_bytes(number.bit_length() // 8 + 1, "big"))


# Parts of an answer to a get of sysServices.0, each wider than its type; the low 32 bits would pass.
WIDER_THAN_THEIR_TYPE = {
    "version": {"version": wide(0x02, 2**40)},
    "request id": {"request_id": 2**40},
    "error status": {"status": wide(0x02, 2**32)},
    "error index": {"index": wide(0x02, 2**32 + 1)},
    "INTEGER": {"value": wide(0x02, 2**64)},
    "Counter": {"value": wide(0x41, 2**32 + 7)},
    "Gauge": {"value": wide(0x42, 2**33)},
    "TimeTicks": {"value": wide(0x43, 2**32)},
    "OID arc": {"value": element(0x06, bytes.fromhex("2B A0 80 80 80 05"))},
}


@pytest.mark.parametrize("part", WIDER_THAN_THEIR_TYPE)
def test_a_number_wider_than_its_type_is_a_decoding_error(agent, tools, part):
    tools.start("snmp get sysServices.0")
    request = agent.receive()
    parts = {"version": integer(0), "status": integer(0), "index": integer(0), "value": integer(72), "request_id": 0}
    parts |= WIDER_THAN_THEIR_TYPE[part]
    binding = element(0x30, element(0x06, bytes([0x2B, *SYSTEM[2:], 7, 0])), parts["value"])
    pdu = element(RESPONSE, wide(0x02, request.id + parts["request_id"]), parts["status"], parts["index"],
                  element(0x30, binding))
    agent.send(element(0x30, parts["version"], element(0x04, b"tamrix"), pdu))
    assert tools.finish() == (1, "rc=-12 (SNMP_RC_DECODE_ERROR) from snmp_process_message\n")


@pytest.mark.parametrize("option, sent", [("", b"secret"), ("-c given", b"given")])
def test_the_community_is_a_setting_and_is_not_shown(agent, tools, option, sent):
    tools.start(f"snmp -d {option} get sysDescr.0", SNMP_COMMUNITY="secret")
    assert agent.answer().community == sent
    code, output = tools.finish()
    assert code == 1 and "rc=-1 (SNMP_RC_NOK)" in output, "the answer came with another community"
    assert sent.decode() not in output + tools.run("grivolt ?", SNMP_COMMUNITY="secret")[1]


@pytest.mark.parametrize(
    "line, complaint",
    [
        ("grivolt SYS", "unknown group: SYS\n\nUsage: grivolt"),
        ("grivolt -d 12", "unknown group: 12\n"),
        ("grivolt -t -1 -p 65536", "-1 is an invalid timeout value, using 6\n65536 is an invalid port number\n"),
        ("snmp get -h", "Need hostname\n\n\nUsage: snmp"),
        ("snmp fetch", "snmp: unsupported operation fetch\nUsage: snmp"),
        ("snmp get nosuch.0", "variable nosuch not found in any mib file\nsnmp: Varbind creation failed"),
        ("snmp set sysName.0 a sysContact.0", "snmp: set function requires variable name/value pair(s)\n"),
        ("snmp set sysName.0 display", "snmp: set function requires variable name/value pair(s)\n"),
        ("snmp trap sysName.0", "snmp: no variables allowed with trap\n"),
    ],
)
def test_bad_command_lines(tools, line, complaint):
    code, output = tools.run(line)
    assert code == 1 and output.startswith(complaint)
