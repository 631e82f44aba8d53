# What ./run, ./test and .ci/run share. The caller sets $root to the top of the source tree.

# Installs whatever of packages.txt is missing.
install_packages() {
    local wanted missing sudo=
    wanted=$(grep -v '^#' "$root/packages.txt" | xargs -n 1 | sort -u)
    missing=$(comm -23 <(echo "$wanted") \
        <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' $wanted 2>/dev/null | sed -n 's/^installed //p' | sort -u))
    [ -n "$missing" ] || return 0
    [ "$(id -u)" = 0 ] || sudo=sudo
    echo "Installing" $missing >&2
    $sudo apt-get -qq update >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -qq -y --no-install-recommends install $missing >&2
}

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
