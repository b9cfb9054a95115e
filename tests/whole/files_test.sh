#!/usr/bin/env bash
# Starts the real kalnor under Xvfb and a window manager with the accessibility bus, on quotation files,
# and lets files_check.py start, signal and use it as a user would; each copy must end with status 0 and a
# normal end must leave no draft.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

cp "$1" "$work/kalnor"
printf '[TAX]\r\nRATE=0.08\r\n' >"$work/kalnor.ini"
mkdir "$work/files"
printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n' >"$work/files/見積A.tsv"
printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n2\t50\t4\t200\t\r\n' >"$work/files/b.tsv"
start_display
start_window_manager
start_accessibility
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/files_check.py" "$work/kalnor" "$work/files" "$XDG_STATE_HOME/kalnor"
if [ -n "$(drafts_left)" ]; then
    echo "a normal end left drafts: $(drafts_left)" >&2
    exit 1
fi
