#!/usr/bin/env bash
# Starts the game: in a window from its first scene when there is a display; without one it runs
# headless and the autoplay bot plays the first levels, so a newcomer still sees it work.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Tilebreak headless; the autoplay bot starts it, answers the"
  echo "consent form, goes through the menu and the level selection and plays levels 1 to 3."
  exec "$exe" --headless --autoplay --from-boot --levels 1-3
fi
exec "$exe"
