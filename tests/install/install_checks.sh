# shellcheck shell=sh
# Checks shared by the install tests (sourced by them).

# Their variables start with _, so that they leave the callers' alone (a
# trap that removes $work, say).

fail() {
  echo "$*"
  exit 1
}

# What the host of own_interpreter/ prints: the texts its interpreter is
# given, each in brackets (for the scripts that source this file).
# shellcheck disable=SC2034
own_interpreter_output='[(define opt-enabled-output #t) (define have-opt-output #t)][(define opt-ct-output 2)
][(define opt-arg-output "out.txt")
]'

need_file() {
  for _f; do
    [ -f "$_f" ] || fail "not installed: $_f"
  done
}

# absent PREFIX NAME...: no file or folder of these names anywhere under PREFIX.
absent() {
  _prefix=$1
  shift
  for _name; do
    _found=$(find "$_prefix" -name "$_name" | head -n 1)
    [ -z "$_found" ] || fail "installed, but not asked for: $_found"
  done
}

# no_build_paths ROOT FOLDER...: no file under ROOT names one of the
# FOLDERs (the source and build folders): what is installed is the same from
# whichever folder it was built, and points at nothing of the build machine.
no_build_paths() {
  _root=$1
  shift
  for _folder; do
    _found=$(grep -rlF -e "$_folder" "$_root" | head -n 3)
    [ -z "$_found" ] || fail "installed files name the build machine's $_folder: $_found"
  done
}

# built_twice BUILD FOLDER TWIN LOGS: the function BUILD (FOLDER LOG:
# configures and builds there) for FOLDER and TWIN at the same time, their
# logs in the folder LOGS; fails with the log of a build that failed.
built_twice() {
  "$1" "$2" "$4/build.log" &
  _first=$!
  "$1" "$3" "$4/twin.log" &
  _second=$!
  wait "$_first" || fail "the kit did not build in $2: $(cat "$4/build.log")"
  wait "$_second" || fail "the twin build failed: $(cat "$4/twin.log")"
}

# link_kind PROGRAM: dynamic, static-pie or static, from its ELF headers.
link_kind() {
  _headers=$(readelf -lh "$1") || fail "readelf failed on $1"
  if printf '%s\n' "$_headers" | grep -q 'program interpreter'; then
    echo dynamic
  elif printf '%s\n' "$_headers" | grep -q 'Type: *DYN'; then
    echo static-pie
  else
    echo static
  fi
}

# man_pages_carry VERSION PAGE...: each page's .TH line names VERSION and
# the page renders without a warning; a page that only sources another names
# one that is installed beside it.
man_pages_carry() {
  _version=$1
  shift
  for _page; do
    _first=$(head -n 1 "$_page")
    case $_first in
      .TH*" $_version\""*)
        _warnings=$(groff -man -ww -z "$_page" 2>&1) || fail "groff failed on $_page: $_warnings"
        [ -z "$_warnings" ] || fail "$_page: $_warnings"
        ;;
      ".so "*) need_file "$(dirname "$(dirname "$_page")")/${_first#.so }" ;;
      *) fail "$_page does not carry the version $_version: $_first" ;;
    esac
  done
}

# optdemo_runs PROGRAM [EMULATOR...]: the installed example runs with no
# library path of ours, counting a repeated option.
optdemo_runs() {
  _program=$1
  shift
  _out=$(env -u LD_LIBRARY_PATH "$@" "$_program" -v -v) || fail "the installed $_program does not run"
  printf '%s\n' "$_out" | grep -q '^opt-ct-verbose *2$' || fail "the installed $_program printed: $_out"
}

