#!/usr/bin/env bash
# Starts the real kalnor under Xvfb on a private session bus with the accessibility bus running, and lets
# clipboard_check.py copy and paste through the real X clipboard with real keys and clicks; File > Exit
# must then have ended the program with status 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

start_program "$1"
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/clipboard_check.py"
ended "$program"
