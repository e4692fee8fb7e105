#!/bin/sh
# The release archive as a Windows user gets it: CPack's ZIP of this build,
# unpacked into a folder whose path has a space; a program runs from its
# bin/, and a host built against it with the kit's toolchain, its DLL copied
# beside it, runs too (with the emulator, within a deadline).
# usage: check-release-zip.sh BUILD_DIR TESTS_DIR TOOLCHAIN NAME EMULATOR...
set -eu
build=$1 here=$2 toolchain=$3 name=$4
shift 4
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
need_file "$work/out/$name.zip"
unpacked="$work/Program Files/halvo kit"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$work/out/$name.zip") || fail "$name.zip does not unpack"
top=$unpacked/$name
need_file "$top/LICENSE" "$top/README.md" "$top/bin/test.exe" "$top/bin/libargbridge-0.dll" \
  "$top/include/argbridge.h" "$top/lib/libargbridge.dll.a" "$top/lib/libargbridge.a"
absent "$top" man '*halvo*.dll' 'optdemo*'

timeout 300 "$@" "$top/bin/test.exe" -d "$top/bin" || fail "test.exe does not run from $top/bin"
log=$work/host.log
if ! cmake -G Ninja -S "$here/own_interpreter" -B "$work/host" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=$top" "-DCMAKE_FIND_ROOT_PATH=$top" >"$log" 2>&1 ||
  ! cmake --build "$work/host" >>"$log" 2>&1; then
  fail "the host did not build: $(cat "$log")"
fi
need_file "$work/host/libargbridge-0.dll"
out=$(timeout 300 "$@" "$work/host/host.exe" | tr -d '\r')
[ "$out" = "$own_interpreter_output" ] || fail "the host built against $name.zip printed: $out"
echo ok
