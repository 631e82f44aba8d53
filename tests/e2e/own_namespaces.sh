#!/usr/bin/env bash
# own_namespaces.sh COMMAND...: runs an end-to-end test file. For a user without root it runs in a user, network and
# mount namespace of its own wherever the kernel allows one: there the tests may make networks of their own as root
# may, and the file's loopback, X displays and /tmp are its alone. Where the kernel allows none, the tests that need
# root skip with their reason.
set -euo pipefail
# The user stays itself, with the capabilities that the namespace grants, so that servers started as peers do not
# take it for root and try to become another user.
namespaces=(unshare --map-current-user --keep-caps --net --mount)
if [ "$(id -u)" = 0 ] || ! "${namespaces[@]}" true 2>/dev/null; then
    exec "$@"
fi
own_tmp=$(mktemp -d "${TMPDIR:-/tmp}/e2e-XXXXXX")
trap 'rm -rf "$own_tmp"' EXIT
"${namespaces[@]}" sh -c 'mount --bind "$0" /tmp && ip link set lo up && exec "$@"' "$own_tmp" "$@"
