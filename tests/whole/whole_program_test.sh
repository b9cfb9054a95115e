#!/usr/bin/env bash
# Starts the real kalnor under Xvfb with a settings file beside it and lets whole_program_check.py use it
# as a user would and read back what it shows; the program must then have ended with status 0 and written
# nothing. Then starts it again at scale factor 2, which must double the window. Screenshots go to the
# artefacts folder. With KALNOR_WM set, all of it runs under a window manager, the close box ends the
# second run, and more runs, on a sheet of no file and on a quotation file, answer the question the close
# box then asks.
set -euo pipefail
kalnor=$1
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
mkdir -p "$artifacts" "$work/app"

cp "$kalnor" "$work/app/kalnor"
printf '[TAX]\r\nRATE=0.08\r\n' > "$work/app/kalnor.ini"
cp "$work/app/kalnor.ini" "$work/settings-before"

start_display
[ -z "${KALNOR_WM:-}" ] || start_window_manager
start_accessibility

focus() {
    if [ -n "${KALNOR_WM:-}" ]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus "$1"; fi
}
size() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' '; }

"$work/app/kalnor" &
pid=$!
session_pids+=("$pid")
read -r width height <<<"$(size "$(window '^Kalnor$')")"
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/whole_program_check.py" "$artifacts"

ended "$pid"
if ! cmp -s "$work/settings-before" "$work/app/kalnor.ini" || [ "$(ls -A "$work/app" | paste -sd' ')" != "kalnor kalnor.ini" ]; then
    echo "the program wrote settings: $(ls -A "$work/app")" >&2
    exit 1
fi
if [ -n "$(drafts_left)" ]; then
    echo "a normal end left its draft: $(drafts_left)" >&2
    exit 1
fi

# Scaled by two, the whole window must grow with it, not only the text.
QT_SCALE_FACTOR=2 "$work/app/kalnor" &
pid=$!
session_pids+=("$pid")
main=$(window '^Kalnor$')
focus "$main"
for cell in "120 1200" "200 3"; do
    read -r x typed <<<"$cell"
    xdotool mousemove --window "$main" $((x * 2)) $((130 * 2)) click 1
    xdotool type --delay 20 "$typed"
    xdotool key Return
done
sleep 0.3
import -window "$main" "$artifacts/main-window-scale2.png"
read -r width2 height2 <<<"$(size "$main")"
if ((width2 - 2 * width > 4 || 2 * width - width2 > 4 || height2 - 2 * height > 4 || 2 * height - height2 > 4)); then
    echo "at scale 2 the main window is ${width2}x${height2}, at scale 1 ${width}x${height}" >&2
    exit 1
fi
if [ -n "${KALNOR_WM:-}" ]; then
    # Both entries undone, the sheet holds nothing to save: the close box ends the program at once.
    xdotool key ctrl+z ctrl+z
    wmctrl -i -c "$main"
    ended "$pid"

    # A sheet of no file with a value typed asks too, as 無題: ｷｬﾝｾﾙ keeps it, いいえ ends the program.
    "$work/app/kalnor" &
    pid=$!
    session_pids+=("$pid")
    /usr/bin/python3 "$here/close_question_check.py" 無題 ｷｬﾝｾﾙ いいえ
    ended "$pid"

    # A changed sheet that belongs to a file asks on close: ｷｬﾝｾﾙ keeps it, いいえ drops the change...
    quotation=$work/見積A.tsv
    printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n' >"$quotation"
    cp "$quotation" "$work/quotation-before"
    "$work/app/kalnor" "$quotation" &
    pid=$!
    session_pids+=("$pid")
    /usr/bin/python3 "$here/close_question_check.py" 見積A.tsv ｷｬﾝｾﾙ いいえ
    ended "$pid"
    cmp -s "$work/quotation-before" "$quotation" || { echo "いいえ saved the file" >&2; exit 1; }
    # ... and はい saves it.
    "$work/app/kalnor" "$quotation" &
    pid=$!
    session_pids+=("$pid")
    /usr/bin/python3 "$here/close_question_check.py" 見積A.tsv はい
    ended "$pid"
    grep -q $'^1\t4321\t3\t12963\t\r$' "$quotation" || { echo "はい did not save: $(cat -A "$quotation")" >&2; exit 1; }
fi
echo "screenshots in $artifacts"
