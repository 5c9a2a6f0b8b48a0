#!/usr/bin/env bash
# Installs what a command needs on a Debian 12 machine, by level; each level
# includes the ones above it. Fast when nothing is missing: it only asks dpkg.
#   setup.sh run     ./run.sh: the native plug-in, the renderer and the demo
#   setup.sh build   ./build.sh: adds the Windows cross compilers, libpng's
#                    source tooling, GoogleTest and Google Benchmark
#   setup.sh test    ./test.sh, ./bench.sh, ./fuzz.sh (the default): adds Wine
#                    for 32 and 64 bits (which adds the i386 architecture),
#                    Xvfb and clang
# Add a package to the list of the first level whose command needs it.
set -euo pipefail

level="${1:-test}"

run_packages=(
  cmake ninja-build g++ pkg-config
  libpng-dev zlib1g-dev libsndfile1-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxcb1-dev
)
# LV2: the headers and schemas (lv2-dev, which also brings lv2_validate).
build_packages=(
  dpkg-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  libgtest-dev libbenchmark-dev libxtst-dev
  clang-format lv2-dev
)
test_packages=(
  wine wine64 xvfb xauth
  clang libclang-rt-14-dev
  # The real LV2 hosts and validators run on the bundle: sord_validate
  # (sordi), lv2ls, lv2info and lv2apply (lilv-utils); python3 reads and
  # writes the float WAV files they are compared with.
  sordi lilv-utils python3
  # A real VST 3 host: Ardour's scanner and its headless sessions.
  ardour
)
# Packages of the i386 architecture, which is added only when one is missing.
test_i386_packages=(wine32:i386)

wanted=("${run_packages[@]}")
case "$level" in
  run) ;;
  build) wanted+=("${build_packages[@]}") ;;
  test) wanted+=("${build_packages[@]}" "${test_packages[@]}" "${test_i386_packages[@]}") ;;
  *)
    echo "usage: $0 [run|build|test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

echo "setup: installing ${missing[*]}"
if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture (for 32-bit Wine)"
  sudo_if_needed dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
# A third-party list that cannot be reached must not stop the Debian ones.
sudo_if_needed apt-get update -q || true
sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"
