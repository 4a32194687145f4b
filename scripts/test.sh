#!/usr/bin/env bash
# Builds and runs every test: the normal build with warnings as errors, the same under the
# address and undefined-behaviour sanitizers, core and CLI under the thread sanitizer, core and
# CLI without Qt, and a short run of each fuzz target.
# Usage: scripts/test.sh [--quick]   (--quick: the normal build only)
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

# The Debian package of a build: built, listed, and checked for the files and dependencies a
# user's install needs; the metainfo, the desktop entry and the manual pages are validated as
# they lie in the package, the packaged nemra-cli runs, and it finds the packaged helper
# nemra-extract where it was installed, which reads a PDF document's text.
check_package() {
    local dir=$1
    rm -f "$dir"/nemra_*.deb
    cmake --build "$dir" --target package >/dev/null
    local debs=("$dir"/nemra_*.deb)
    local deb=${debs[0]}
    dpkg-deb -I "$deb"
    dpkg-deb -c "$deb"

    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
    [ "$(dpkg-deb -f "$deb" Package)" = nemra ] || { echo "package name is not nemra" >&2; return 1; }
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version is not $version" >&2; return 1; }

    local files path
    files=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for path in usr/bin/nemra usr/bin/nemra-cli usr/libexec/nemra/nemra-extract \
        usr/bin/nemra-web usr/share/man/man1/nemra-web.1.gz \
        usr/lib/systemd/system/nemra-web.service etc/default/nemra-web \
        usr/share/doc/nemra/HTTP.md usr/share/doc/nemra/examples/nginx/nemra-web-failover.conf \
        usr/share/applications/nemra.desktop \
        usr/share/mime/packages/nemra-catalog.xml \
        usr/share/metainfo/invalid.nemra.Nemra.metainfo.xml \
        usr/share/man/man1/nemra.1.gz usr/share/man/man1/nemra-cli.1.gz \
        usr/share/man/ru/man1/nemra.1.gz usr/share/man/ru/man1/nemra-cli.1.gz \
        usr/share/man/ru/man1/nemra-web.1.gz \
        usr/share/nemra/manual/{index.html,style.css} \
        usr/share/nemra/manual/{main-window,main-window-2x,context-menu,search-result}.png \
        usr/share/nemra/manual/{file-dialog,content-search,document-text,failed-open}.png \
        usr/share/nemra/manual/web-reader.png \
        usr/share/doc/nemra/copyright \
        usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256,512x512}/apps/nemra.png; do
        grep -qxF "./$path" <<<"$files" || { echo "$deb lacks /$path" >&2; return 1; }
    done
    local depends package
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libqt6widgets6 libarchive13 libunarr1 libpoppler-cpp0v5 libmicrohttpd12 \
        qt6-qpa-plugins qt6-translations-l10n xdg-utils; do
        grep -qE "(^|, )$package( |,|$)" <<<"$depends" ||
            { echo "$deb does not depend on $package" >&2; return 1; }
    done
    # The converter of Word documents is needed only to build the content index.
    grep -qE "(^|, )wv( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" ||
        { echo "$deb does not recommend wv" >&2; return 1; }

    local root
    root=$(mktemp -d)
    dpkg-deb -x "$deb" "$root"
    appstreamcli validate --no-net "$root"/usr/share/metainfo/invalid.nemra.Nemra.metainfo.xml
    desktop-file-validate "$root"/usr/share/applications/nemra.desktop
    grep -q '^Keywords\[ru\]=.*каталог' "$root"/usr/share/applications/nemra.desktop ||
        { echo "the desktop entry has no Russian keywords" >&2; return 1; }
    grep -q '<project_license>GPL-3.0-or-later</project_license>' \
        "$root"/usr/share/metainfo/invalid.nemra.Nemra.metainfo.xml ||
        { echo "the metainfo names no project licence" >&2; return 1; }
    head -1 "$root"/usr/share/doc/nemra/copyright |
        grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        { echo "the copyright file is not machine-readable" >&2; return 1; }
    local page warnings
    for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/ru/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "$page: $warnings" >&2; return 1; }
    done
    [ "$("$root"/usr/bin/nemra-cli --version)" = "nemra-cli $version" ] ||
        { echo "the packaged nemra-cli does not run" >&2; return 1; }
    [ "$("$root"/usr/bin/nemra-web --version)" = "nemra-web $version" ] ||
        { echo "the packaged nemra-web does not run" >&2; return 1; }
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/default/nemra-web ||
        { echo "$deb does not keep /etc/default/nemra-web as a conffile" >&2; return 1; }

    local library
    library=$(mktemp -d)
    mkdir "$library/docs"
    cp tests/core/data/extract/loads.pdf "$library/docs/"
    "$root"/usr/bin/nemra-cli --library "$library" read "$library/nemra.nm" . --recursive >/dev/null
    "$root"/usr/bin/nemra-cli --library "$library" index "$library/nemra.nm" >/dev/null
    "$root"/usr/bin/nemra-cli --library "$library" search "$library/nemra.nm" "огнестойкость" \
        --text | grep -q "loads.pdf" ||
        { echo "the packaged nemra-cli does not read PDF documents through its helper" >&2; return 1; }
    rm -rf "$root" "$library"
}

echo "== format: every C++ file as .clang-format says"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== layers: no Qt or gio in core, nemra-cli, nemra-web and the helper, core's layers in order, one header per path"
if git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q|qt|gio/|glib)' \
    -- src/core src/cli src/web src/extract; then
    echo "core, nemra-cli, nemra-web and nemra-extract must not include Qt or gio: the lines above do" >&2
    exit 1
fi
# Inside core, text and thread lie at the bottom, side by side, catalog on them, tree, list and
# open on catalog, the content index on them, and what a reader is shown (present) on top of
# them all.
core_includes() {
    git grep --untracked -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)/" \
        -- "src/core/$1" || true
}
upward=$(core_includes text 'thread|catalog|tree|list|open|index|present'
    core_includes thread 'text|catalog|tree|list|open|index|present'
    core_includes catalog 'tree|list|open|index|present'; core_includes tree 'list|open|index|present'
    core_includes list 'tree|open|index|present'; core_includes open 'tree|list|index|present'
    core_includes index 'present')
if [ -n "$upward" ]; then
    echo "$upward"
    echo "core includes across its layers: the lines above do" >&2
    exit 1
fi
# Both floors are include roots: one header path must name one file.
twice=$(comm -12 <(cd src/core && git ls-files --cached --others --exclude-standard '*.h' | sort) \
    <(cd src/gui && git ls-files --cached --others --exclude-standard '*.h' | sort))
if [ -n "$twice" ]; then
    echo "$twice"
    echo "these headers exist in src/core and in src/gui alike: rename one" >&2
    exit 1
fi

echo "== build/ci: full build, warnings as errors"
configure_build_test build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build/ci: the Debian package"
check_package build/ci
[ "${1:-}" = "--quick" ] && exit 0

echo "== build/asan: address and undefined-behaviour sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    configure_build_test build/asan -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON -DNEMRA_BENCH=OFF

echo "== build/tsan: the thread sanitizer on core, the CLI and the web reader"
configure_build_test build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_SANITIZE=thread \
    -DNEMRA_GUI=OFF -DNEMRA_BENCH=OFF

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
