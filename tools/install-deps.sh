#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not yet on the machine:
# Debian packages through apt-get (via sudo when not root), then the npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # host build
  cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  # host tests and benchmark
  libgtest-dev libgmock-dev libbenchmark-dev
  # browser tests
  chromium
  # native window tests
  xvfb xauth x11-utils xdotool imagemagick python3
  # MP3 decoding inside the web view
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # packaging and its validators
  desktop-file-utils appstream lintian dpkg-dev file fakeroot
)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} > 0)); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "installing Debian packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file is newer than the last install
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
