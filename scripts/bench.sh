#!/usr/bin/env bash
# Builds the benchmarks in an optimised configuration and runs them (all, or those named).
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="$QUILLUM_ROOT/build-bench"
cmake -S "$QUILLUM_ROOT" -B "$build" "${QUILLUM_CMAKE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLUM_TESTS=OFF -DQUILLUM_BENCH=ON >/dev/null
cmake --build "$build"
export SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
for exe in "$build"/bench/*_bench; do
    name=$(basename "$exe")
    if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
    echo "== $name"
    "$exe"
done
