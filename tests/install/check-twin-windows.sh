#!/bin/sh
# Two builds of the same sources in two folders, of other names and
# lengths, with the same toolchain: every file they install, the programs
# and DLLs included, is the same byte for byte (no link time, the same
# checksum, no folder of the build in them).
# usage: check-twin-windows.sh SOURCE_DIR WORK_DIR TESTS_DIR TOOLCHAIN
set -eu
source_dir=$1 build=$2 here=$3 toolchain=$4
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
work=$(mktemp -d)
twin=${build}_twin_in_a_longer_folder
# Wine may be started by a configure step; its servers are stopped too.
stop_wine() {
  for _b in "$build" "$twin"; do
    [ ! -d "$_b/wineprefix" ] || WINEPREFIX=$_b/wineprefix TMPDIR=$_b/wineprefix-tmp wineserver -k 2>/dev/null || true
  done
}
trap 'stop_wine; rm -rf "$work"' EXIT
# kit_build FOLDER LOG: configures and builds the kit's deliverables in FOLDER.
kit_build() {
  rm -f "$1/CMakeCache.txt"
  cmake -G Ninja -S "$source_dir" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=OFF >"$2" 2>&1 &&
    cmake --build "$1" -j 3 >>"$2" 2>&1
}
built_twice kit_build "$build" "$twin" "$work"
for b in "$build" "$twin"; do
  for component in programs argbridge man stand-ins; do
    DESTDIR=$work/${b##*/} cmake --install "$b" --prefix /kit --component "$component" >/dev/null
  done
done
stage=$work/${build##*/}
need_file "$stage/kit/bin/test.exe" "$stage/kit/bin/libargbridge-0.dll" "$stage/kit/bin/optdemo.exe"
no_build_paths "$stage" "$build" "$twin"
differ=$(diff -r "$stage" "$work/${twin##*/}") || fail "what is installed depends on the build folder: $differ"
echo ok
