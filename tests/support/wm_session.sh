#!/usr/bin/env bash
# Runs one command inside a fresh X session of its own: Xvfb on a free display and the openbox
# window manager, so that a test meets what a user meets (frames, placement, stacking, a window
# moved by its title bar). Both are ended when the command ends, whatever its outcome.
#
#     tests/support/wm_session.sh COMMAND [ARGS...]
#
# The command runs with DISPLAY set to the session's display and QT_QPA_PLATFORM=xcb. Its exit
# status is the script's. When Xvfb or openbox is missing (Debian packages xvfb and openbox), or
# the session cannot start, the script says so and exits with 77, which CTest reads as a skipped
# test through the test's SKIP_RETURN_CODE property.
set -u

skip=77

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing (Debian packages xvfb, openbox and x11-utils)"
    exit $skip
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wm_session.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  # Only the two processes started here, by their ids.
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Xvfb picks a display no other server holds and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
for _ in $(seq 1 200); do
  number=$(tr -dc '0-9' <"$work/display" 2>/dev/null)
  [ -n "$number" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$number" ]; then
  echo "SKIPPED: Xvfb did not start: $(tail -n 3 "$work/xvfb.log" 2>/dev/null)"
  exit $skip
fi
export DISPLAY=":$number"

# openbox with its own configuration and cache folders, so that the user's own are left alone.
mkdir -p "$work/config" "$work/cache"
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready when it names itself on the root window.
ready=""
for _ in $(seq 1 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    ready=yes
    break
  fi
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "SKIPPED: openbox did not start: $(tail -n 3 "$work/openbox.log" 2>/dev/null)"
  exit $skip
fi

QT_QPA_PLATFORM=xcb "$@"
