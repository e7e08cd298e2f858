#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running VelmoraFree needs.
# Idempotent and quick when everything is present; uses sudo only when not root, and when
# neither is at hand says what to do and fails.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libboost-regex-dev libre2-dev libjpeg-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
  clang libclang-rt-14-dev llvm lld
  xvfb xauth openbox metacity xdotool x11-utils xdg-utils fonts-dejavu-core tzdata
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: installing them needs root, and sudo is not installed: run as root" \
         "(su -c 'bash scripts/install-deps.sh') or install sudo first (as root:" \
         "apt-get install sudo, then add your user to the sudo group)" >&2
    exit 1
  fi
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
# sudo starts its command with a clean environment: DEBIAN_FRONTEND is given on apt-get's own
# command line, so that a package's questions (tzdata's time zone) are never asked.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
