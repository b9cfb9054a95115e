#!/usr/bin/env bash
# Starts the real kalnor under Xvfb on a private session bus with the accessibility bus running, and
# lets accessibility_check.py drive it with real input and read it back the way a screen reader does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"

start_program "$1"
# Debian's pyatspi belongs to the system interpreter, not to whatever python3 comes first on PATH.
/usr/bin/python3 "$here/accessibility_check.py"
