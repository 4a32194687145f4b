#!/bin/sh
# nemra-cli builds the whole index of a small library, on the thread it runs on, when the system
# refuses every new thread. Usage: index-without-threads.sh NEMRA_CLI NO_THREADS_LIBRARY PDF
set -eu
cli=$1
refuse=$2
pdf=$3
lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
mkdir "$lib/docs"
for i in 1 2 3 4 5 6; do
    echo "Кровля номер $i" >"$lib/docs/t$i.txt"
done
cp "$pdf" "$lib/docs/"
"$cli" --library "$lib" read "$lib/nemra.nm" . --recursive >/dev/null
if ! LD_PRELOAD=$refuse "$cli" --library "$lib" index "$lib/nemra.nm" >"$lib/out" 2>&1 ||
    ! grep -q "Документов в индексе: 7" "$lib/out"; then
    cat "$lib/out" >&2
    exit 1
fi
"$cli" --library "$lib" search "$lib/nemra.nm" "кровля" --text | grep -qx "Найдено 7 из 7"
