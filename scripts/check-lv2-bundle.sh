#!/usr/bin/env bash
# Runs the LV2 bundle through real hosts and validators (Debian's lv2-dev,
# sordi and lilv-utils), one line per check:
#   check-lv2-bundle.sh BUNDLE VST_LIBRARY RENDER_PROGRAM
# sord_validate with the LV2 schemas and lv2_validate find no errors; lv2ls and
# lv2info list both plug-ins with their ports and presets; lv2apply renders a
# file, with Fuzz and Static at 0 (no noise), to the same samples that
# grittbox-render gives through the VST 2.4 library with the same settings.
# Ends with "[  PASSED  ] N tests." and, on failures, "[  FAILED  ] N tests.".
set -uo pipefail
bundle="$1"
vst="$2"
render="$3"
scripts="$(cd "$(dirname "$0")" && pwd)"
uri="https://www.tarnfield-audio.com/plugins/grittbox"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# check <name> <output> <status>: one pass or fail line; a failure shows the output.
check() {
  if [ "$3" -eq 0 ]; then
    echo "PASS $1"
    passed=$((passed + 1))
  else
    echo "[  FAILED  ] $1"
    sed 's/^/    /' <<<"$2" | tail -n 30
    failed=$((failed + 1))
  fi
}

# The hosts read LV2_PATH as folders of bundles: one holding only ours.
mkdir -p "$work/path"
cp -r "$bundle" "$work/path/"
export LV2_PATH="$work/path"
ttl=("$work/path/$(basename "$bundle")"/*.ttl)

# sord_validate with every schema lv2-dev installs, then lv2_validate.
mapfile -t schemas < <(dpkg -L lv2-dev | grep '\.ttl$' | grep -v '\.doap\.ttl$' | sort)
out=$(sord_validate "${schemas[@]}" "${ttl[@]}" 2>&1)
status=$?
echo "sord_validate: $(grep -E '^Found' <<<"$out")"
grep -qE '^Found 0 errors' <<<"$out" || status=1
check "sord_validate with the LV2 schemas: no errors" "$out" "$status"

out=$(lv2_validate "${ttl[@]}" 2>&1)
status=$?
echo "lv2_validate: $(grep -E '^Found' <<<"$out")"
grep -qE '^Found 0 errors' <<<"$out" || status=1
check "lv2_validate: no errors" "$out" "$status"

out=$(lv2ls 2>&1)
status=0
for plugin in "$uri" "$uri#mono"; do grep -qxF "$plugin" <<<"$out" || status=1; done
check "lv2ls lists both plug-ins" "$out" "$status"

# lv2info: every port with its symbol, and the presets.
for plugin in "$uri" "$uri#mono"; do
  out=$(lv2info "$plugin" 2>&1)
  status=$?
  if [ "$plugin" = "$uri" ]; then audio=(in_l in_r out_l out_r); else audio=(in out); fi
  for symbol in clip rate fuzz static mix "${audio[@]}"; do
    grep -qE "Symbol: +$symbol\$" <<<"$out" || status=1
  done
  [ "$(grep -cE '^\s+Port [0-9]+:' <<<"$out")" -eq $((5 + ${#audio[@]})) ] || status=1
  for preset in "Warm crunch" "Broken radio" "Vinyl dust" "Full grit"; do
    grep -qF "$preset" <<<"$out" || status=1
  done
  grep -qF "http://lv2plug.in/ns/lv2core#hardRTCapable" <<<"$out" || status=1
  check "lv2info $plugin: $((5 + ${#audio[@]})) ports, 4 presets" "$out" "$status"
done

# lv2apply against grittbox-render (VST 2.4), no noise. The settings are
# percentages whose hundredths are exact floats: VST 2.4 carries a normalized
# float, LV2 a plain one, and only these give both the very same parameter.
"$scripts/write-test-wav.py" "$work/in.wav"
for settings in "50 50 0 0 50" "75 25 0 0 62.5" "12.5 87.5 0 0 37.5" "100 100 0 0 100" \
  "0 0 0 0 100"; do
  read -r clip rate fuzz static mix <<<"$settings"
  out=$(lv2apply -i "$work/in.wav" -o "$work/lv2.wav" -c clip "$clip" -c rate "$rate" \
    -c fuzz "$fuzz" -c static "$static" -c mix "$mix" "$uri" 2>&1 &&
    "$render" --quiet --plugin "$vst" --clip "$clip" --rate "$rate" --fuzz "$fuzz" \
      --static "$static" --mix "$mix" "$work/in.wav" "$work/vst.wav" 2>&1 &&
    "$scripts/compare-wav.py" "$work/lv2.wav" "$work/vst.wav" 2>&1)
  status=$?
  echo "lv2apply vs grittbox-render at $settings: $out"
  check "lv2apply equals grittbox-render at clip $clip rate $rate fuzz 0 static 0 mix $mix" \
    "$out" "$status"
  rm -f "$work/lv2.wav" "$work/vst.wav"
done

echo "[  PASSED  ] $passed tests."
[ "$failed" -eq 0 ] || echo "[  FAILED  ] $failed tests."
[ "$failed" -eq 0 ]
