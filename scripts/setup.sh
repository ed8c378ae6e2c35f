#!/usr/bin/env bash
# Installs what building and testing quillum needs on Debian 12: the distribution's packages,
# then SDL3, SDL3_ttf and md4c (not packaged there) built from Debian 13's source packages into a
# cache prefix outside the clone. Idempotent: a second run installs and builds nothing.
#
# SDL3 is built with the project's own patches (scripts/patches/sdl3-*.patch, each explaining
# itself), also where the system has an SDL3: the released 3.2 series can crash in its X11
# clipboard code, and keeps a stale X11 window title for some names. It is built with D-Bus,
# which its desktop file chooser (the portal) needs.
# QUILLUM_SYSTEM_SDL=1 uses the system's SDL3, SDL3_ttf and md4c instead, when it has all three.
#
# Prints the dependency prefix as its last line ("prefix: PATH").
set -euo pipefail

SDL3_VERSION=3.2.10
SDL3_TTF_VERSION=3.2.2
MD4C_VERSION=0.5.2

PATCH_DIR=$(cd "$(dirname "$0")" && pwd)/patches

# The configure options of each build. With the patches they name the cache prefix (see
# build_digest), so a prefix built otherwise is not reused.
SDL3_OPTIONS=(-DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_DBUS=ON)
SDL3_TTF_OPTIONS=(-DSDLTTF_VENDORED=OFF -DSDLTTF_SAMPLES=OFF -DSDLTTF_PLUTOSVG=OFF)
MD4C_OPTIONS=()

step() { printf '== setup: %s\n' "$*" >&2; }
fail() { printf '== setup FAILED: %s\n' "$*" >&2; exit 1; }

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates patch clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxkbcommon-dev libxtst-dev libdbus-1-dev libfreetype-dev libharfbuzz-dev
  # Unicode's character classes (grapheme clusters) for the editor.
  libutf8proc-dev
  # The end-to-end tests, with other programs on the clipboard (xclip, xsel) and both file
  # choosers: zenity, and the desktop's portal on a session bus of the test's own
  # (dbus-run-session, dbus-send).
  xvfb xauth xdotool imagemagick xclip xsel x11-utils zenity
  dbus-daemon dbus-bin xdg-desktop-portal xdg-desktop-portal-gtk
  fonts-jetbrains-mono
)

install_packages() {
  local missing=()
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  step "installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q || fail "apt-get update"
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" || fail "apt-get install ${missing[*]}"
}

# True when a CMake configure finds the three libraries on this system already.
system_has_deps() {
  local probe
  probe=$(mktemp -d)
  cat > "$probe/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(probe C)
find_package(SDL3 3.2 REQUIRED CONFIG)
find_package(SDL3_ttf 3 REQUIRED CONFIG)
find_package(md4c 0.5 CONFIG QUIET)
if(NOT md4c_FOUND)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MD4C REQUIRED md4c>=0.5)
endif()
CM
  local ok=1
  cmake -S "$probe" -B "$probe/build" -G Ninja >/dev/null 2>&1 && ok=0
  rm -rf "$probe"
  return $ok
}

