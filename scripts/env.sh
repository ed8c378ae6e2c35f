# Sourced by run.sh and test.sh: runs the setup and exports what CMake needs to find the
# dependencies it built (nothing when the system has them).
QUILLUM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUILLUM_PREFIX=$("$QUILLUM_ROOT/scripts/setup.sh" | sed -n 's/^prefix: //p' | tail -n1)
QUILLUM_CMAKE_ARGS=(-G Ninja)
if [ -n "$QUILLUM_PREFIX" ]; then
    QUILLUM_CMAKE_ARGS+=("-DCMAKE_PREFIX_PATH=$QUILLUM_PREFIX")
    export PKG_CONFIG_PATH="$QUILLUM_PREFIX/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
fi
