#!/usr/bin/env bash
# Starts the real kalnor under Xvfb at 1280x800 and a window manager with the accessibility bus, and lets
# window_size_check.py maximise, drag and shrink its window as a user would, and start it again to find it
# as it was left. Then, on a second, smaller screen, a kept window larger than that screen must open inside
# it. Every copy must end with status 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

mkdir "$work/app"
cp "$1" "$work/app/kalnor"
printf '[TAX]\r\nRATE=0.1\r\n' >"$work/app/kalnor.ini"
start_display 1280x800
start_window_manager
start_accessibility
kept=$XDG_STATE_HOME/kalnor/window.ini
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/window_size_check.py" "$work/app/kalnor" "$kept"

# Kept on a screen of 1280x800, the window would not fit on one of 800x600.
printf '[WINDOW]\r\nLEFT=60\r\nTOP=20\r\nWIDTH=1202\r\nHEIGHT=765\r\nFRAME=1,20,1,5\r\nMAXIMIZED=0\r\n' >"$kept"
start_display 800x600
start_window_manager
"$work/app/kalnor" &
pid=$!
session_pids+=("$pid")
main=$(window '^Kalnor$')
for _ in $(seq 50); do
    frame=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$frame" ] && break
    sleep 0.1
done
IFS=, read -r left right top bottom <<<"$frame"
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
                                    /^  Width/ {print "WIDTH=" $2} /^  Height/ {print "HEIGHT=" $2}')"
if ((X - left < 0 || Y - top < 0 || X + WIDTH + right > 800 || Y + HEIGHT + bottom > 600)); then
    echo "on a screen of 800x600 the window stands at ${WIDTH}x${HEIGHT}+${X}+${Y} in a frame of $frame" >&2
    exit 1
fi
# As large as the screen, but for the difference between the frame kept and this window manager's (its title
# bar's height follows the locale's font).
if ((800 - WIDTH - left - right > 4 || 600 - HEIGHT - top - bottom > 4)); then
    echo "the window brought inside the screen is ${WIDTH}x${HEIGHT} in a frame of $frame, not as large as it" >&2
    exit 1
fi
wmctrl -i -c "$main"
ended "$pid"
