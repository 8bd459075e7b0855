#!/usr/bin/env bash
# Writes the screenshot set to build/screenshots/ through a virtual display (xvfb-run with
# Mesa's software GL), so it works on any machine with Xvfb, display or not.
set -euo pipefail
exe="$1"
out="${2:-build/screenshots}"
mkdir -p "$out"
shot() {
  local name="$1"; shift
  xvfb-run -a -s "-screen 0 1280x2600x24" "$exe" --screenshot "$out/$name.png" "$@" >/dev/null
  echo "wrote $out/$name.png"
}
shot 1-level1-waiting --at start --level 1
shot 2-hard-board-in-play --level 227 --autoplay --frames 2700
shot 3-cleared-with-dialog --at clear --level 1
shot 4-tall-1080x2436 --level 227 --size 1080x2436 --autoplay --frames 600
shot 5-game-over --at gameover --level 227
shot 6-boot --at boot
shot 7-consent --at consent
shot 8-menu-with-banner --at menu
shot 9-selection --at selection
shot 10-interstitial --at interstitial
