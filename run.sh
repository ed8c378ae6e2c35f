#!/usr/bin/env bash
# Installs what is missing, builds quillum and starts it with the given arguments.
set -euo pipefail
source "$(dirname "$0")/scripts/env.sh"
cmake -S "$QUILLUM_ROOT" -B "$QUILLUM_ROOT/build" "${QUILLUM_CMAKE_ARGS[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLUM_TESTS=OFF >/dev/null
cmake --build "$QUILLUM_ROOT/build" --target quillum >/dev/null
exec "$QUILLUM_ROOT/build/quillum" "$@"
