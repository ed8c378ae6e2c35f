#!/usr/bin/env bash
# Builds the benchmarks in an optimised configuration and runs them (all, or those named).
# Markdown files among the arguments go to view_bench, which lays each of them out too:
#     scripts/bench.sh view_bench ../shared/bench-docs/node-n-api.md
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="$QUILLUM_ROOT/build-bench"
cmake -S "$QUILLUM_ROOT" -B "$build" "${QUILLUM_CMAKE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLUM_TESTS=OFF -DQUILLUM_BENCH=ON >/dev/null
cmake --build "$build"
export SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
names=() files=()
for arg in "$@"; do
    case "$arg" in
        *.md) files+=("$(realpath "$arg")") ;;
        *) names+=("$arg") ;;
    esac
done
for exe in "$build"/bench/*_bench; do
    name=$(basename "$exe")
    if [ ${#names[@]} -gt 0 ] && [[ ! " ${names[*]} " == *" $name "* ]]; then continue; fi
    echo "== $name"
    if [ "$name" = view_bench ]; then "$exe" "${files[@]}"; else "$exe"; fi
done
