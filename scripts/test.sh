#!/usr/bin/env bash
# Builds and runs every test: the normal build with warnings as errors, the same under the
# address and undefined-behaviour sanitizers, core and CLI without Qt, and a short run of each
# fuzz target. Usage: scripts/test.sh [--quick]   (--quick: the normal build only)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

configure_build_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DNEMRA_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --timeout 600
}

echo "== format: every C++ file as .clang-format says"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== build/ci: full build, warnings as errors"
configure_build_test build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ "${1:-}" = "--quick" ] && exit 0

echo "== build/asan: address and undefined-behaviour sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    configure_build_test build/asan -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON -DNEMRA_BENCH=OFF

echo "== build/nogui: core, CLI and tests without Qt"
configure_build_test build/nogui -DCMAKE_BUILD_TYPE=Release -DNEMRA_GUI=OFF -DNEMRA_BENCH=OFF

if [ -f fuzz/CMakeLists.txt ] && [ -n "$(ls fuzz/*.cpp 2>/dev/null)" ]; then
    echo "== build/fuzz: a short run of every fuzz target"
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNEMRA_FUZZ=ON -DNEMRA_GUI=OFF -DNEMRA_TESTS=OFF -DNEMRA_BENCH=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs"
    bash fuzz/run.sh build/fuzz 20
fi
echo "== all tests passed"
