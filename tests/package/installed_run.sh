#!/usr/bin/env bash
# Runs kalnor ($1) once in a session of its own and lets rate_check.py check the rate it starts with
# ($2) and save a new one ($3, optional); the program must end with status 0.
set -euo pipefail
kalnor=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../whole/session.sh"
start_display
start_accessibility
"$kalnor" &
pid=$!
session_pids+=("$pid")
PYTHONPATH=$here/../whole /usr/bin/python3 "$here/rate_check.py" "${@:2}"
ended "$pid"
