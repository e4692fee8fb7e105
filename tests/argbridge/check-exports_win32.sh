#!/bin/sh
# The DLL exports its entry point alone, imports only the system's DLLs (no
# C++ or threads runtime beside it) and is not tied to the interpreter's
# DLL: it finds hl_eval_str among the host's modules when it is loaded.
# usage: check-exports_win32.sh <objdump> <dll>
set -eu
objdump=$1 dll=$2
dump=$("$objdump" -p "$dll")
exported=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  awk '/^\t\[/ {print $NF}' | sort)
if [ "$exported" != "export_options_to_halvo" ]; then
  echo "unexpected exported symbols:"; echo "$exported"; exit 1
fi
imported=$(echo "$dump" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
for dll_name in $imported; do
  case $dll_name in
    kernel32.dll | msvcrt.dll | psapi.dll | api-ms-win-*) ;;
    *) echo "imports $dll_name, which is not the system's"; exit 1 ;;
  esac
done
echo ok
