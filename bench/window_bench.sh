#!/usr/bin/env bash
# The window's two figures on a real X server (Xvfb, Qt's xcb platform), pinned to one core:
# one conversion from the button press to the output painted against a plain Qt dialog that
# fills 36 line edits (window-conversion-bench), and start to painted against a plain 94-widget
# Qt dialog (window-start-bench with baseline-dialog). PRESSES and STARTS set the counts, CORE
# the core (choose an idle one); BEFORE names another build of korimba to start beside this one.
set -euo pipefail
build=${1:-build}
presses=${PRESSES:-60}
starts=${STARTS:-30}
core=${CORE:-1}
if ! command -v Xvfb > /dev/null; then
  echo "skipped: Xvfb is not installed"
  exit 0
fi
if [ ! -x "$build/bench/window-conversion-bench" ]; then
  echo "skipped: the window benchmarks were not built (libxcb1-dev is missing)"
  exit 0
fi
display=":$((100 + RANDOM % 400))"
runtime=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY=$display QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$runtime
pin=()
if command -v taskset > /dev/null; then
  pin=(taskset -c "$core")
fi
"${pin[@]}" "$build/bench/window-conversion-bench" "$presses"
"${pin[@]}" "$build/bench/window-start-bench" "$starts" "$build/bench/libkorimba_paint_probe.so" \
  ${BEFORE:+"$BEFORE"} "$build/bin/korimba" "$build/bench/baseline-dialog"
