#!/usr/bin/env bash
# Redraws the editor's images in resources/img/ with our generator
# (tools/image-generator, cairo and pango with the Inter font), installing what
# it needs on a Debian machine first. The plug-in's build uses the committed
# images and needs none of this.
#
#   tools/make-images.sh [--preview FOLDER]
#
# --preview also writes the whole editor, at 1x and 4x, into FOLDER.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake ninja-build g++ pkg-config libcairo2-dev libpango1.0-dev libfontconfig-dev
  libpng-dev fonts-inter)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "make-images: installing ${missing[*]}"
  sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update -q || true
  sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The version the footer shows is the project's own, from its CMake project line.
version=$(sed -n 's/^project(Grittbox VERSION \([0-9][0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "make-images: no project version in CMakeLists.txt" >&2
  exit 1
fi

tree="$ROOT/build/image-generator"
cmake -S "$ROOT/tools/image-generator" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" >/dev/null
"$tree/grittbox-image-generator" --version "$version" --out "$ROOT/resources/img" \
  --fonts /usr/share/fonts/opentype/inter "$@"
