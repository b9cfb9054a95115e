#!/usr/bin/env bash
# Starts the real kalnor as a portable copy in a folder of its own, under Xvfb and a window manager with
# the accessibility bus, and lets reduced_rate_check.py switch rows to the reduced rate (軽減税率) as a user
# would and hold every figure against exact arithmetic; the copy must end with status 0 and leave no draft.
# The settings file has a comment, another section and CR LF ends, which a save of the reduced rate must
# keep byte for byte; old.tsv is a quotation as files were saved before rows had rates.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

mkdir "$work/app" "$work/files"
cp "$1" "$work/app/kalnor"
printf '; Kalnor settings\r\n[TAX]\r\nRATE=0.1\r\nROUNDING=down\r\n\r\n[PRINT]\r\nFONT=MS Mincho\r\n' >"$work/app/kalnor.ini"
printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n' >"$work/files/old.tsv"
start_display
start_window_manager
start_accessibility
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/reduced_rate_check.py" "$work/app/kalnor" "$work/files"
if [ -n "$(drafts_left)" ]; then
    echo "a normal end left drafts: $(drafts_left)" >&2
    exit 1
fi
