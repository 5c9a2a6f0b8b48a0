#!/usr/bin/env bash
# Builds the optimized trees and runs every benchmark:
#   - the Google Benchmark programs of the native build (effect, compositing);
#   - grittbox-vst-bench, which times a VST 2.4 library through its exported
#     entry as a host runs it: Grittbox.so natively and both Windows DLLs under
#     Wine, each through processReplacing (float) and processDoubleReplacing
#     (double), beside Debian's MaBitcrush (package dpf-plugins-vst, fetched
#     and unpacked into the build tree, never installed, run as a black box),
#     then a table of the medians at block 512 with their ratios;
#   - the same host with --tiny-inputs: processDoubleReplacing at block 512
#     with a normal tone, denormal inputs (1e-310) and inputs whose squares
#     underflow (1e-158), and the ratio of each tiny input to the tone.
# Usage: ./bench.sh [--peer LIBRARY]... [Google Benchmark flags]; --help for more.
# Each --peer names another VST 2.4 library (native) to time beside Grittbox
# in the same run, with the ratio of Grittbox to it.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

usage() {
  cat <<'EOF'
usage: ./bench.sh [--peer LIBRARY]... [Google Benchmark flags]

Builds the optimized trees and times Grittbox:
  - the effect per channel-sample, compositing per pixel and text per glyph
    (Google Benchmark programs, native);
  - grittbox-vst-bench: processReplacing (float) and processDoubleReplacing
    (double) through the plug-in's exported entry, parameters at 60 %, blocks
    of 64, 512 and 4096 frames, for Grittbox.so natively and for both Windows
    DLLs under Wine, beside Debian's MaBitcrush (dpf-plugins-vst, downloaded
    and unpacked into build/peer/, never installed), then a table of the
    medians at block 512 with the ratios float/double, Grittbox/MaBitcrush
    and the 32-bit DLL/the 64-bit one;
  - the double path at block 512 with a normal tone, denormal inputs (1e-310)
    and inputs whose squares underflow (1e-158), with each one's ratio to the
    tone.

  --peer LIBRARY   another VST 2.4 library (native) to time beside Grittbox in
                   the same run, with the ratio of Grittbox to it; repeatable
  --help           this text
Other arguments go to the Google Benchmark programs, for example
  --benchmark_repetitions=5 --benchmark_min_time=2
Run it on a quiet machine: other work on the cores makes the figures noise.
EOF
}

peers=()
benchmark_flags=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help)
      usage
      exit 0
      ;;
    --peer)
      [ $# -ge 2 ] || { echo "bench.sh: --peer needs a library" >&2; exit 2; }
      peers+=("$2")
      shift 2
      ;;
    *)
      benchmark_flags+=("$1")
      shift
      ;;
  esac
done

"$ROOT/scripts/setup.sh" test
for target in linux-x86_64 win32 win64; do
  build_target "$target" >/dev/null
done

