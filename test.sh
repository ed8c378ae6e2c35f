#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through CTest, end-to-end tests included.
set -euo pipefail
source "$(dirname "$0")/scripts/env.sh"
build="$QUILLUM_ROOT/build-test"
cmake -S "$QUILLUM_ROOT" -B "$build" "${QUILLUM_CMAKE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLUM_SANITIZE=ON -DQUILLUM_TESTS=ON
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The bounded fuzz run goes first on a full run, so CTest's summary closes the output.
if [ $# -eq 0 ] && [ -x "$QUILLUM_ROOT/scripts/fuzz.sh" ]; then
    "$QUILLUM_ROOT/scripts/fuzz.sh"
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
