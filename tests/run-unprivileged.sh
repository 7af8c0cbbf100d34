#!/usr/bin/env bash
# Runs a test program as a user for whom file permissions hold: as nobody
# when started as root (root reads a file without read permission), as it
# is otherwise, or where nobody cannot reach the program.
# Usage: run-unprivileged.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null &&
    runuser -u nobody -- test -x "$1" 2>/dev/null; then
    exec runuser -u nobody -- env TMPDIR=/tmp HOME=/tmp "$@"
fi
exec "$@"
