#!/bin/sh
# The install of this build's own options; with the defaults: programs where
# they shadow no system command, the argbridge library, no stand-in layer and
# no example. A host is then built against argbridge and an interpreter
# installed under a prefix of its own (the stand-ins' component), with
# pkg-config and with the CMake packages.
# Last, every library installed is checked to define only names of its own
# (read with $NM, nm when unset).
# usage: check-install.sh SOURCE_DIR BUILD_DIR TESTS_DIR C_COMPILER "C_FLAGS" LINK \
#          PROGRAM_DIR MAN_DIR "PROGRAM_PREFIX" STAND_INS [EMULATOR...]
# LINK is how the build links its programs (dynamic, static-pie or static);
# PROGRAM_DIR and MAN_DIR are where the programs and their pages go (under
# the prefix), PROGRAM_PREFIX is put before their names, STAND_INS is 1 when
# the plain install holds the stand-ins; a cross build names the emulator
# that runs the target's programs.
set -eu
source_dir=$1 build=$2 here=$3 cc=$4 cflags=$5 link=$6
program_dir=$7 man_dir=$8 name_prefix=$9 stand_ins=${10}
shift 10
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
# shellcheck source=tests/install/package_checks.sh
. "$here/package_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit=$work/kit
interp=$work/interpreter
cmake --install "$build" --prefix "$kit" >/dev/null
cmake --install "$build" --prefix "$interp" --component stand-ins >/dev/null

programs=$kit/$program_dir
for p in test srcsplit platdefs debug; do
  need_file "$programs/$name_prefix$p" "$kit/$man_dir/man1/$name_prefix$p.1"
done
if [ "$program_dir" != bin ]; then
  [ ! -e "$kit/bin" ] || fail "the install has a bin/: $(ls "$kit/bin")"
fi
if [ "$man_dir" != share/man ]; then
  [ ! -e "$kit/share/man/man1" ] || fail "the install has man1 pages: $(ls "$kit/share/man/man1")"
fi
if [ "$stand_ins" != 1 ]; then
  absent "$kit" halvo 'halvo.*' 'halvoConfig*' 'libhalvo*' 'mirvo*' 'libmirvo*' '*optdemo*' 'hl_*'
fi
need_file "$kit/include/argbridge.h" "$kit/share/man/man3/export_options_to_halvo.3" \
  "$kit/share/doc/halvo-kit/LICENSE" "$kit/share/doc/argbridge/LICENSE"
got=$(link_kind "$programs/${name_prefix}test")
[ "$got" = "$link" ] || fail "the installed test is linked $got, not $link"
"$@" "$programs/${name_prefix}test" 1 -eq 1 || fail "the installed test does not run"

need_file "$interp/include/halvo.h" "$interp/include/mirvo.h" \
  "$interp/share/doc/halvo/LICENSE" "$interp/share/doc/mirvo/LICENSE"
absent "$interp" 'argbridge*' "${name_prefix}test"

no_build_paths "$work" "$source_dir" "$build"

version=$(PKG_CONFIG_PATH=$(dirname "$(find "$kit" -name argbridge.pc)") pkg-config --modversion argbridge)
# shellcheck disable=SC2046
man_pages_carry "$version" $(find "$kit" "$interp" -path '*/man/man*/*')

consumer_builds "$here/argbridge_consumer" "$cc" "$cflags" "$work/argbridge" -7 \
  argbridge halvo -- "$kit" "$interp" -- "$@"

# Each install's pages refer only to pages it holds or the system's, and
# argbridge's page shows how a host with its own interpreter links, which
# works with argbridge alone installed.
man_references_resolve "$kit"
man_references_resolve "$interp"
man_pages_dated "$work"
man_pages_see_also "$work"
symbols_versioned "$(find "$kit" -name 'libargbridge.so.*.*')" ARGBRIDGE_0
page_example_builds "$kit/share/man/man3/export_options_to_halvo.3" "$here/own_interpreter" \
  "$work/own_interpreter" "$cc" "$cflags" "$kit" "$(dirname "$(find "$kit" -name argbridge.pc)")" \
  "$own_interpreter_output" "$@"

# The stand-ins added to the same prefix: the example finds both libraries
# from its own place.
cmake --install "$build" --prefix "$kit" --component stand-ins >/dev/null
optdemo_runs "$programs/${name_prefix}optdemo" "$@"
man_references_resolve "$kit"
libraries_own_names "${NM:-nm}" "$kit"
echo ok
