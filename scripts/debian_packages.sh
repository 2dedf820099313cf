#!/usr/bin/env bash
# Makes the Debian packages of a finished build: libhlx0, libhlx-dev,
# hlx-tools and halixsim (cmake/debian/ says what each holds).
#   scripts/debian_packages.sh [BUILD_DIR [OUT_DIR]]
# BUILD_DIR defaults to build/release, OUT_DIR to BUILD_DIR/debian; the
# .deb files land in OUT_DIR, and the names of the four files are printed.
# Needs debhelper (scripts/setup.sh installs it); no root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
out=$(mkdir -p "${2:-$build/debian}" && cd "${2:-$build/debian}" && pwd)
stage=$(mktemp -d "$out/stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The packaging folder and the documents the packages carry.
cp -r "$root/cmake/debian" "$stage/debian"
cp "$root/README.md" "$stage/"
if [[ -d "$root/docs" ]]; then cp -r "$root/docs" "$stage/"; fi
(cd "$stage" && HLX_BUILD_DIR="$build" HLX_DEB_DIR="$out" debian/rules binary >"$stage/dh.log" 2>&1) || {
  cat "$stage/dh.log" >&2
  exit 1
}
version=$(dpkg-parsechangelog -l "$root/cmake/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
for package in libhlx0 libhlx-dev hlx-tools halixsim; do
  echo "$out/${package}_${version}_${arch}.deb"
done
