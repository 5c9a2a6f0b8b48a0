#!/usr/bin/env bash
# Ardour 7 as a real VST 3 host of the Linux bundle in dist/: its scanner
# must list Grittbox with its name, vendor and two inputs and outputs; then a
# headless session (ardour7-lua) inserts it on a track, processes, saves and
# loads again. Prints GoogleTest-style totals for test.sh; fails on any check.
set -uo pipefail
source "$(dirname "$0")/common.sh"

bundle="$ROOT/dist/linux-x86_64/Grittbox.vst3"
work="$ROOT/build/ardour-vst3"
class_id="B6A1DEFDFC5841158DF027C1ED85EEFC"
passed=0
failed=0

check() { # check <description> <command...>
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

# Ardour's own folders, kept out of the user's home.
rm -rf "$work"
mkdir -p "$work/home" "$work/vst3"
export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
export LD_LIBRARY_PATH=/usr/lib/ardour7

echo "== ardour-vst3-scanner -f -v $bundle"
scan=$(timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f -v "$bundle" 2>&1)
status=$?
echo "$scan"
check "the scanner finished" test "$status" -eq 0
check "the scanner found Grittbox" grep -q 'Found Plugin: Grittbox' <<<"$scan"
check "name" grep -q 'name="Grittbox"' <<<"$scan"
check "vendor" grep -q 'vendor="Tarnfield Audio, LLC"' <<<"$scan"
check "two inputs" grep -q 'n_inputs="2"' <<<"$scan"
check "two outputs" grep -q 'n_outputs="2"' <<<"$scan"
check "class id" grep -q "uid=\"$class_id\"" <<<"$scan"

# The session finds the bundle through VST3_PATH and the scanner's cache,
# which Ardour trusts only while the module is not newer to the second: the
# copy keeps the installed file's whole-second time.
cp -rp "$bundle" "$work/vst3/"
touch -d "@$(stat -c %Y "$work/vst3/Grittbox.vst3/Contents/x86_64-linux/Grittbox.so")" \
  "$work/vst3/Grittbox.vst3/Contents/x86_64-linux/Grittbox.so"
timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$work/vst3/Grittbox.vst3" >/dev/null 2>&1
export VST3_PATH="$work/vst3"
unset LD_LIBRARY_PATH
# Its engine start sometimes crashes on its own: up to three tries.
for attempt in 1 2 3; do
  session_dir="$work/session-$attempt"
  echo "== ardour7-lua session, try $attempt"
  log=$(cd "$work" && timeout 180 ardour7-lua "$ROOT/scripts/ardour-vst3-session.lua" "$session_dir" 2>&1)
  status=$?
  echo "$log"
  if [ "$status" -eq 0 ] && grep -q '^session done' <<<"$log"; then break; fi
done
check "the session ran to its end" grep -q '^session done' <<<"$log"
check "Grittbox inserted on a track" grep -q '^inserted Grittbox' <<<"$log"
check "Grittbox reloaded with its value" grep -q '^reloaded Grittbox clip 80.0' <<<"$log"
# The processor's state in the saved session holds Clip at 80 (Ardour's
# normalized value carries float rounding): our program state's header, then
# a little-endian double whose top bytes 40 54 put it in [80, 84). The
# default, 50, would read 40 49.
chunk_hex=$(sed -n 's/.*<chunk>\([^<]*\)<\/chunk>.*/\1/p' "$session_dir/grittbox.ardour" 2>/dev/null |
  base64 -d 2>/dev/null | od -An -v -tx1 | tr -d ' \n')
check "the saved state holds the processed value" grep -qE '7466667000000100[0-9a-f]{12}5440' <<<"$chunk_hex"

echo "[  PASSED  ] $passed tests."
[ "$failed" -eq 0 ] || echo "[  FAILED  ] $failed tests."
[ "$failed" -eq 0 ]
