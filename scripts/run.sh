#!/usr/bin/env bash
# The README's run command: installs what the build needs, builds, and starts the window
# program on the demo library that the build writes into the build tree. Further arguments go
# to the program, so `scripts/run.sh -edit` starts it in editing mode.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

dir=build/run
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNEMRA_TESTS=OFF -DNEMRA_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
# The content index of the demo library, so that "В текстах документов" works at once; a
# second run reads only what changed.
"$dir/src/cli/nemra-cli" index "$dir/demo/nemra.nm" >/dev/null
# The library is the directory that holds the catalog.
exec "$dir/src/gui/nemra" "$dir/demo/nemra.nm" "$@"
