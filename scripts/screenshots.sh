#!/usr/bin/env bash
# Pictures of the window for the README, taken under Xvfb on the demo catalog:
# docs/file-dialog.png, docs/main-window.png, docs/context-menu.png, docs/search-result.png,
# docs/content-search.png, docs/document-text.png and docs/failed-open.png, and the main window
# again at twice the scale, docs/main-window-2x.png.
# The program is started in /media without a catalog, as from a desktop menu, and shows the
# library as /media/cdrom (where a disc would be), so no build directory appears in them.
# Usage: [JOBS=N] scripts/screenshots.sh [BUILD-DIR]   (JOBS: the build's jobs, all cores by
# default)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/shots}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target nemra_screenshots nemra_demo_files nemra-cli
"$dir/src/cli/nemra-cli" index "$dir/demo/nemra.nm" >/dev/null
docs=$(pwd)/docs
shots=$(cd "$dir" && pwd)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# A settings store of its own: the window comes up as on a first run.
cd /media
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x800x24" \
    "$shots/tests/gui/shots/nemra" "$docs" /media/cdrom "$shots/demo/nemra.nm" "снип" \
    "снеговая нагрузка"
# A screen of twice the density: the same window, each pixel drawn as four, again as on a first
# run.
rm -rf "${config:?}"/*
XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2400x1400x24" \
    "$shots/tests/gui/shots/nemra" "$docs" /media/cdrom "$shots/demo/nemra.nm" "снип" \
    "снеговая нагрузка" --scaled
