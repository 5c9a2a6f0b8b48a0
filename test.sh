#!/usr/bin/env bash
# Builds every target, then runs every suite: native, native under address and
# undefined-behaviour sanitizers and under the thread sanitizer, both Windows
# builds under Wine, checks of the shipped libraries, and a bounded fuzz run.
# Ends with one line per suite and a total "N passed, N failed"; any failure
# fails it.
set -uo pipefail
source "$(dirname "$0")/scripts/common.sh"

"$ROOT/scripts/setup.sh" test || exit 1
"$ROOT/build.sh" || exit 1
echo "== build linux-asan"
configure_tree linux-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRITTBOX_SANITIZE=address,undefined &&
  build_tree linux-asan || exit 1
echo "== build linux-tsan"
configure_tree linux-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRITTBOX_SANITIZE=thread &&
  build_tree linux-tsan || exit 1

summary=()
total_passed=0
total_failed=0

# run_suite <name> <command...>: runs a GoogleTest binary and records its counts.
run_suite() {
  local name="$1"
  shift
  local log="$ROOT/build/test-$name.log"
  echo "== test $name"
  "$@" >"$log" 2>&1
  local status=$?
  tr -d '\r' <"$log" >"$log.txt"
  local passed failed
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log.txt" | tail -n 1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$log.txt" | tail -n 1)
  passed=${passed:-0}
  failed=${failed:-0}
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1 # crashed or failed outside a test
  fi
  if [ "$failed" -ne 0 ]; then
    grep -E '^\[  FAILED  \]|Failure|ERROR|Sanitizer|runtime error' "$log.txt" | head -n 40
    echo "(full log: $log.txt)"
  fi
  summary+=("$name: $passed passed, $failed failed")
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
}

# What a shipped library may need: Windows' own libraries on Windows; on
# Linux the C and C++ runtimes, libpng with zlib, libxcb for the editor's
# window and FreeType with fontconfig for its text, which every desktop has.
WINDOWS_SYSTEM_DLLS='kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|shell32.dll|comctl32.dll|comdlg32.dll|wininet.dll|ole32.dll|msimg32.dll|api-ms-win-.*'
LINUX_DESKTOP_LIBRARIES='libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libpng16\.so\.16|libz\.so\.1|libxcb\.so\.1|libfreetype\.so\.6|libfontconfig\.so\.1|ld-linux-x86-64\.so\.2'

is_windows_library() { objdump -f "$1" 2>/dev/null | grep -q 'file format pei-'; }

# library_exports <file>: the names it exports, sorted, on one line.
library_exports() {
  if is_windows_library "$1"; then
    objdump -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p'
  else
    # Every defined dynamic symbol but the linker's own markers.
    nm -D --defined-only "$1" | awk '$3 !~ /^(__bss_start|_edata|_end)$/ { print $3 }'
  fi | tr -d '\r' | sort | tr '\n' ' ' | sed 's/ $//'
}

# library_foreign_needs <file>: what it needs beyond the libraries allowed above.
library_foreign_needs() {
  if is_windows_library "$1"; then
    objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -vxE "$WINDOWS_SYSTEM_DLLS"
  else
    objdump -p "$1" | sed -n 's/^\s*NEEDED\s*//p' | grep -vxE "$LINUX_DESKTOP_LIBRARIES"
  fi | tr '\n' ' '
}

# check_library <file> <exports>: one pass or fail for exporting exactly those
# names (sorted, space-separated), one for needing nothing beyond the allowed.
check_library() {
  local exports needs
  exports=$(library_exports "$1")
  if [ "$exports" = "$2" ]; then
    passed=$((passed + 1))
  else
    echo "$1 exports: ${exports:-nothing} (expected: $2)"
    failed=$((failed + 1))
  fi
  needs=$(library_foreign_needs "$1" || true)
  if [ -z "$needs" ]; then
    passed=$((passed + 1))
  else
    echo "$1 depends on: $needs"
    failed=$((failed + 1))
  fi
}

