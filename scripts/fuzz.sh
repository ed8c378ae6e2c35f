#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it on a copy of the seed corpus for about a
# minute (FUZZ_SECONDS). Fails when it finds a crash, a sanitizer report or a broken invariant.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="$QUILLUM_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$QUILLUM_ROOT" -B "$build" "${QUILLUM_CMAKE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLUM_FUZZ=ON -DQUILLUM_TESTS=OFF >/dev/null
cmake --build "$build" --target markdown_fuzz

work=$(mktemp -d "${TMPDIR:-/tmp}/quillum-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"
cp "$QUILLUM_ROOT"/fuzz/corpus/* "$work/corpus/"
echo "== fuzz: markdown_fuzz for ${FUZZ_SECONDS:-60} s"
if ! "$build/fuzz/markdown_fuzz" "$work/corpus" -max_total_time="${FUZZ_SECONDS:-60}" \
        -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" 2>"$work/log"; then
    tail -n 60 "$work/log" >&2
    for crash in "$work"/artifacts/*; do
        [ -e "$crash" ] || continue
        echo "== fuzz: crashing input $(basename "$crash") (base64):" >&2
        base64 "$crash" >&2
    done
    echo "== fuzz FAILED" >&2
    exit 1
fi
grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/log" || true
echo "== fuzz: no crash"
