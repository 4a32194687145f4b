#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR/fuzz for SECONDS each, starting from the seeds in
# fuzz/corpus/<target name without "fuzz_"> (copied, so the sources stay untouched). Fails when
# a target finds a crash, a leak or a timeout; the input is kept in BUILD_DIR/fuzz-artifacts.
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)

mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi
mkdir -p "$build/fuzz-artifacts"
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$build/fuzz-corpus/$name"
    log="$build/fuzz-artifacts/$name.log"
    mkdir -p "$corpus"
    seeds="$here/corpus/${name#fuzz_}"
    if [ -d "$seeds" ]; then
        cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    fi
    echo "== $name: ${seconds}s"
    status=0
    "$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$build/fuzz-artifacts/$name-" "$corpus" >"$log" 2>&1 || status=$?
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" || true
    if [ $status -ne 0 ]; then
        tail -n 40 "$log" >&2
        echo "$name failed (exit $status); see $log" >&2
        exit 1
    fi
done
