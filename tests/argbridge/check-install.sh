#!/bin/sh
# Installs the build into a fresh prefix and builds a small C host against it
# twice: with pkg-config and with the CMake packages.
# usage: check-install.sh BUILD_DIR SOURCE_DIR C_COMPILER "C_FLAGS" [EMULATOR...]
# A cross build names the emulator that runs the target's programs.
set -eu
build=$1 source=$2 cc=$3 cflags=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
test_file() { [ -f "$1" ] || { echo "not installed: $1"; exit 1; }; }
pcdir=$(dirname "$(find "$prefix" -name argbridge.pc)")
test_file "$pcdir/halvo.pc"
test_file "$prefix/include/argbridge.h"
test_file "$prefix/include/halvo.h"
libdir=$(dirname "$pcdir")
export PKG_CONFIG_PATH="$pcdir"
# shellcheck disable=SC2046,SC2086
"$cc" $cflags -Wall -Wextra -Werror -o "$work/consumer" "$source/consumer.c" \
  $(pkg-config --cflags --libs argbridge halvo)
out=$(LD_LIBRARY_PATH="$libdir" "$@" "$work/consumer")
[ "$out" = "-7" ] || { echo "pkg-config consumer printed: $out"; exit 1; }

cmake -S "$source" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
out=$("$@" "$work/cmake-build/consumer")
[ "$out" = "-7" ] || { echo "CMake consumer printed: $out"; exit 1; }
echo ok
