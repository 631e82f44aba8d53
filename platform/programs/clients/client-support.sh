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

# The 3270 clients' command line: [-t title] [-ext] [-b] [-nb] [-tx table] [-ew] [-cols n -rows n] [-p port] [host].
# Sets title, extended, brackets, no_bell, table, keep_size, columns, rows, port and host.
read_3270_options() {
    title='' extended='' brackets='' no_bell='' table='' keep_size='' columns='' rows='' port='' host=''
    while [ $# -gt 0 ]; do
        case $1 in
            -ext) extended=yes ;;
            -b) brackets=yes ;;
            -nb) no_bell=yes ;;
            -ew) keep_size=yes ;;
            -t | -tx | -p | -cols | -rows)
                [ $# -gt 1 ] || fail "The option $1 needs a value."
                case $1 in
                    -t) title=$2 ;;
                    -tx) table=$2 ;;
                    -p) port=$2 ;;
                    -cols) columns=$2 ;;
                    -rows) rows=$2 ;;
                esac
                shift ;;
            -*) fail "Unknown option $1." ;;
            *) [ -n "$host" ] || host=$1 ;;
        esac
        shift
    done
    case $host in
        '' | *[!A-Za-z0-9._-]*) fail "usage: ${0##*/} [-t title] [-ext] [-nb] [-cols n -rows n] [-p port] host" ;;
    esac
    case $port$columns$rows in
        *[!0-9]*) fail "A port, a number of columns or rows is a number." ;;
    esac
}

# The emulated terminal: a model for the four standard sizes, else the next larger one made bigger.
# Sets model and oversize.
choose_3270_model() {
    kind=3278
    [ -z "$extended" ] || kind=3279
    oversize=''
    case ${rows:-24}x${columns:-80} in
        24x80) number=2 ;;
        32x80) number=3 ;;
        43x80) number=4 ;;
        27x132) number=5 ;;
        *) number=2 oversize=${columns:-80}x${rows:-24} ;;
    esac
    model=$kind-$number
}

# A terminal that ends in failure before the command has removed the mark has not started it, and the next one is
# tried. One that hands the command to a terminal server ends at once, and in success.
run_in_terminal() {
    problem="No terminal program was found. Please install one, such as xterm."
    for terminal in x-terminal-emulator xterm konsole; do
        have "$terminal" || continue
        mark=$(mktemp) || fail "No temporary file could be made to start $1 in a terminal."
        status=0
        "$terminal" -e sh -c 'rm -f "$0"; exec "$@"' "$mark" "$@" || status=$?
        if [ "$status" -eq 0 ] || [ ! -e "$mark" ]; then
            rm -f "$mark"
            exit "$status"
        fi
        rm -f "$mark"
        problem="The terminal program $terminal ended with $status
before it could start $1."
    done
    fail "$problem"
}
