#!/usr/bin/env bash
# Builds VelmoraFree if needed and starts it on the user's installation folder.
# The first time, the bundled installation folder is copied to
# $XDG_DATA_HOME/velmora (default ~/.local/share/velmora) and the start file
# velmora_free.start is written into $XDG_CONFIG_HOME/velmora (default ~/.config/velmora).
# Later runs never overwrite the user's files. A new installation folder gets demo prices
# for the bundled shares (marked as demo data in each share's information file), so that
# charts show something before any price has been captured (scripts/prepare-install.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" --target VelmoraFree --target velmora_demo_archive

"$here/scripts/prepare-install.sh" "$build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting VelmoraFree under xvfb-run (a virtual X server)."
  # The virtual X server runs in a session of its own, so that Ctrl+C here reaches the program
  # alone: it closes as Tutorials > Shutdown does, and the X server ends after it rather than
  # under it.
  pid_file="$(mktemp)"
  setsid xvfb-run -a bash -c 'echo $$ >"$0"; exec "$1"' "$pid_file" "$build/src/VelmoraFree" &
  runner=$!
  trap 'kill -INT "$(cat "$pid_file")" 2>/dev/null || true' INT TERM
  status=0
  while kill -0 "$runner" 2>/dev/null; do
    wait "$runner" && status=0 || status=$?
  done
  rm -f "$pid_file"
  exit "$status"
fi
exec "$build/src/VelmoraFree"
