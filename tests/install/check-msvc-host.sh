#!/bin/sh
# What the README tells an MSVC host: an import library made from the
# installed argbridge.def (here with llvm-dlltool, as MSVC's lib /def makes
# it), a host compiled by Clang for the MSVC target and linked by lld-link
# against it, and the DLL beside the host; the host runs with the emulator
# and its hl_eval_str receives the definitions.
# usage: check-msvc-host.sh BUILD_DIR TESTS_DIR CLANG LLD_LINK DLLTOOL BITS EMULATOR...
set -eu
build=$1 here=$2 clang=$3 lld_link=$4 dlltool=$5 bits=$6
shift 6
# shellcheck source=tests/install/install_checks.sh
. "$here/install_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit=$work/kit
cmake --install "$build" --prefix "$kit" --component argbridge >/dev/null
need_file "$kit/lib/argbridge.def"
# The system's calls the host makes, from their own import library (32-bit
# names carry their argument bytes, which the DLL's names do not).
if [ "$bits" = 64 ]; then
  target=x86_64-pc-windows-msvc machine=i386:x86-64 calls="GetStdHandle WriteFile ExitProcess"
else
  target=i686-pc-windows-msvc machine=i386 calls="GetStdHandle@4 WriteFile@20 ExitProcess@4"
fi
printf 'LIBRARY KERNEL32.dll\nEXPORTS\n' >"$work/kernel32.def"
# shellcheck disable=SC2086
printf "%s\n" $calls >>"$work/kernel32.def"
"$dlltool" -m "$machine" -k -d "$work/kernel32.def" -l "$work/kernel32.lib"
"$dlltool" -m "$machine" -d "$kit/lib/argbridge.def" -l "$work/argbridge.lib" ||
  fail "no import library from argbridge.def"
mkdir "$work/host"
"$clang" --target=$target -ffreestanding -O1 -Wall -Wextra -Werror -I"$kit/include" \
  -c "$here/msvc_host/host.c" -o "$work/host.obj" || fail "the host does not compile for $target"
"$lld_link" /entry:host_start /subsystem:console /nodefaultlib "/out:$work/host/host.exe" \
  "$work/host.obj" "$work/argbridge.lib" "$work/kernel32.lib" >"$work/link.log" 2>&1 ||
  fail "the host does not link: $(cat "$work/link.log")"
cp "$kit/bin/libargbridge-0.dll" "$work/host"
out=$(timeout 300 "$@" "$work/host/host.exe") || fail "the host failed: $out"
[ "$out" = '(define opt-enabled-level #t) (define have-opt-level #t)(define opt-arg-level -7)' ] ||
  fail "the MSVC host printed: $out"
echo ok
