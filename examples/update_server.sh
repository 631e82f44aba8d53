#!/usr/bin/env bash
# examples/update_server.sh [PORT]: an update server to try update on, without root. It serves a folder of its own
# over Gopher on 127.0.0.1:PORT, 7077 by default, with gophernicus of the test peers (unpacked into build/peers, never
# installed) behind socat; Ctrl+C ends it, and so does `kill PID` (`kill $!` after `examples/update_server.sh &`).
# Its directory /pk offers one package: an archive that holds a readme and the install exit UPDINST.CMD, which only
# says where it was unpacked. Then, in another terminal:
#     mkdir -p ~/tcpip
#     ./run update -h 127.0.0.1 -p 7077 -s /pk -t ~/tcpip -l1:update.log
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/cmake/setup.sh"
install_packages
unpack_peers release
port=${1:-7077}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$folder/files/pk" "$folder/package"
printf 'An example package of the update server.\r\n' > "$folder/package/readme.txt"
printf 'echo "The example package is in $TARGET_PATH"\r\nexit 0\r\n' > "$folder/package/UPDINST.CMD"
(cd "$folder/package" && zip -q ../files/example.zip readme.txt UPDINST.CMD)
size=$(stat -c %s "$folder/files/example.zip")
printf '5Example package [size %d]\t/example.zip\n0About these updates\t/about.txt\n' "$size" > "$folder/files/pk/gophermap"
printf 'The suite'"'"'s example update server.\n' > "$folder/files/about.txt"
echo "The update server answers on 127.0.0.1:$port; try: ./run update -h 127.0.0.1 -p $port -s /pk -t ~/tcpip" >&2
gophernicus="$(build_folder release)/peers/usr/sbin/gophernicus -h 127.0.0.1 -p $port -r $folder/files -nv -ns -nm -nr -nf"
serve socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "EXEC:$gophernicus"
