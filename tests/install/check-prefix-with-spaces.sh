#!/bin/sh
# An install prefix with blanks, a "#" and a quote in it, configured as
# such: the .pc file names it so that pkg-config keeps each path whole
# (each such character escaped with a backslash), and a host built with its
# flags, as a shell or make reads them, finds the header and the library.
# usage: check-prefix-with-spaces.sh SOURCE_DIR WORK_DIR TESTS_DIR CC CXX "C_FLAGS" "CXX_FLAGS"
set -eu
source_dir=$1 build=$2 here=$3 cc=$4 cxx=$5 cflags=$6 cxxflags=$7
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/inst dir/pre fix #2's"
rm -f "$build/CMakeCache.txt"
if ! cmake -G Ninja -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF \
  -DKIT_BENCH=OFF -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_CXX_FLAGS="$cxxflags" "-DCMAKE_INSTALL_PREFIX=$prefix" >"$work/build.log" 2>&1 ||
  ! cmake --build "$build" --target argbridge >>"$work/build.log" 2>&1; then
  fail "the kit did not build: $(cat "$work/build.log")"
fi
cmake --install "$build" --component argbridge >/dev/null
pc=$(find "$prefix" -name argbridge.pc)
need_file "$pc"
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs argbridge) ||
  fail "pkg-config does not read $pc"
cp "$here"/own_interpreter/*.c "$work"
(cd "$work" && eval "\"\$cc\" $cflags -Wall -Wextra -Werror -o host host.c interpreter.c $flags") \
  >"$work/cc.log" 2>&1 || fail "the host did not build with $flags: $(cat "$work/cc.log")"
out=$(LD_LIBRARY_PATH=$(dirname "$(dirname "$pc")") "$work/host") || fail "the host failed: $out"
[ "$out" = "$own_interpreter_output" ] || fail "the host printed: $out"
echo ok
