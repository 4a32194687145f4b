#!/usr/bin/env bash
# Pictures of the window for the README, taken under Xvfb on the demo library:
# docs/main-window.png and docs/search-result.png. Usage: scripts/screenshots.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/shots}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target nemra_screenshots nemra_demo_files
xvfb-run -a -s "-screen 0 1280x800x24" \
    "$dir/tests/gui/nemra_screenshots" docs "$dir/demo" "$dir/demo/nemra.nm" "снип"
