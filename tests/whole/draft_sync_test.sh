#!/usr/bin/env bash
# Types into the real kalnor under Xvfb for ten seconds while strace records every call of the fsync
# family: the drafts must be synced, and never by the window's own thread while it is typed into, so that
# typing never waits for the disk.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

cp "$1" "$work/kalnor"
printf '[TAX]\r\nRATE=0.08\r\n' >"$work/kalnor.ini"
start_display
strace -f -qq -e trace=fsync,fdatasync,sync_file_range,syncfs,sync,msync -o "$work/trace" "$work/kalnor" &
tracer=$!
session_pids+=("$tracer")
main=$(window '^Kalnor$')
program=$(pgrep -xf "$work/kalnor")
xdotool windowfocus --sync "$main"
end=$((SECONDS + 10))
typed=0
while ((SECONDS < end)); do
    typed=$((typed + 1))
    xdotool type --delay 30 "$((typed % 97 + 1))"
    xdotool key Return Down
done
sleep 1.5 # the last change reaches the draft
kill -TERM "$program"
ended "$tracer" # strace ends with the program's status
synced=$(grep -cE '^[0-9]+ +(fsync|fdatasync)' "$work/trace" || true)
# Told to end, the window's thread waits for the last draft and puts where the window was on the disk: the
# typing is over then.
on_window=$(sed -E "/^$program +--- SIGTERM/q" "$work/trace" |
    grep -cE "^$program +(fsync|fdatasync|sync_file_range|syncfs|sync|msync)" || true)
echo "$typed entries typed; $synced syncs, $on_window of them by the window's thread ($program) while typed into"
if ((synced == 0 || on_window != 0)); then
    cat "$work/trace" >&2
    exit 1
fi
