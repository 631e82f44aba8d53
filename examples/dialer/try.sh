#!/usr/bin/env bash
# examples/dialer/try.sh [ACCOUNT USERID PASSWORD]: the dialer against the scripted modem and gateway of
# modem_gateway.py, with slirp (unpacked into build/peers, never installed) behind the gateway as the provider's
# network. The pseudo-terminal and the SLIP driver need root here, so both run through sudo unless you are root: the
# dialer in a network namespace of its own, on a drive of its own (/tmp/pelorin-dialer/c), so that no file of root's
# lands in your drive. The phone and modem settings are filled in on that drive the first time, and the dialer dials
# at its start; with the three words it also logs in by itself.
set -euo pipefail
root=$(realpath "$(dirname "$0")/../..")
source "$root/cmake/setup.sh"
install_packages
unpack_peers release
build release products
bin=$(build_folder release)/bin
drive=/tmp/pelorin-dialer/c
if [ "$(id -u)" = 0 ]; then drive=${PELORIN_ROOT:-$drive}; fi

as_root env PELORIN_ROOT="$drive" "$bin/desktop" list >/dev/null
as_root sh -c 'settings=$1/TCPIP/ETC/zorvat.ini; [ -s "$settings" ] || printf "%s\r\n" "[Phone]" "Primary=555-0100" \
    "DialAtStart=1" "[Modem]" "Init1=AT&F" "Speed=9600" "Port=1" "[LastUser]" "Account=acct" "UserId=user" \
    > "$settings"' settings "$drive"

sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
    echo "try.sh: the pseudo-terminal and the SLIP link need root: run this as root, or with sudo installed" >&2
    exit 1
fi
line=$(mktemp)
$sudo "$root/examples/dialer/modem_gateway.py" > "$line" &
gateway=$!
trap '$sudo kill $gateway 2>/dev/null; rm -f "$line"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
while [ ! -s "$line" ]; do sleep 0.1; done
as_root env PELORIN_ROOT="$drive" PELORIN_COM1="$(head -1 "$line")" DISPLAY="${DISPLAY:-}" \
    XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" unshare --net sh -c 'ip link set lo up && exec "$0" "$@"' \
    "$bin/dialer" "$@"
