# Sourced by run.sh and test.sh: runs the setup and exports what CMake needs to find the
# dependencies it built (nothing when the system has them).
QUILLUM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUILLUM_PREFIX=$("$QUILLUM_ROOT/scripts/setup.sh" | sed -n 's/^prefix: //p' | tail -n1)
QUILLUM_CMAKE_ARGS=(-G Ninja)
if [ -n "$QUILLUM_PREFIX" ]; then
    # The package folders are named too: a build folder configured before keeps the ones it
    # found first, which may be an older (unpatched) prefix.
    QUILLUM_CMAKE_ARGS+=("-DCMAKE_PREFIX_PATH=$QUILLUM_PREFIX"
        "-DSDL3_DIR=$QUILLUM_PREFIX/lib/cmake/SDL3" "-DSDL3_ttf_DIR=$QUILLUM_PREFIX/lib/cmake/SDL3_ttf"
        "-Dmd4c_DIR=$QUILLUM_PREFIX/lib/cmake/md4c")
    export PKG_CONFIG_PATH="$QUILLUM_PREFIX/lib/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
fi
