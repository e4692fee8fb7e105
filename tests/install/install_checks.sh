# shellcheck shell=sh
# Checks shared by the install tests (sourced by them).

fail() {
  echo "$*"
  exit 1
}

need_file() {
  for f; do
    [ -f "$f" ] || fail "not installed: $f"
  done
}

# absent PREFIX NAME...: no file or folder of these names anywhere under PREFIX.
absent() {
  prefix=$1
  shift
  for name; do
    found=$(find "$prefix" -name "$name" | head -n 1)
    [ -z "$found" ] || fail "installed, but not asked for: $found"
  done
}

# link_kind PROGRAM: dynamic, static-pie or static, from its ELF headers.
link_kind() {
  headers=$(readelf -lh "$1") || fail "readelf failed on $1"
  if printf '%s\n' "$headers" | grep -q 'program interpreter'; then
    echo dynamic
  elif printf '%s\n' "$headers" | grep -q 'Type: *DYN'; then
    echo static-pie
  else
    echo static
  fi
}

# man_pages_carry VERSION PAGE...: each page's .TH line names VERSION and
# the page renders without a warning; a page that only sources another names
# one that is installed beside it.
man_pages_carry() {
  version=$1
  shift
  for page; do
    first=$(head -n 1 "$page")
    case $first in
      .TH*" $version\""*)
        warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page: $warnings"
        [ -z "$warnings" ] || fail "$page: $warnings"
        ;;
      ".so "*) need_file "$(dirname "$(dirname "$page")")/${first#.so }" ;;
      *) fail "$page does not carry the version $version: $first" ;;
    esac
  done
}

# consumer_builds SOURCE CC CFLAGS WORK EXPECTED PKGS... -- PREFIX... -- EMULATOR...
# Builds the C host SOURCE/consumer.c against the installed PREFIXes twice,
# with pkg-config (PKGS) and with SOURCE's CMake project, runs each (with the
# emulator of a cross build) and checks that it prints EXPECTED.
consumer_builds() {
  source=$1 cc=$2 cflags=$3 work=$4 expected=$5
  shift 5
  pkgs=""
  while [ "$1" != -- ]; do
    pkgs="$pkgs $1"
    shift
  done
  shift
  pc_path="" prefix_path="" lib_path=""
  while [ "$1" != -- ]; do
    pcdir=$(dirname "$(find "$1" -name '*.pc' | head -n 1)")
    pc_path="$pc_path${pc_path:+:}$pcdir"
    lib_path="$lib_path${lib_path:+:}$(dirname "$pcdir")"
    prefix_path="$prefix_path${prefix_path:+;}$1"
    shift
  done
  shift
  mkdir -p "$work"
  # shellcheck disable=SC2046,SC2086
  PKG_CONFIG_PATH="$pc_path" "$cc" $cflags -Wall -Wextra -Werror -o "$work/consumer" \
    "$source/consumer.c" $(PKG_CONFIG_PATH="$pc_path" pkg-config --cflags --libs $pkgs) ||
    fail "the pkg-config consumer of$pkgs did not build"
  out=$(LD_LIBRARY_PATH="$lib_path" "$@" "$work/consumer")
  [ "$out" = "$expected" ] || fail "pkg-config consumer of$pkgs printed: $out"

  if ! cmake -S "$source" -B "$work/cmake-build" "-DCMAKE_PREFIX_PATH=$prefix_path" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" >"$work/cmake.log" 2>&1 ||
    ! cmake --build "$work/cmake-build" >>"$work/cmake.log" 2>&1; then
    fail "the CMake consumer of$pkgs did not build: $(cat "$work/cmake.log")"
  fi
  out=$("$@" "$work/cmake-build/consumer")
  [ "$out" = "$expected" ] || fail "CMake consumer of$pkgs printed: $out"
}