# check_packaging: every shipped library exports exactly its format's entries
# and needs nothing beyond the operating system (and, on Linux, the desktop);
# each format ships where it is meant to and nowhere else.
check_packaging() {
  local passed=0 failed=0 target
  local linux="$ROOT/dist/linux-x86_64"
  for target in win32 win64; do
    check_library "$ROOT/dist/$target/Grittbox.dll" "VSTPluginMain main"
  done
  check_library "$linux/Grittbox.so" "VSTPluginMain main"
  check_library "$linux/Grittbox.clap" "clap_entry"
  check_library "$ROOT/dist/win64/Grittbox.clap" "clap_entry"
  check_library "$linux/Grittbox.vst3/Contents/x86_64-linux/Grittbox.so" \
    "GetPluginFactory ModuleEntry ModuleExit"
  check_library "$ROOT/dist/win64/Grittbox.vst3/Contents/x86_64-win/Grittbox.vst3" \
    "ExitDll GetPluginFactory InitDll"
  check_library "$ROOT/build/win32/bin/Grittbox.vst3/Contents/x86-win/Grittbox.vst3" \
    "ExitDll GetPluginFactory InitDll"  # built and tested, not shipped
  check_library "$linux/Grittbox.lv2/Grittbox.so" "lv2_descriptor"
  check_library "$linux/Grittbox.lv2/GrittboxUI.so" "lv2ui_descriptor"
  # CLAP and VST 3 ship for Linux and 64-bit Windows only.
  for target in "Grittbox.clap" "Grittbox.vst3"; do
    if [ ! -e "$ROOT/dist/win32/$target" ]; then
      passed=$((passed + 1))
    else
      echo "dist/win32 holds $target, which ships for 64-bit Windows only"
      failed=$((failed + 1))
    fi
  done
  echo "[  PASSED  ] $passed tests."
  [ "$failed" -eq 0 ] || echo "[  FAILED  ] $failed tests."
  [ "$failed" -eq 0 ]
}

# fuzz_all: feeds arbitrary bytes to state restoring, PNG decoding and text
# drawing for a bounded time under address and undefined-behaviour sanitizers;
# any finding fails.
fuzz_all() {
  if "$ROOT/fuzz.sh" 30; then
    echo "[  PASSED  ] 1 tests."
  else
    echo "[  FAILED  ] 1 tests."
    return 1
  fi
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The native suites open the editor in X windows: each gets a server of its own.
run_suite native xvfb-run -a "$ROOT/build/linux-x86_64/bin/grittbox-tests"
run_suite native-tools "$ROOT/build/linux-x86_64/bin/grittbox-tool-tests"
run_suite native-asan-ubsan xvfb-run -a "$ROOT/build/linux-asan/bin/grittbox-tests"
# The renderer reads users' audio and preset files: its suite runs sanitized too.
run_suite native-tools-asan-ubsan "$ROOT/build/linux-asan/bin/grittbox-tool-tests"
run_suite native-tsan xvfb-run -a "$ROOT/build/linux-tsan/bin/grittbox-tests"
run_suite win32-wine run_wine wine "$ROOT/build/win32/bin/grittbox-tests.exe"
run_suite win64-wine run_wine wine64 "$ROOT/build/win64/bin/grittbox-tests.exe"
run_suite packaging check_packaging
# The LV2 bundle in real hosts and validators (scripts/check-lv2-bundle.sh).
run_suite lv2-hosts "$ROOT/scripts/check-lv2-bundle.sh" "$ROOT/dist/linux-x86_64/Grittbox.lv2" \
  "$ROOT/dist/linux-x86_64/Grittbox.so" "$ROOT/build/linux-x86_64/bin/grittbox-render"
run_suite ardour-vst3 "$ROOT/scripts/ardour-vst3-check.sh"
run_suite fuzz fuzz_all
stop_wine

echo
printf '%s\n' "${summary[@]}"
echo "total: $total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
