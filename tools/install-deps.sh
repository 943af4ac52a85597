#!/usr/bin/env bash
# Installs what is not yet on the machine: Debian packages through apt-get (via
# sudo when not root), then the npm packages.
#
#   tools/install-deps.sh run   what building and playing need (the default)
#   tools/install-deps.sh test  that plus what the tests need: a browser, Xvfb,
#                               clang for fuzzing, the test libraries...
#   add --dry-run to print the selection and what is missing, installing nothing
set -euo pipefail
cd "$(dirname "$0")/.."

set_name=run
dry_run=false
for argument in "$@"; do
  case $argument in
    run | test) set_name=$argument ;;
    --dry-run) dry_run=true ;;
    *)
      echo "usage: tools/install-deps.sh [run|test] [--dry-run]" >&2
      exit 2
      ;;
  esac
done

run_packages=(
  # host build
  cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  # asking EGL which GL renderer draws, before the web view starts
  libegl-dev
  # MP3 decoding inside the web view
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the page's process runs confined by bubblewrap, its bus access through a filtering proxy
  bubblewrap xdg-dbus-proxy
)
command -v node >/dev/null 2>&1 || run_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || run_packages+=(npm)

test_packages=(
  # host tests and benchmark
  libgtest-dev libgmock-dev libbenchmark-dev
  # browser tests
  chromium
  # native window tests: X11 and a headless Wayland compositor, a private session bus
  xvfb xauth x11-utils xdotool imagemagick python3 weston libweston-10-dev dbus-daemon
  # fuzzing: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # make lint checks the host's formatting
  clang-format
  # packaging and its validators
  desktop-file-utils appstream lintian dpkg-dev file fakeroot
)

packages=("${run_packages[@]}")
[[ $set_name == test ]] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if $dry_run; then
  echo "set: $set_name"
  echo "packages: ${packages[*]}"
  echo "missing: ${missing[*]:-none}"
  exit 0
fi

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
