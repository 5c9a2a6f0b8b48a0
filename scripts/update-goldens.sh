#!/usr/bin/env bash
# Draws the editor's golden pictures anew after a deliberate change to its
# images or drawing (tests/golden/). Look at them before committing: the tests
# compare every later draw pass with them.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build_target linux-x86_64 >/dev/null
picture="$ROOT/build/linux-x86_64/bin/grittbox-editor-picture"
golden="$ROOT/tests/golden"
all() { for p in clip rate fuzz static mix; do printf -- '--%s %s ' "$p" "$1"; done; }
"$picture" --out "$golden/editor-default.png"
# shellcheck disable=SC2046
"$picture" $(all 0) --out "$golden/editor-all-0.png"
# shellcheck disable=SC2046
"$picture" $(all 100) --out "$golden/editor-all-100.png"