native="$ROOT/build/linux-x86_64/bin"
for bench in "$native"/*-bench; do
  [ "$(basename "$bench")" = grittbox-vst-bench ] && continue
  echo "== $(basename "$bench")"
  "$bench" "${benchmark_flags[@]}"
done

# Debian's MaBitcrush, a one-stage bitcrusher: the peer every run times.
peer_root="$ROOT/build/peer/dpf-plugins-vst"
find_mabitcrush() { find "$peer_root" -name 'MaBitcrush*.so' 2>/dev/null | head -n 1; }
fetch_mabitcrush() {
  rm -rf "$peer_root" && mkdir -p "$peer_root" && cd "$peer_root" &&
    apt-get download -q dpf-plugins-vst >/dev/null 2>&1 &&
    dpkg-deb -x dpf-plugins-vst_*.deb unpacked
}
if [ -z "$(find_mabitcrush)" ]; then
  if ! (fetch_mabitcrush); then
    # No package lists yet on a fresh machine: fetch them once, then retry.
    if [ "$(id -u)" -eq 0 ]; then apt-get update -q >/dev/null 2>&1 || true; else
      sudo apt-get update -q >/dev/null 2>&1 || true; fi
    (fetch_mabitcrush) || echo "bench.sh: dpf-plugins-vst could not be fetched; no MaBitcrush" >&2
  fi
fi
mabitcrush="$(find_mabitcrush)"
if [ -n "$mabitcrush" ]; then peers=("$mabitcrush" "${peers[@]}"); fi

echo "== grittbox-vst-bench: through the exported entry, parameters at 60 %"
table="$ROOT/build/vst-bench.txt"
native_bench="$native/grittbox-vst-bench"
win_bench() { echo "$ROOT/build/$1/bin/grittbox-vst-bench.exe"; }
win_dll() { echo "$ROOT/build/$1/bin/Grittbox.dll"; }
{
  "$native_bench" "$native/Grittbox.so" --label "Grittbox linux-x86_64 float"
  "$native_bench" "$native/Grittbox.so" --double --label "Grittbox linux-x86_64 double"
  for peer in "${peers[@]}"; do
    "$native_bench" "$peer" --label "$(basename "$peer")"
  done
  run_wine wine "$(win_bench win32)" "$(win_dll win32)" --label "Grittbox win32 float" 2>/dev/null
  run_wine wine "$(win_bench win32)" "$(win_dll win32)" --double \
    --label "Grittbox win32 double" 2>/dev/null
  run_wine wine64 "$(win_bench win64)" "$(win_dll win64)" --label "Grittbox win64 float" 2>/dev/null
  run_wine wine64 "$(win_bench win64)" "$(win_dll win64)" --double \
    --label "Grittbox win64 double" 2>/dev/null
} | tee "$table"

echo "== grittbox-vst-bench --tiny-inputs: processDoubleReplacing, block 512, parameters at 60 %"
"$native_bench" "$native/Grittbox.so" --label "Grittbox linux-x86_64" --tiny-inputs
run_wine wine "$(win_bench win32)" "$(win_dll win32)" --label "Grittbox win32 (Wine)" \
  --tiny-inputs 2>/dev/null
run_wine wine64 "$(win_bench win64)" "$(win_dll win64)" --label "Grittbox win64 (Wine)" \
  --tiny-inputs 2>/dev/null
stop_wine

# The median at block 512 of the lines whose label is exactly $1 (Windows
# programs end their lines with a carriage return).
median512() {
  awk -v label="$1" '{ sub(/\r$/, "") }
    index($0, label " ") == 1 && substr($0, length(label) + 1) ~ /^ +block +512 / { print $NF }' \
    "$table"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "?" }'; }
echo
echo "block 512, median ns per channel-sample:"
printf "  %-30s %8s %8s %14s\n" "" float double "float/double"
for target in linux-x86_64 win32 win64; do
  float="$(median512 "Grittbox $target float")"
  double="$(median512 "Grittbox $target double")"
  name="Grittbox $target"
  [ "$target" = linux-x86_64 ] || name="$name (Wine)"
  printf "  %-30s %8s %8s %14s\n" "$name" "${float:-?}" "${double:-?}" "$(ratio "$float" "$double")"
done
for peer in "${peers[@]}"; do
  printf "  %-30s %8s %8s\n" "$(basename "$peer")" "$(median512 "$(basename "$peer")")" -
done
echo "ratios:"
grittbox_float="$(median512 "Grittbox linux-x86_64 float")"
for peer in "${peers[@]}"; do
  echo "  Grittbox float / $(basename "$peer"): $(ratio "$grittbox_float" "$(median512 "$(basename "$peer")")")"
done
for path in float double; do
  echo "  win32 / win64, $path: $(ratio "$(median512 "Grittbox win32 $path")" \
    "$(median512 "Grittbox win64 $path")")"
done
