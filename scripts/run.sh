#!/usr/bin/env bash
# The README's run command: installs what the build needs, builds, and prints the demo catalog
# that the build writes into the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

dir=build/run
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNEMRA_TESTS=OFF -DNEMRA_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
"$dir/src/cli/nemra-cli" --library "$dir/demo" show "$dir/demo/nemra.nm"
