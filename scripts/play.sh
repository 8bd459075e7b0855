#!/usr/bin/env bash
# Starts the game: in a window when there is a display, headless otherwise.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Tilebreak headless."
  exec "$exe" --headless --demo
fi
exec "$exe"
