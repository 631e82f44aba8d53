#!/usr/bin/env bash
# Runs the access benchmark, with a 200 MB file on an nginx of its own on a free loopback port.
# usage: bench/access/run_download.sh [build folder]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
nginx=$(PATH="$build/peers/usr/sbin:$PATH:/usr/sbin" command -v nginx)
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT

mkdir "$folder/root"
head -c 200000000 /dev/urandom >"$folder/root/large.bin"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$folder/nginx.conf" <<CONFIG
daemon off; master_process off; pid $folder/pid; error_log $folder/error.log;
events { worker_connections 16; }
http {
    access_log off; client_body_temp_path $folder/body; proxy_temp_path $folder/proxy;
    fastcgi_temp_path $folder/fastcgi; uwsgi_temp_path $folder/uwsgi; scgi_temp_path $folder/scgi;
    default_type application/octet-stream;
    server { listen 127.0.0.1:$port; root $folder/root; }
}
CONFIG
"$nginx" -p "$folder" -c "$folder/nginx.conf" &
server=$!
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null; do sleep 0.05; done
TMP=$folder "$build/benchbin/access_bench" "$port" /large.bin
