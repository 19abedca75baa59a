#!/usr/bin/env bash
# Runs one fuzz target: first every file of its seed corpus (fuzz/corpus/<name>/, the regression cases
# included), then new inputs for the given number of seconds. New inputs and any crash go to the work folder,
# never into the seed corpus.
#   fuzz/run.sh <binary> <seconds> <work folder> [more libFuzzer options]
set -euo pipefail
binary=$1 seconds=$2 work=$3
shift 3
name=$(basename "$binary")
seeds=$(cd "$(dirname "$0")" && pwd)/corpus/$name
[ -x "$binary" ] || { echo "no fuzz target $binary (is it named in fuzz/CMakeLists.txt?)"; exit 1; }
[ -d "$seeds" ] || { echo "no seed corpus $seeds"; exit 1; }
rm -rf "$work"
mkdir -p "$work/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds"
