#!/bin/sh
# The library's only defined dynamic symbol is its entry point, and it leaves
# hl_eval_str to the host, to be bound at load time.
set -eu
lib=$1
# Names without their version (the version node itself is an absolute symbol).
defined=$(nm -D --defined-only "$lib" | awk '$2 != "A" { sub(/@.*/, "", $NF); print $NF }' | sort)
if [ "$defined" != "export_options_to_halvo" ]; then
  echo "unexpected exported symbols:"; echo "$defined"; exit 1
fi
nm -D --undefined-only "$lib" | grep -qw hl_eval_str || { echo "hl_eval_str is not left to the host"; exit 1; }
if readelf -d "$lib" | grep NEEDED | grep -q halvo; then
  echo "linked against the interpreter"; exit 1
fi
# Bound when the library is loaded: a host without the interpreter fails to
# start instead of dying in the middle of an export.
readelf -d "$lib" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || { echo "hl_eval_str is bound lazily"; exit 1; }
echo ok
