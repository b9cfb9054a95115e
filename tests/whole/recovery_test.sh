#!/usr/bin/env bash
# Starts the real kalnor again and again under Xvfb with the accessibility bus, kills it while it is being
# typed into, and lets recovery_check.py check what each next start gives back.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

cp "$1" "$work/kalnor"
printf '[TAX]\r\nRATE=0.08\r\n' >"$work/kalnor.ini"
printf '\xef\xbb\xbf番号\t単価\t数量\t金額\t小計対象\r\n' >"$work/見積B.tsv"
start_display
start_accessibility
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/recovery_check.py" "$work/kalnor" "$XDG_STATE_HOME/kalnor" "$work/見積B.tsv"
