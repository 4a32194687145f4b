#!/usr/bin/env bash
# Times nemra-cli on a generated catalog against plain tools reading the same bytes:
#   search:  `nemra-cli search CAT WORD` vs `grep -z -c -F WORD` over every file's lower-cased
#            match text, one NUL-ended record a file (both with their output to a pipe: GNU
#            grep stops at its first match when its output is /dev/null), and a word that
#            matches nothing; the run stops unless both count the same files;
#   memory:  peak resident size of those searches vs the catalog file's size;
#   save:    `nemra-cli save` vs dd with fsync of the catalog file plus cat of both listings.
# The pairs run interleaved, RUNS times each, so a busy machine slows both alike; the figures
# are medians. With hyperfine installed, it times the pairs instead.
# Usage: bench/compare-grep.sh SCRATCH_DIR [FILES (1000000)] [RUNS (5)]
# NEMRA_BUILD names the build directory (default: build/rel, a Release build); NEMRA_WORD and
# NEMRA_NOMATCH replace the two search words; NEMRA_COMPARE=search leaves out the save.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 SCRATCH_DIR [FILES] [RUNS]" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${NEMRA_BUILD:-$source_dir/build/rel}
scratch=$1
files=${2:-1000000}
runs=${3:-5}
compare_save=yes
[ "${NEMRA_COMPARE:-search save}" = search ] && compare_save=no
cli=$build/src/cli/nemra-cli
generate=$build/bench/nemra_bench_generate
for program in "$cli" "$generate"; do
    [ -x "$program" ] || { echo "$program is missing: build $build first" >&2; exit 1; }
done

mkdir -p "$scratch"
catalog=$scratch/bench.nm
texts=$scratch/texts.txt
# A catalog generated for the same count by an earlier run is used again.
if [ "$(cat "$scratch/bench.files" 2>/dev/null)" != "$files" ]; then
    echo "== generating $files files into $scratch"
    rm -f "$scratch/bench.files"
    "$generate" "$files" "$catalog" "$texts"
    echo "$files" >"$scratch/bench.files"
fi
catalog_bytes=$(stat -c %s "$catalog")
echo "catalog $catalog_bytes bytes, match texts $(stat -c %s "$texts") bytes"

# The generated file texts hold "конструкц" in about a quarter of the files; "фундамент" only
# in folder names, which a search for files does not read.
word=${NEMRA_WORD:-конструкц}
nomatch=${NEMRA_NOMATCH:-фундамент}
# The match texts are code page 1251; grep compares bytes.
word1251=$(printf '%s' "$word" | iconv -f UTF-8 -t CP1251)
# A generator of before the NUL-ended records ended each text with a line feed; its texts are
# counted by lines (which only agrees while no description that holds the word has a break).
grep_record=-z
if [ "$(head -c 1048576 "$texts" | tr -d -c '\000' | wc -c)" -eq 0 ]; then
    grep_record=
    echo "(match texts end in line feeds: counted by lines)"
fi

search() { "$cli" search "$catalog" "$1" 2>/dev/null | cat >/dev/null; }
count_texts() { LC_ALL=C grep $grep_record -c -F "$word1251" "$texts" || true; }
grep_texts() { count_texts | cat >/dev/null; }
save() { "$cli" save "$catalog" "$scratch/saved.nm" >/dev/null; }
write_bytes() {
    dd if="$catalog" of="$scratch/copy.nm" bs=4M conv=fsync status=none
    cat "${catalog%.nm}.txt" >"$scratch/copy.txt"
    cat "${catalog%.nm}.rtf" >"$scratch/copy.rtf"
}
export -f search count_texts grep_texts save write_bytes
export cli catalog texts scratch word1251 grep_record word nomatch

now() { date +%s%N; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Runs the functions named $2 and $3 in turn $runs times after one warm-up each; prints their
# medians in milliseconds and the ratio of the first to the second.
compare() {
    local label=$1 a=$2 b=$3 i t0
    local -a ta=() tb=()
    "$a"
    "$b"
    for ((i = 0; i < runs; i++)); do
        t0=$(now); "$a"; ta+=($(($(now) - t0)))
        t0=$(now); "$b"; tb+=($(($(now) - t0)))
    done
    local ma mb
    ma=$(printf '%s\n' "${ta[@]}" | median)
    mb=$(printf '%s\n' "${tb[@]}" | median)
    awk -v l="$label" -v a="$a" -v b="$b" -v ma="$ma" -v mb="$mb" 'BEGIN {
        printf "%-8s %-12s %9.1f ms   %-12s %9.1f ms   ratio %.2f\n", l, a, ma / 1e6, b, mb / 1e6, ma / mb }'
}

time_alone() {
    local label=$1 i t0
    local -a t=()
    shift
    "$@"
    for ((i = 0; i < runs; i++)); do
        t0=$(now); "$@"; t+=($(($(now) - t0)))
    done
    printf '%s\n' "${t[@]}" | median | awk -v l="$label" '{ printf "%-8s %9.1f ms\n", l, $1 / 1e6 }'
}

peak_kb() { /usr/bin/time -f %M "$cli" search "$catalog" "$1" 2>&1 >/dev/null | tail -n 1; }

# Both must have read the same texts: the paths printed (all lines but the count) and the
# records grep counts.
printed=$("$cli" search "$catalog" "$word" 2>/dev/null | head -n -1 | wc -l)
counted=$(count_texts)
echo "== $word: nemra-cli prints $printed paths, grep counts $counted texts"
if [ "$printed" != "$counted" ]; then
    echo "the counts differ: nemra-cli and grep do not search the same texts" >&2
    exit 1
fi
if command -v hyperfine >/dev/null; then
    # hyperfine's summary gives the ratio.
    hyperfine -N --warmup 1 --runs "$runs" -n nemra-cli "bash -c 'search \"\$word\"'" \
        -n grep "bash -c grep_texts"
    hyperfine -N --warmup 1 --runs "$runs" -n no-match "bash -c 'search \"\$nomatch\"'"
    if [ "$compare_save" = yes ]; then
        hyperfine -N --warmup 1 --runs "$runs" -n save "bash -c save" -n dd+cat "bash -c write_bytes"
    fi
else
    search_word() { search "$word"; }
    search_nomatch() { search "$nomatch"; }
    compare search search_word grep_texts
    time_alone nomatch search_nomatch
    if [ "$compare_save" = yes ]; then
        compare save save write_bytes
    fi
fi
for w in "$word" "$nomatch"; do
    kb=$(peak_kb "$w")
    awk -v w="$w" -v kb="$kb" -v bytes="$catalog_bytes" 'BEGIN {
        printf "peak RSS of search %s: %.1f MB, catalog file %.1f MB, ratio %.2f\n",
            w, kb * 1024 / 1e6, bytes / 1e6, kb * 1024 / bytes }'
done
