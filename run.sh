#!/usr/bin/env bash
# Builds the program and runs it on the demo data. Without a display it runs
# it under Xvfb, saves a screenshot and prints where it is.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

ensure_packages qtbase5-dev qtbase5-dev-tools libkf5archive-dev cmake g++ make fonts-noto-cjk \
    xvfb xauth xdotool imagemagick

build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DIPPAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target ippan -j"$(nproc)"

if [ -z "${RAVO_DIR:-}" ]; then
    # A fresh copy each run, so the demo always starts from the sample lists.
    export RAVO_DIR="$PWD/$build/demo"
    rm -rf "$RAVO_DIR"
    mkdir -p "$RAVO_DIR"
    # The lists of 2026 as they are published, and a short display list to
    # start with: "変換" reads the workbooks.
    cp sample/published-2026/*.xlsx sample/ippan.csv "$RAVO_DIR/"
fi
echo "Data folder: $RAVO_DIR"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/ippan"
fi

shot="$PWD/$build/screenshot.png"
echo "No display found: running under Xvfb to take a screenshot."
xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/screenshot.sh "$build/ippan" "$shot"
echo "Screenshot saved to $shot"
