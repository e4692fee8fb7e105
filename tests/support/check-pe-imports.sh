#!/bin/sh
# Every Windows program and DLL in a folder is linked statically: it imports
# only the system's DLLs (no C++, libgcc or threads runtime to ship beside
# it) and, at most, the DLLs built beside it.
# usage: check-pe-imports.sh <objdump> <folder>
set -eu
objdump=$1 dir=$2
checked=0
for file in "$dir"/*.exe "$dir"/*.dll; do
  [ -f "$file" ] || continue
  checked=$((checked + 1))
  for name in $("$objdump" -p "$file" | awk '/DLL Name:/ {print $3}'); do
    case $(echo "$name" | tr '[:upper:]' '[:lower:]') in
      kernel32.dll | msvcrt.dll | advapi32.dll | ws2_32.dll | crypt32.dll | user32.dll | api-ms-win-*)
        continue ;;
    esac
    [ -f "$dir/$name" ] && continue
    echo "$file imports $name, which is neither the system's nor built here"
    exit 1
  done
done
[ "$checked" -gt 0 ] || { echo "no program in $dir"; exit 1; }
echo "ok: $checked files"
