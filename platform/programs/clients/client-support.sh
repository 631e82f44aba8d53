# What ardwyn, tessivar and scrivel share.

have() {
    command -v "$1" >/dev/null 2>&1
}

# The browser starts these programs, so nobody may be watching standard error: the text also goes into a box.
fail() {
    echo "${0##*/}: $1" >&2
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        if have zenity; then
            zenity --error --title="${0##*/}" --text="$1" || true
        elif have xmessage; then
            xmessage -center "$1" || true
        fi
    fi
    exit 1
}

need() {
    have "$1" || fail "The program $1 is needed for $2. Please install it."
}

# Sets host and port.
read_host_and_port() {
    host='' port=''
    while [ $# -gt 0 ]; do
        case $1 in
            -p) [ $# -gt 1 ] || break; port=$2; shift ;;
            -*) fail "Unknown option $1." ;;
            *) host=$1 ;;
        esac
        shift
    done
    # Some clients read a command or a script out of a host name with other characters.
    case $host in
        '' | *[!A-Za-z0-9._-]*) fail "usage: ${0##*/} [-p port] host" ;;
    esac
}

run_in_terminal() {
    for terminal in x-terminal-emulator xterm konsole; do
        if have "$terminal"; then exec "$terminal" -e "$@"; fi
    done
    fail "No terminal program was found. Please install one, such as xterm."
}
