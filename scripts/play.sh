#!/usr/bin/env bash
# Starts the game: in a window when there is a display, headless otherwise. Until the window
# exists the game always runs headless, and there the autoplay bot plays the first levels so a
# newcomer sees the game work.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Tilebreak headless; the autoplay bot plays levels 1 to 3."
else
  echo "The window is not built yet: running Tilebreak headless; the autoplay bot plays levels 1 to 3."
fi
exec "$exe" --headless --autoplay --levels 1-3
