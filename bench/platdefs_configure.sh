#!/bin/sh
# What a target compiler costs a configure: the median wall time of RUNS
# fresh configures of the kit (no tests, no benchmarks) for the build host,
# and of as many with PLATDEFS_TARGET_C_COMPILER set, and their ratio.
# usage: sh bench/platdefs_configure.sh [TARGET_C_COMPILER] [RUNS]
set -eu
compiler=${1:-hppa-linux-gnu-gcc}
runs=${2:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median in milliseconds of $runs fresh configures with the given arguments.
median_configure() {
  : >"$work/times"
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -rf "$work/build"
    start=$(date +%s%N)
    cmake -G Ninja -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
      -DKIT_TESTS=OFF -DKIT_BENCH=OFF "$@" >"$work/log" 2>&1 ||
      { cat "$work/log" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) >>"$work/times"
    i=$((i + 1))
  done
  sort -n "$work/times" | sed -n "$(((runs + 1) / 2))p"
}

host=$(median_configure)
target=$(median_configure "-DPLATDEFS_TARGET_C_COMPILER=$compiler")
echo "host-only configure:            ${host} ms (median of $runs)"
echo "with target compiler $compiler: ${target} ms"
awk -v h="$host" -v t="$target" 'BEGIN { printf "ratio: %.2f\n", t / h }'
