#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with (dpkg-dev,
# debhelper and lintian: the build's Debian packages are made by
# scripts/debian_packages.sh and checked by a test). Safe to run again: it
# installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev libsqlite3-dev libssl-dev nlohmann-json3-dev
  pkgconf python3 python3-venv python3-pytest python3-setuptools python3-pip
  sqlite3 strace
  dpkg-dev debhelper lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
