#!/usr/bin/env bash
# Builds the optimized trees and runs every benchmark:
#   - the Google Benchmark programs of the native build (effect, compositing);
#   - grittbox-vst-bench, which times a VST 2.4 library through its exported
#     entry as a host runs it, for Grittbox.so natively and for both Windows
#     DLLs under Wine, with the ratio of the 32-bit DLL to the 64-bit one.
# Usage: ./bench.sh [--peer LIBRARY]... [Google Benchmark flags]; --help for more.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

usage() {
  cat <<'EOF'
usage: ./bench.sh [--peer LIBRARY]... [Google Benchmark flags]

Builds the optimized trees and times Grittbox:
  - the effect per channel-sample, compositing per pixel and text per glyph
    (Google Benchmark programs, native);
  - grittbox-vst-bench: processReplacing through the plug-in's exported entry,
    parameters at 60 %, blocks of 64, 512 and 4096 frames, for Grittbox.so
    natively and for both Windows DLLs under Wine, with the ratio of the
    32-bit DLL to the 64-bit one.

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

echo "== grittbox-vst-bench: processReplacing through the exported entry, parameters at 60 %"
table="$ROOT/build/vst-bench.txt"
{
  "$native/grittbox-vst-bench" "$native/Grittbox.so" --label "Grittbox linux-x86_64"
  for peer in "${peers[@]}"; do
    "$native/grittbox-vst-bench" "$peer" --label "$(basename "$peer")"
  done
  run_wine wine "$ROOT/build/win32/bin/grittbox-vst-bench.exe" \
    "$ROOT/build/win32/bin/Grittbox.dll" --label "Grittbox win32 (Wine)" 2>/dev/null
  run_wine wine64 "$ROOT/build/win64/bin/grittbox-vst-bench.exe" \
    "$ROOT/build/win64/bin/Grittbox.dll" --label "Grittbox win64 (Wine)" 2>/dev/null
} | tee "$table"
stop_wine

# median at block 512 of the line labelled $1
median512() { grep -F "$1" "$table" | awk '$0 ~ /block +512 / {print $NF}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }'; }
echo
echo "ratios of the medians at block 512:"
echo "  win32 / win64: $(ratio "$(median512 "Grittbox win32")" "$(median512 "Grittbox win64")")"
for peer in "${peers[@]}"; do
  echo "  Grittbox / $(basename "$peer"): $(ratio "$(median512 "Grittbox linux")" "$(median512 "$(basename "$peer")")")"
done
