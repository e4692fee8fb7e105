#!/bin/sh
# The install of a Windows build as a Windows user and a MinGW packager get
# it: the files where Windows looks for them (programs and DLLs in bin/,
# import library, static archive, .def and packages in lib/), each program
# and DLL importing only the system's DLLs and the kit's own, carrying its
# version resource and, a program, its manifest; then hosts built against
# the staged prefix with the kit's own toolchain file, by find_package (its
# DLLs copied beside it and installed with it) and by pkg-config, one linked
# with the static archive, and the installed example, all run with the
# emulator.
# usage: check-install-windows.sh BUILD_DIR TESTS_DIR TOOLCHAIN OBJDUMP WINDRES CC VERSION EMULATOR...
set -eu
build=$1 here=$2 toolchain=$3 objdump=$4 windres=$5 cc=$6 version=$7
shift 7
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit=$work/kit
cmake --install "$build" --prefix "$kit" >/dev/null

# The plain install: programs, the library and the pages, nothing else.
expected="bin/debug.exe bin/libargbridge-0.dll bin/platdefs.exe bin/srcsplit.exe bin/test.exe
include/argbridge.h lib/argbridge.def lib/cmake/argbridge/argbridgeConfig.cmake
lib/cmake/argbridge/argbridgeConfigVersion.cmake lib/cmake/argbridge/argbridgeTargets-release.cmake
lib/cmake/argbridge/argbridgeTargets.cmake lib/libargbridge.a lib/libargbridge.dll.a
lib/pkgconfig/argbridge.pc share/doc/argbridge/LICENSE share/doc/halvo-kit/LICENSE
share/man/man1/debug.1 share/man/man1/platdefs.1 share/man/man1/srcsplit.1 share/man/man1/test.1
share/man/man3/export_options_to_halvo.3"
got=$(cd "$kit" && find . -type f | sed 's|^\./||' | sort)
# shellcheck disable=SC2086
[ "$got" = "$(printf '%s\n' $expected | sort)" ] ||
  fail "the install holds: $(printf '%s\n' "$got" | tr '\n' ' ')"
# A packager leaves the pages out.
cmake --install "$build" --prefix "$work/no-pages" --component programs >/dev/null
cmake --install "$build" --prefix "$work/no-pages" --component argbridge >/dev/null
absent "$work/no-pages" man '*.1' '*.3'
need_file "$work/no-pages/bin/test.exe" "$work/no-pages/bin/libargbridge-0.dll"

cmake --install "$build" --prefix "$kit" --component stand-ins >/dev/null
need_file "$kit/bin/libhalvo-0.dll" "$kit/bin/optdemo.exe" "$kit/lib/libhalvo.dll.a"
sh "$here/../support/check-pe-imports.sh" "$objdump" "$kit/bin" >/dev/null ||
  fail "$(sh "$here/../support/check-pe-imports.sh" "$objdump" "$kit/bin")"
# The time stamps are left out (twin builds give the same bytes).
for file in "$kit"/bin/*; do
  stamp=$("$objdump" -p "$file" | awk '/^Time\/Date/ { $1 = ""; print; exit }')
  case $stamp in *" 1970") ;; *) fail "$file carries the link time:$stamp" ;; esac
  resources=$("$windres" -i "$file" -O rc) || fail "$windres cannot read $file"
  printf '%s\n' "$resources" | grep -q "VALUE \"FileVersion\", \"$version\"" ||
    fail "$file has no version resource of $version: $resources"
  printf '%s\n' "$resources" | grep -q 'VALUE "LegalCopyright", ".*MIT License"' ||
    fail "$file names no license: $resources"
  case $file in
    *.exe)
      printf '%s\n' "$resources" | grep -q 'longPathAware[^>]*>true<' ||
        fail "$file declares no long path awareness: $resources"
      printf '%s\n' "$resources" | grep -q 'supportedOS' || fail "$file names no Windows version"
      ;;
  esac
done
grep -q '^LIBRARY libargbridge-0.dll' "$kit/lib/argbridge.def" ||
  fail "argbridge.def does not name its DLL: $(cat "$kit/lib/argbridge.def")"

# run_wine PROGRAM ARG...: PROGRAM's output with the emulator, within a
# deadline, without the carriage returns of the Windows C library.
emulator="$*"
run_wine() {
  # shellcheck disable=SC2086
  timeout 300 $emulator "$@" | tr -d '\r'
}

# cmake_host SOURCE FOLDER PREFIX [OPTION...]: SOURCE's CMake project built
# with the kit's toolchain against PREFIX, which a cross consumer names as a
# find root too.
cmake_host() {
  _source=$1 _build=$2 _prefix=$3
  shift 3
  if ! cmake -G Ninja -S "$_source" -B "$_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=$_prefix" "-DCMAKE_FIND_ROOT_PATH=$_prefix" \
    "$@" >"$_build.log" 2>&1 || ! cmake --build "$_build" >>"$_build.log" 2>&1; then
    fail "the host of $_source did not build: $(cat "$_build.log")"
  fi
}
cmake_host "$here/argbridge_consumer" "$work/consumer" "$kit"
out=$(run_wine "$work/consumer/consumer.exe")
[ "$out" = -7 ] || fail "the CMake consumer printed: $out"
cmake --install "$work/consumer" --prefix "$work/consumer-installed" >/dev/null
out=$(run_wine "$work/consumer-installed/bin/consumer.exe")
[ "$out" = -7 ] || fail "the installed CMake consumer printed: $out"

# By pkg-config, with the target's folder alone (no pkg-config of the
# target's own), the DLLs copied beside the program.
mkdir -p "$work/pc"
flags=$(PKG_CONFIG_LIBDIR=$kit/lib/pkgconfig pkg-config "--define-variable=prefix=$kit" \
  --cflags --libs argbridge halvo) || fail "pkg-config found no argbridge or halvo in $kit"
# shellcheck disable=SC2086
"$cc" -Wall -Wextra -Werror -o "$work/pc/consumer.exe" "$here/argbridge_consumer/consumer.c" $flags ||
  fail "the pkg-config consumer did not build with $flags"
cp "$kit/bin/libargbridge-0.dll" "$kit/bin/libhalvo-0.dll" "$work/pc"
out=$(run_wine "$work/pc/consumer.exe")
[ "$out" = -7 ] || fail "the pkg-config consumer printed: $out"

# The host with its own interpreter, against the static archive: no DLL.
cmake_host "$here/own_interpreter" "$work/static" "$kit" -DARGBRIDGE_STATIC=ON
imports=$("$objdump" -p "$work/static/host.exe" | awk '/DLL Name:/ { print tolower($3) }' |
  grep -v -e '^kernel32.dll$' -e '^msvcrt.dll$' -e '^api-ms-win-' || true)
[ -z "$imports" ] || fail "the statically linked host imports $imports"
out=$(run_wine "$work/static/host.exe")
[ "$out" = "$own_interpreter_output" ] || fail "the statically linked host printed: $out"

# The example, from the install tree, finds both DLLs beside it.
out=$(run_wine "$kit/bin/optdemo.exe" -v -v)
printf '%s\n' "$out" | grep -q '^opt-ct-verbose *2$' || fail "the installed optdemo printed: $out"
echo ok
