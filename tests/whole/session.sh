# Sourced by the whole-program tests: a desktop session of their own in a new scratch directory $work,
# so that they neither need nor disturb a real one. start_display, start_window_manager and
# start_accessibility bring its parts up; on exit session_end takes everything down again, newest first,
# so the program goes before its display, and the scratch directory goes with it.
session_pids=()
session_end() {
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        { kill "${session_pids[i]}" && wait "${session_pids[i]}"; } 2>/dev/null || true
    done
}

work=$(mktemp -d)
trap 'session_end; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
# The program keeps its drafts in the session's own state folder.
export XDG_STATE_HOME=$work/state
# An inherited platform or accessibility bus address would bypass the display and buses set up here.
unset QT_QPA_PLATFORM AT_SPI_BUS_ADDRESS

# Xvfb picks a free display and reports it only once it accepts connections. Without -noreset it would
# reset whenever its last client leaves and drop whoever is connecting at that moment. The screen is
# 1024x768 unless a size is given; a second display replaces the first as $DISPLAY.
start_display() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" &
    session_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    xdpyinfo >/dev/null
}

# Openbox runs its start-up command once it manages the screen.
start_window_manager() {
    rm -f "$work/wm-ready"
    openbox --sm-disable --startup "touch $work/wm-ready" 2>"$work/openbox.log" &
    session_pids+=($!)
    for _ in $(seq 100); do
        [ -e "$work/wm-ready" ] && return 0
        sleep 0.1
    done
    echo "the window manager did not start" >&2
    return 1
}

# A session bus with the accessibility bus on it, started after DISPLAY is set because the services it
# activates inherit its environment, and before the program, so that the program finds it as it starts.
start_accessibility() {
    local bus_pid
    {
        read -r DBUS_SESSION_BUS_ADDRESS
        read -r bus_pid
    } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
    session_pids+=("$bus_pid") # the bus launcher and the registry leave by themselves with it
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Starts a copy of the program $1 in $work with the rate 0.08 beside it, on a display of its own with the
# accessibility bus, and sets $program to its pid.
start_program() {
    cp "$1" "$work/kalnor"
    printf '[TAX]\r\nRATE=0.08\r\n' >"$work/kalnor.ini"
    start_display
    start_accessibility
    "$work/kalnor" &
    program=$!
    session_pids+=("$program")
}

# Waits for a shown window whose title matches, and prints its id; one X client for the whole wait.
window() {
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [ -z "$id" ]; then
        echo "no window titled '$1'" >&2
        return 1
    fi
    echo "$id"
}

# What the drafts folder holds beside what Qt's dialogs remember and where the window was left, which the
# program keeps there too.
drafts_left() {
    ls -A "$XDG_STATE_HOME/kalnor" | grep -vx -e QtProject.conf -e window.ini || true
}

# Waits for the program $1, which was told to end, to end within five seconds, with status 0.
ended() {
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        echo "the program is still running after it was told to end" >&2
        return 1
    fi
    local status=0
    wait "$1" || status=$?
    if ((status != 0)); then
        echo "the program ended with status $status" >&2
        return 1
    fi
}
