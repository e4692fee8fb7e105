#!/bin/sh
# The kit built as Debian's cmake helper builds it: Makefiles, prefix /usr,
# the multiarch libdir, CMAKE_BUILD_TYPE=None with dpkg-buildflags' flags
# (CPPFLAGS added to the compile flags, as the helper does), programs linked
# dynamically, no benchmarks, a URL for debug, a fixed SOURCE_DATE_EPOCH.
# What is built and run of the suite is the test programs that run each
# deliverable whole and the install test of this build's layout: they see
# the flags that the rest of the suite, run in every other build, does not.
# It is then installed with DESTDIR, as the helper installs it, and the
# staged tree is checked: files where a package expects them, pkg-config's
# answer for /usr, the pages' references, dates and URL, the library's
# symbol versions, no path of the build machine, no run path, the link's
# hardening.
# usage: check-debian-build.sh SOURCE_DIR WORK_DIR INSTALL_TESTS_DIR CC CXX
set -eu
source_dir=$1 build=$2 install_tests=$3 cc=$4 cxx=$5
here=$(dirname "$0")
# shellcheck source=tests/install/install_checks.sh
. "$install_tests/install_checks.sh"
# shellcheck source=tests/install/package_checks.sh
. "$install_tests/package_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
epoch=1700000000 date=2023-11-14
# A package fixes the URL debug fetches; its page names it.
url=https://mirror-1.example.org:8443/kit-check
jobs=4

# A folder configured before keeps its objects: only the cache goes.
rm -f "$build/CMakeCache.txt"
flags() { (cd "$source_dir" && dpkg-buildflags --get "$1"); }
cppflags=$(flags CPPFLAGS)
if ! CFLAGS="$(flags CFLAGS) $cppflags" CXXFLAGS="$(flags CXXFLAGS) $cppflags" \
  LDFLAGS=$(flags LDFLAGS) SOURCE_DATE_EPOCH=$epoch \
  cmake -G "Unix Makefiles" -S "$source_dir" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_SYSCONFDIR=/etc -DCMAKE_INSTALL_LOCALSTATEDIR=/var \
  -DCMAKE_INSTALL_RUNSTATEDIR=/run -DCMAKE_INSTALL_LIBDIR="lib/$multiarch" \
  -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DFETCHCONTENT_FULLY_DISCONNECTED=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DKIT_STATIC_PROGRAMS=OFF -DKIT_BENCH=OFF -DKIT_TESTS=ON -DDEBUG_URL="$url" \
  >"$work/configure.log" 2>&1; then
  fail "the Debian-style configure failed: $(cat "$work/configure.log")"
fi
# The programs and libraries that are installed, those the install test
# needs (the stand-ins, the example), and the test programs that run each
# deliverable whole (about half the suite's compile time; the unit tests of
# their pieces and the stand-ins' tests are left to the other builds).
suites="test_program_tests srcsplit_tests platdefs_tests argbridge_halvo_tests debug_program_tests"
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target test_program srcsplit platdefs debug_program argbridge \
  halvo mirvo optdemo $suites >"$work/build.log" 2>&1 ||
  fail "the Debian-style build failed: $(tail -n 40 "$work/build.log")"

# The suite, from the top of the build folder.
labels=$(printf '%s\n' "$suites" | tr ' ' '|')
ctest --test-dir "$build" -j "$jobs" -L "^($labels)\$" --output-on-failure >"$work/ctest.log" 2>&1 ||
  fail "the suite failed in the Debian-style build: $(grep -v ' Passed ' "$work/ctest.log" | tail -n 60)"
ctest --test-dir "$build" -R '^(install_default_layout|argbridge_exports_only_its_entry)$' \
  --output-on-failure >"$work/ctest-install.log" 2>&1 ||
  fail "the install tests failed in the Debian-style build: $(cat "$work/ctest-install.log")"
# What the helper's test step calls: make test, which runs ctest.
sh "$here/check-test-target.sh" "$build" "Unix Makefiles" make "$(command -v ctest)" >/dev/null ||
  fail "make test does not run ctest in the Debian-style build"

make -C "$build" install DESTDIR="$stage" >"$work/install.log" 2>&1 ||
  fail "make install failed: $(cat "$work/install.log")"
need_file "$stage$libdir/libargbridge.so.0" "$stage/usr/include/argbridge.h" \
  "$stage$libdir/pkgconfig/argbridge.pc" "$stage$libdir/cmake/argbridge/argbridgeConfig.cmake" \
  "$stage/usr/share/man/man3/export_options_to_halvo.3"
for p in test srcsplit platdefs debug; do
  need_file "$stage/usr/libexec/halvo-kit/$p" "$stage/usr/share/halvo-kit/man/man1/$p.1"
done
absent "$stage" 'libhalvo*' 'libmirvo*' '*optdemo*' 'hl_*'

# pkg-config knows /usr's folders and leaves them out.
# (pkg-config ends its flags with a blank.)
pc() { PKG_CONFIG_PATH="$stage$libdir/pkgconfig" pkg-config "$@" argbridge | sed 's/ *$//'; }
[ "$(pc --cflags --libs)" = "-largbridge" ] ||
  fail "pkg-config --cflags --libs argbridge for /usr gives: $(pc --cflags --libs)"
[ "$(pc --variable=libdir)" = "$libdir" ] || fail "argbridge.pc's libdir: $(pc --variable=libdir)"
[ "$(pc --variable=includedir)" = /usr/include ] ||
  fail "argbridge.pc's includedir: $(pc --variable=includedir)"

# shellcheck disable=SC2046
man_pages_carry "$(pc --modversion)" $(find "$stage" -path '*/man/man*/*')
man_references_resolve "$stage"
man_pages_dated "$stage" "$date"
man_pages_see_also "$stage"
page=$stage/usr/share/halvo-kit/man/man1/debug.1
page_text "$page" | grep -qF "this program was built with $url." ||
  fail "$page does not name the URL debug was built with, $url"
symbols_versioned "$stage$libdir/libargbridge.so.0" ARGBRIDGE_0
no_build_paths "$stage" "$source_dir" "$build"
no_run_paths "$stage"
# The distribution's link flags (-z relro) reached every program and the library.
for f in "$stage$libdir/libargbridge.so.0" "$stage"/usr/libexec/halvo-kit/*; do
  readelf -lW "$f" | grep -q GNU_RELRO || fail "$f is linked without RELRO"
done
echo ok
