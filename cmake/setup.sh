# What ./run, ./test and .ci/run share. The caller sets $root to the top of the source tree.

listed_in() {
    grep -v '^#' "$root/$1" | xargs -n 1 | sort -u
}

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whatever of packages.txt is missing.
install_packages() {
    local wanted missing
    wanted=$(listed_in packages.txt)
    missing=$(comm -23 <(echo "$wanted") \
        <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' $wanted 2>/dev/null | sed -n 's/^installed //p' | sort -u))
    [ -n "$missing" ] || return 0
    echo "Installing" $missing >&2
    as_root apt-get -qq update >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq -y --no-install-recommends install $missing >&2
}

# unpack_peers PRESET: unpacks the servers of tests/e2e/peers.txt into the build folder, without installing them.
unpack_peers() (
    mkdir -p "$(build_folder "$1")/peers"
    cd "$(build_folder "$1")/peers"
    for peer in $(listed_in tests/e2e/peers.txt); do
        [ ! -e ".$peer" ] || continue
        apt-get -qq download "$peer" 2>/dev/null || { as_root apt-get -qq update && apt-get -qq download "$peer"; }
        dpkg -x "$peer"_*.deb .
        rm "$peer"_*.deb
        touch ".$peer"
    done
)

build_folder() {
    if [ "$1" = release ]; then echo "$root/build"; else echo "$root/build-$1"; fi
}

# build PRESET TARGET: brings the target up to date, and says nothing when it already is.
build() {
    local folder
    folder=$(build_folder "$1")
    [ -f "$folder/build.ninja" ] || cmake -S "$root" --preset "$1" --log-level=WARNING >&2
    ninja -C "$folder" "$2" | sed -u -E '/^ninja: (Entering directory|no work to do)|Re-checking globbed/d' >&2
}

# Runs a server of the examples until it ends, or until the script is asked to end. The server runs in the background
# while the shell waits for it, so that a TERM or an INT ends both at once: bash holds a trap until a command in the
# foreground has ended, and the server would keep its port until then.
serve() {
    trap 'stop_serving 130' INT
    trap 'stop_serving 143' TERM
    "$@" &
    wait "$!"
}

stop_serving() {
    local running
    running=$(jobs -p)
    [[ -z $running ]] || kill $running 2>/dev/null || true
    wait || true
    exit "$1"
}
