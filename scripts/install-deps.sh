#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present. Installs them when running as
# root; otherwise prints the exact command to run and fails.
set -euo pipefail

PACKAGES=(
  cmake make g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev
  libbullet-dev libsqlite3-dev libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core kdegames-mahjongg-data-kf5 librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb libgl1-mesa-dri xauth libgl-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Tilebreak needs these Debian packages:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  echo "Run that line, then try again." >&2
  exit 1
fi
