#!/usr/bin/env bash
# The README's run command: installs what the build needs, builds, and starts the window
# program on the demo library that the build writes into the build tree. Further arguments go
# to the program, so `scripts/run.sh -edit` starts it in editing mode. `scripts/run.sh --web`
# serves the demo library to browsers instead and prints the address to open; arguments after
# it go to nemra-web (`scripts/run.sh --web --listen 0.0.0.0:8080`).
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
if [ "${1:-}" = "--web" ]; then
    shift
    echo "Open the address below in a browser; Ctrl+C stops the server."
    exec "$dir/src/web/nemra-web" "$@" "$dir/demo/nemra.nm"
fi
exec "$dir/src/gui/nemra" "$dir/demo/nemra.nm" "$@"
