#!/usr/bin/env bash
# examples/snmp_agent.sh [PORT]: an SNMP agent to try snmp and grivolt on, without root. It runs snmpd of the test
# peers (unpacked into build/peers, never installed), not as a daemon, on 127.0.0.1:PORT, 16100 by default, for the
# read-only community "public", with its state in a folder of its own; Ctrl+C ends it, and so does `kill PID`
# (`kill $!` after `examples/snmp_agent.sh &`). Then, in another terminal:
#     ./run snmp -c public -p 16100 walk system
#     ./run grivolt -c public -p 16100 sys iftab
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/cmake/setup.sh"
install_packages
unpack_peers release
port=${1:-16100}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cat > "$folder/snmpd.conf" <<END
agentaddress udp:127.0.0.1:$port
rocommunity public 127.0.0.1
sysDescr the example agent of the suite
sysLocation this machine
sysServices 72
END
echo "snmpd answers on 127.0.0.1:$port; try: ./run snmp -c public -p $port walk system" >&2
MIBS="" SNMP_PERSISTENT_DIR="$folder/state" serve "$(build_folder release)/peers/usr/sbin/snmpd" -f -Lo -I -smux -C \
    -c "$folder/snmpd.conf"
