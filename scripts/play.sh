#!/usr/bin/env bash
# Starts the game: in a window from level 1 when there is a display; without one it runs
# headless and the autoplay bot plays the first levels, so a newcomer still sees it work.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Tilebreak headless; the autoplay bot plays levels 1 to 3."
  exec "$exe" --headless --autoplay --levels 1-3
fi
exec "$exe" --level 1