fetch_sources() {
  # A private apt configuration: Debian 13's source index only, its own state and cache,
  # so the system's sources stay untouched.
  local work=$1
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" "$work/src"
  cat > "$work/apt/sources.list" <<SRC
deb-src http://deb.debian.org/debian trixie main
SRC
  local trusted=""
  [ -e /usr/share/keyrings/debian-archive-keyring.gpg ] && trusted=/usr/share/keyrings/debian-archive-keyring.gpg
  local opts=(
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache"
    -o Dir::State::status=/var/lib/dpkg/status
    -o APT::Get::List-Cleanup=0
  )
  [ -n "$trusted" ] && opts+=(-o Dir::Etc::Trusted="$trusted")
  step "reading Debian 13 source index"
  apt-get "${opts[@]}" update -q >&2 || fail "apt-get update of the trixie source index"
  for pkg in "libsdl3=$SDL3_VERSION" "libsdl3-ttf=$SDL3_TTF_VERSION" "md4c=$MD4C_VERSION"; do
    local name=${pkg%%=*} want=${pkg#*=}
    # Only the upstream tarball is needed; the mirror has been seen to 404 the Debian parts.
    step "downloading the source of $name ($want)"
    (cd "$work/src" && apt-get "${opts[@]}" source --download-only -q "$name" >&2) || true
    local orig
    orig=$(ls "$work/src/${name}_${want}"*.orig.tar.* 2>/dev/null | head -n1 || true)
    [ -n "$orig" ] || fail "download of ${name}_${want}*.orig.tar.* (no upstream tarball in the trixie source index?)"
  done
}

build_one() {
  local work=$1 name=$2 version=$3 prefix=$4; shift 4
  local orig dir
  orig=$(ls "$work/src/${name}_${version}"*.orig.tar.* | head -n1)
  dir="$work/build-$name"
  mkdir -p "$dir/src"
  tar -xf "$orig" -C "$dir/src" --strip-components=1 || fail "unpacking $orig"
  local patch
  for patch in $(patches_of "$name"); do
    step "patching $name with $(basename "$patch")"
    patch -d "$dir/src" -p1 --batch --forward < "$patch" >&2 || fail "applying $patch"
  done
  step "building $name $version"
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    "$@" >&2 || fail "configuring $name"
  cmake --build "$dir/build" >&2 || fail "building $name"
  cmake --install "$dir/build" >&2 || fail "installing $name"
}

# The patches of a source package, in the order they apply.
patches_of() {
  case $1 in
    libsdl3) ls "$PATCH_DIR"/sdl3-*.patch 2>/dev/null | sort ;;
  esac
}

# A short digest of what decides the builds besides the versions: the configure options and the
# patches. A prefix built without them (or with others) is not reused.
build_digest() {
  {
    printf '%s\n' sdl3 "${SDL3_OPTIONS[@]}" sdl3-ttf "${SDL3_TTF_OPTIONS[@]}" md4c "${MD4C_OPTIONS[@]}"
    local patch
    for patch in $(patches_of libsdl3); do
      printf '%s\n' "$(basename "$patch")"
      cat "$patch"
    done
  } | sha256sum | cut -c1-12
}

main() {
  install_packages

  if [ "${QUILLUM_SYSTEM_SDL:-0}" = 1 ]; then
    system_has_deps || fail "QUILLUM_SYSTEM_SDL=1, but the system lacks SDL3 3.2, SDL3_ttf 3 or md4c 0.5"
    step "using the system's SDL3, SDL3_ttf and md4c (SDL3 without the project's patches)"
    echo "prefix: "; return 0
  fi

  local digest
  digest=$(build_digest)
  local prefix=${QUILLUM_DEPS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quillum-deps/sdl3-$SDL3_VERSION-ttf-$SDL3_TTF_VERSION-md4c-$MD4C_VERSION-$digest}
  if [ -e "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$digest" ]; then
    echo "prefix: $prefix"; return 0
  fi

  SETUP_WORK=$(mktemp -d)
  trap 'rm -rf "$SETUP_WORK"' EXIT
  local work=$SETUP_WORK
  fetch_sources "$work"
  rm -rf "$prefix"; mkdir -p "$prefix"
  build_one "$work" libsdl3 "$SDL3_VERSION" "$prefix" "${SDL3_OPTIONS[@]}"
  # SDL leaves D-Bus out without a word when libdbus-1-dev is missing; the file chooser would
  # then never be the desktop's.
  grep -q org.freedesktop.portal.FileChooser "$prefix/lib/libSDL3.so" \
    || fail "SDL3 was built without D-Bus (is libdbus-1-dev installed?)"
  build_one "$work" libsdl3-ttf "$SDL3_TTF_VERSION" "$prefix" "${SDL3_TTF_OPTIONS[@]}"
  build_one "$work" md4c "$MD4C_VERSION" "$prefix" "${MD4C_OPTIONS[@]}"
  echo "$digest" > "$prefix/.complete"
  step "dependencies installed in $prefix"
  echo "prefix: $prefix"
}

main "$@"
