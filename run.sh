#!/usr/bin/env bash
# Builds the native plug-in and its command-line hosts (nothing else), then
# renders through the plug-in it made.
#   ./run.sh                     the demo: out/grittbox-demo.wav, its dry input, a picture
#                                of both and one of the editor at the demo's settings
#   ./run.sh [options] IN OUT    grittbox-render (see ./run.sh --help)
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

# What the demo and the renderer need, and no test or benchmark program.
run_targets=(Grittbox grittbox-render grittbox-demo grittbox-editor-picture)

usage() {
  cat <<EOF
usage: ./run.sh                   render the demo into out/
       ./run.sh [options] IN OUT  render your own file through grittbox-render
       ./run.sh --help            this text

The first run installs the packages it needs (compilers, CMake, libsndfile,
libpng, FreeType, fontconfig; see scripts/setup.sh run) and builds the Linux
plug-in and the renderer into build/, printing a line per build step. Later
runs rebuild only what changed.

The demo writes out/grittbox-demo.wav, its dry input out/grittbox-demo-dry.wav,
a picture of both, out/grittbox-demo.png, and one of the editor at the demo's
settings, out/grittbox-editor.png.
EOF
  local render
  render="$(renderer_program)"
  if [ -x "$render" ]; then
    echo
    echo "Options for your own file, as grittbox-render takes them:"
    echo
    "$render" --help
  else
    echo
    echo "The renderer's options (--clip, --rate, --fuzz, --static, --mix, --seed,"
    echo "--preset, --bits, ...) are listed here once it is built: run ./run.sh once."
  fi
}

# The tree run.sh builds in: the full native tree when ./build.sh has made
# one, else a tree of its own without the tests and benchmarks, so the first
# run needs neither GoogleTest nor Google Benchmark.
run_tree() {
  if [ -f "$ROOT/build/linux-x86_64/CMakeCache.txt" ]; then
    echo linux-x86_64
  else
    echo linux-x86_64-run
  fi
}

renderer_program() {
  echo "$ROOT/build/$(run_tree)/bin/grittbox-render"
}

# Builds the run targets, one line per build step ("[12/97] compiling
# core/parameter.cpp"); the whole log is shown only when the build fails.
build_run_targets() {
  local tree="$1"
  local log="$ROOT/build/$tree.build.log"
  local status
  set +e
  NINJA_STATUS="[%f/%t] " cmake --build "$ROOT/build/$tree" --target "${run_targets[@]}" \
    -- -j"$(nproc)" 2>&1 | tee "$log" |
    sed -u -n -e 's|^\(\[[0-9]*/[0-9]*\]\) Building C\(XX\)\? object \(.*\)/CMakeFiles/[^/]*\.dir/\(.*\)\.o$|\1 compiling \3/\4|' \
      -e 's|^\(\[[0-9]*/[0-9]*\]\) Linking C\(XX\)\? [a-z ]* \(.*\)$|\1 linking \3|' \
      -e 's|^ninja: no work to do\.$|nothing to rebuild|' \
      -e '/^\[[0-9]*\/[0-9]*\] \|^nothing to rebuild$/s/^/  /p' >&2
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    return 1
  fi
}

if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  usage
  exit 0
fi

echo "run: checking the packages it needs" >&2
"$ROOT/scripts/setup.sh" run >&2
tree="$(run_tree)"
mkdir -p "$ROOT/build"
if [ "$tree" = linux-x86_64-run ] && [ ! -f "$ROOT/build/$tree/CMakeCache.txt" ]; then
  echo "run: configuring build/$tree" >&2
  configure_tree "$tree" -DCMAKE_BUILD_TYPE=Release -DGRITTBOX_TESTS=OFF -DGRITTBOX_BENCH=OFF
fi
echo "run: building the plug-in and the renderer in build/$tree" >&2
build_run_targets "$tree"
programs="$ROOT/build/$tree/bin"
if [ $# -eq 0 ]; then
  echo "run: rendering the demo" >&2
  "$programs/grittbox-demo" --out "$ROOT/out"
  exec "$programs/grittbox-editor-picture" --demo --out "$ROOT/out/grittbox-editor.png"
fi
exec "$programs/grittbox-render" "$@"
