#!/bin/sh
# The install a packager asks for: the programs on the PATH under prefixed
# names, linked dynamically, with the stand-in layers and the example. The
# kit is configured and built for it in WORK_DIR (the options shape the
# install rules), installed into a fresh prefix, and hosts of argbridge and
# of mirvo are built against that prefix. A second build of the same
# options in a folder of another name installs the same bytes.
# usage: check-install-options.sh SOURCE_DIR WORK_DIR TESTS_DIR CC CXX "C_FLAGS" "CXX_FLAGS"
set -eu
source_dir=$1 build=$2 here=$3 cc=$4 cxx=$5 cflags=$6 cxxflags=$7
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
# shellcheck source=tests/install/package_checks.sh
. "$here/package_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
# A twin build in a folder of another name and length: what it installs
# must be the same, byte for byte.
twin=${build}_twin_in_a_longer_folder
# packager_build FOLDER LOG: configures and builds the kit in FOLDER.
packager_build() {
  rm -f "$1/CMakeCache.txt"
  cmake -G Ninja -S "$source_dir" -B "$1" -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF \
    -DKIT_BENCH=OFF -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DKIT_INSTALL_PROGRAMS_ON_PATH=ON \
    -DKIT_PROGRAM_PREFIX=halvo- -DKIT_INSTALL_STAND_INS=ON -DKIT_STATIC_PROGRAMS=OFF \
    >"$2" 2>&1 && cmake --build "$1" -j 4 >>"$2" 2>&1
}
built_twice packager_build "$build" "$twin" "$work"
# installed_files ROOT: every file and link under ROOT, sorted.
installed_files() { find "$1" \( -type f -o -type l \) | sort; }
# The manifest, which packagers and uninstalls read, names what is there,
# renamed programs included; with DESTDIR it names the paths without it.
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
[ "$(sed "s|^|$stage|" "$build/install_manifest.txt" | sort)" = "$(installed_files "$stage")" ] ||
  fail "the install manifest under DESTDIR is not what was installed"
no_build_paths "$stage" "$source_dir" "$build" "$twin"
DESTDIR=$work/twin-stage cmake --install "$twin" --prefix /usr >/dev/null
differ=$(diff -r "$stage" "$work/twin-stage") ||
  fail "what is installed depends on the build folder: $differ"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(sort "$build/install_manifest.txt")" = "$(installed_files "$prefix")" ] ||
  fail "the install manifest is not what was installed: $(sort "$build/install_manifest.txt")"

for p in test srcsplit platdefs debug optdemo; do
  need_file "$prefix/bin/halvo-$p" "$prefix/share/man/man1/halvo-$p.1"
  [ "$(link_kind "$prefix/bin/halvo-$p")" = dynamic ] || fail "halvo-$p is not linked dynamically"
done
absent "$prefix" test test.1 libexec
head -n 1 "$prefix/share/man/man1/halvo-test.1" | grep -q '^\.TH HALVO-TEST 1 ' ||
  fail "halvo-test.1 is not titled for its name: $(head -n 1 "$prefix/share/man/man1/halvo-test.1")"
grep -q '^halvo\\-test \\- ' "$prefix/share/man/man1/halvo-test.1" ||
  fail "the NAME line of halvo-test.1 does not name halvo-test"
# A renamed page shows the command by its installed name: in the synopsis,
# the text and the examples, never by the name of the system's command.
for p in test srcsplit platdefs debug optdemo; do
  page=$prefix/share/man/man1/halvo-$p.1
  old=$(grep -En "^(\.B )?$p( |\$)|\| $p\$" "$page") && fail "halvo-$p.1 shows $p: $old"
  groff -man -Tascii -P-cbou "$page" | grep -A 1 '^SYNOPSIS' | grep -q "^ *halvo-$p\b" ||
    fail "the synopsis of halvo-$p.1 does not show halvo-$p"
done
need_file "$prefix/include/halvo.h" "$prefix/include/mirvo.h" "$prefix/share/man/man3/hl_eval_str.3" \
  "$prefix/share/man/man3/mirvo_easy_init.3" "$prefix/share/doc/optdemo/LICENSE"
"$prefix/bin/halvo-test" 1 -eq 1 || fail "the installed halvo-test does not run"
# The pages refer to the programs by their installed names, the libraries'
# pages too (in words: PAGE:PROGRAM).
man_references_resolve "$prefix"
for p in mirvo_easy_init:debug hl_eval_str:optdemo export_options_to_halvo:optdemo; do
  page_text "$prefix/share/man/man3/${p%:*}.3" | grep -q "halvo-${p#*:}\b" ||
    fail "${p%:*}(3) does not name the program halvo-${p#*:}"
done
symbols_versioned "$(find "$prefix" -name 'libargbridge.so.*.*')" ARGBRIDGE_0
# The example finds the installed libraries from its own place.
optdemo_runs "$prefix/bin/halvo-optdemo"

consumer_builds "$here/argbridge_consumer" "$cc" "$cflags" "$work/argbridge" -7 \
  argbridge halvo -- "$prefix" --
consumer_builds "$here/mirvo_consumer" "$cc" "$cflags" "$work/mirvo" "0 1" \
  mirvo -- "$prefix" --
echo ok