# consumer_builds SOURCE CC CFLAGS WORK EXPECTED PKGS... -- PREFIX... -- EMULATOR...
# Builds the C host SOURCE/consumer.c against the installed PREFIXes twice,
# with pkg-config (PKGS) and with SOURCE's CMake project, runs each (with the
# emulator of a cross build) and checks that it prints EXPECTED. The .pc
# files name the configured prefix; pkg-config relocates each to the prefix
# it was installed in, whatever the depth of its libdir.
consumer_builds() {
  _source=$1 _cc=$2 _cflags=$3 _work=$4 _expected=$5
  shift 5
  _pkgs=""
  while [ "$1" != -- ]; do
    _pkgs="$_pkgs $1"
    shift
  done
  shift
  _flags="" _prefix_path="" _lib_path=""
  while [ "$1" != -- ]; do
    _pcdir=$(dirname "$(find "$1" -name '*.pc' | head -n 1)")
    _lib_path="$_lib_path${_lib_path:+:}$(dirname "$_pcdir")"
    _prefix_path="$_prefix_path${_prefix_path:+;}$1"
    # The package files of this prefix, relocated to it (they name the
    # configured prefix), one package at a time.
    for _pkg in $_pkgs; do
      [ -f "$_pcdir/$_pkg.pc" ] || continue
      _flags="$_flags $(PKG_CONFIG_PATH="$_pcdir" pkg-config "--define-variable=prefix=$1" \
        --cflags --libs "$_pkg")" || fail "pkg-config found no $_pkg in $_pcdir"
    done
    shift
  done
  shift
  mkdir -p "$_work"
  # shellcheck disable=SC2086
  "$_cc" $_cflags -Wall -Wextra -Werror -o "$_work/consumer" "$_source/consumer.c" $_flags ||
    fail "the pkg-config consumer of$_pkgs did not build"
  _out=$(LD_LIBRARY_PATH="$_lib_path" "$@" "$_work/consumer")
  [ "$_out" = "$_expected" ] || fail "pkg-config consumer of$_pkgs printed: $_out"

  if ! cmake -S "$_source" -B "$_work/cmake-build" "-DCMAKE_PREFIX_PATH=$_prefix_path" \
    -DCMAKE_C_COMPILER="$_cc" -DCMAKE_C_FLAGS="$_cflags" >"$_work/cmake.log" 2>&1 ||
    ! cmake --build "$_work/cmake-build" >>"$_work/cmake.log" 2>&1; then
    fail "the CMake consumer of$_pkgs did not build: $(cat "$_work/cmake.log")"
  fi
  _out=$("$@" "$_work/cmake-build/consumer")
  [ "$_out" = "$_expected" ] || fail "CMake consumer of$_pkgs printed: $_out"
}

# own_names_only NM LIBRARY PATTERN: every name LIBRARY defines for others
# (the dynamic symbols of a shared library, the global ones of a static
# one) matches the extended regular expression PATTERN, so that a host's
# own names never meet the library's inner ones. The compiler's own helpers
# (the 32-bit x86 position-independent code's thunks, one hidden copy per
# object) are not the library's.
own_names_only() {
  case $2 in
    *.a) _symbols=$("$1" -g --defined-only "$2") || fail "$1 failed on $2" ;;
    *) _symbols=$("$1" -D --defined-only "$2") || fail "$1 failed on $2" ;;
  esac
  # A name without its version; a version node (absolute) is no name.
  _foreign=$(printf '%s\n' "$_symbols" | awk 'NF == 3 && $2 != "A" { sub(/@.*/, "", $3); print $3 }' |
    grep -Ev -e "$3" -e '^__x86\.get_pc_thunk\.' | sort -u | head -n 5)
  [ -z "$_foreign" ] || fail "$2 defines names that are not its own: $_foreign"
}

# libraries_own_names NM ROOT...: own_names_only for every library
# installed under the ROOTs, each with its own prefixes (a C++ name of
# mirvo's is in its namespace, _ZN5mirvo when mangled).
libraries_own_names() {
  _nm=$1
  shift
  for _lib in $(find "$@" -type f \( -name 'lib*.a' -o -name 'lib*.so*' \) | sort); do
    case ${_lib##*/} in
      libmirvo.a) own_names_only "$_nm" "$_lib" '^(mirvo_|_ZN5mirvo)' ;;
      libhalvo.so*) own_names_only "$_nm" "$_lib" '^hl_' ;;
      libargbridge.so*) own_names_only "$_nm" "$_lib" '^export_options_to_halvo$' ;;
      *) fail "installed, with no prefix known for its names: $_lib" ;;
    esac
  done
}
