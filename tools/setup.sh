#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Safe to run again.
#
# Each package is checked by what the build actually uses from it (a command, a pkg-config module, a header,
# a library the linker must find, a file), not by whether dpkg lists it: a machine can have a package's
# runtime half without the part the build links against. Whatever is missing is installed; whatever is still
# missing afterwards is named, and the script fails before CMake runs.
set -euo pipefail

# package | kind | what the build needs from it
#   bin: a command on PATH    pc: a pkg-config module    hdr: a C++ header    lib: libNAME.so for the linker
#   file: a path (a glob is allowed)
NEEDS=(
  "cmake|bin|cmake"
  "ninja-build|bin|ninja"
  "g++|bin|g++"
  "pkg-config|bin|pkg-config"
  "make|bin|make"
  "python3|bin|python3"
  "util-linux|bin|taskset"
  "openssl|bin|openssl"
  "ca-certificates|file|/etc/ssl/certs/ca-certificates.crt"
  "libbullet-dev|pc|bullet"
  "libsdl2-dev|pc|sdl2"
  "libsdl2-ttf-dev|pc|SDL2_ttf"
  "libsdl2-mixer-dev|pc|SDL2_mixer"
  "nlohmann-json3-dev|hdr|nlohmann/json.hpp"
  "libcurl4-openssl-dev|pc|libcurl"
  "libcpp-httplib-dev|pc|cpp-httplib"
  "libpcre2-dev|pc|libpcre2-8"
  "libtweeny-dev|hdr|tweeny/tweeny.h"
  "libglm-dev|hdr|glm/glm.hpp"
  "libimgui-dev|pc|imgui"
  "libstb-dev|pc|stb"
  "libcli11-dev|hdr|CLI/CLI.hpp"
  "libspdlog-dev|pc|spdlog"
  "libsqlite3-dev|pc|sqlite3"
  "libpq-dev|pc|libpq"
  "postgresql|file|/usr/lib/postgresql/*/bin/initdb"
  "libssl-dev|pc|openssl"
  "libgtest-dev|pc|gtest"
  "libgmock-dev|pc|gmock"
  "libbenchmark-dev|pc|benchmark"
  "libgl-dev|lib|GL"
  "libegl-dev|lib|EGL"
  "libopengl-dev|lib|OpenGL"
  "libgles-dev|pc|glesv2"
  "libgl1-mesa-dri|file|/usr/lib/*/dri/swrast_dri.so"
  "xvfb|bin|Xvfb"
  "xauth|bin|xauth"
  "fonts-dejavu-core|file|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "fonts-wqy-microhei|file|/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
  "imagemagick|bin|convert"
  "imagemagick|bin|compare"
  "clang|bin|clang++-14"
  "libclang-rt-14-dev|file|/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a"
  "llvm-14|bin|llvm-symbolizer-14"
)

present() {
  local kind=$1 what=$2
  case "$kind" in
    bin) command -v "$what" >/dev/null 2>&1 ;;
    pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$what" ;;
    hdr) command -v g++ >/dev/null 2>&1 && printf '#include <%s>\n' "$what" | g++ -std=c++20 -x c++ -E - >/dev/null 2>&1 ;;
    lib) command -v g++ >/dev/null 2>&1 && [[ "$(g++ -print-file-name="lib$what.so")" == /* ]] ;;
    file) compgen -G "$what" >/dev/null ;;
    *) echo "setup: unknown check '$kind' for $what" >&2; return 1 ;;
  esac
}

# Fills `missing` with the packages whose needs are not met and `unmet` with a line for each need.
check() {
  missing=()
  unmet=()
  local entry package kind what
  for entry in "${NEEDS[@]}"; do
    IFS='|' read -r package kind what <<<"$entry"
    if ! present "$kind" "$what"; then
      [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
      unmet+=("  $package ($kind $what)")
    fi
  done
}

check
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: the build needs these packages, not (fully) installed here:"
printf '%s\n' "${unmet[@]}"

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "setup: installing packages needs root, and this user is not root and there is no sudo" >&2
    echo "setup: (a minimal Debian has none). Run the same command as root, for example: su -c 'make test'" >&2
    echo "setup: or as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

check
if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: still missing after installing (a package was renamed, or its files live elsewhere):" >&2
  printf '%s\n' "${unmet[@]}" >&2
  exit 1
fi
echo "setup: every package the build needs is installed"
