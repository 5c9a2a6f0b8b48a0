#!/usr/bin/env bash
# Builds the native target, then renders through the plug-in it made.
#   ./run.sh                     the demo: out/grittbox-demo.wav, its dry input, a picture
#                                of both and one of the editor at the demo's settings
#   ./run.sh [options] IN OUT    grittbox-render (see ./run.sh --help)
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

"$ROOT/scripts/setup.sh"
build_target linux-x86_64 >&2
programs="$ROOT/build/linux-x86_64/bin"
if [ $# -eq 0 ]; then
  "$programs/grittbox-demo" --out "$ROOT/out"
  exec "$programs/grittbox-editor-picture" --demo --out "$ROOT/out/grittbox-editor.png"
fi
exec "$programs/grittbox-render" "$@"
