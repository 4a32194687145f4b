#!/usr/bin/env bash
# Content search side by side with Recoll, the desktop search a user would pick instead, in
# one run on the same files: build time, index size, query latency (medians of 11 runs, output
# to a pipe) and the files each finds. Recoll (Debian's recollcmd, with unrtf and
# python3-rarfile for RTF and RAR) is a peer to measure against, never a dependency: install
# it by hand. Usage:
#   bench/compare-recoll.sh BUILD-DIR [FILES]        (10 000 files by default)
# BUILD-DIR is a normal build (nemra-cli, nemra-corpus, nemra_bench_content). The corpus and
# both indexes go to a scratch directory that is removed at the end.
set -euo pipefail
build=$(cd "$1" && pwd)
# Recoll's filters run the first python3 on the PATH: the distribution's, which has rarfile.
export PATH=/usr/bin:/bin:$PATH
files=${2:-10000}
for tool in recollindex recollq unrtf; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (recollcmd, unrtf)" >&2; exit 2; }
done
python3 -c 'import rarfile' 2>/dev/null || { echo "python3-rarfile is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
corpus=$scratch/corpus
conf=$scratch/recoll
mkdir -p "$corpus" "$conf"
"$build/bench/nemra-corpus" "$corpus" "$files" 1
# Recoll gets the same files: the documents, not the catalog, its listings or our index.
cat >"$conf/recoll.conf" <<CONF
topdirs = $corpus
indexstemminglanguages = russian
skippedNames+ = corpus.nm corpus.txt corpus.rtf corpus.idx
loglevel = 1
CONF

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

echo "== build, $files catalogued files, $(nproc) cores"
start=$(now)
"$build/src/cli/nemra-cli" index "$corpus/corpus.nm" >"$scratch/nemra-index.txt"
nemra_build=$(elapsed "$start" "$(now)")
cat "$scratch/nemra-index.txt"
start=$(now)
recollindex -c "$conf" -z >/dev/null 2>"$scratch/recollindex.log"
recoll_build=$(elapsed "$start" "$(now)")
nemra_size=$(du -sb "$corpus/corpus.idx" | cut -f1)
recoll_size=$(du -sb "$conf/xapiandb" | cut -f1)
printf "%-8s build %8.3f s   index %11d bytes\n" nemra "$nemra_build" "$nemra_size" recoll \
    "$recoll_build" "$recoll_size"
awk -v a="$nemra_build" -v b="$recoll_build" -v c="$nemra_size" -v d="$recoll_size" \
    'BEGIN { printf "ratio    build %.2f x the time of Recoll, index %.2f x its size\n", a / b, c / d }'

# Each query in our language, then " => " and the same in Recoll's: a word, two words, a
# phrase, NOT, and more for the comparison of answers.
queries=(
    "огнестойкость => огнестойкость"
    "кровля водоотвод => кровля водоотвод"
    "\"снеговая нагрузка\" => \"снеговая нагрузка\""
    "бетон -арматура => бетон -арматура"
    "кровли => кровли"
    "фундаментом => фундаментом"
    "(кровля | покрытие) уклон => (кровля OR покрытие) уклон"
    "\"предельная нагрузка\" => \"предельная нагрузка\""
    "изоляция -кирпич -бетон => изоляция -кирпич -бетон"
    "вентиляция отопление => вентиляция отопление"
)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_runs() {  # RUNS command... : the median wall time, output through a pipe
    local runs=$1 i t
    shift
    for i in $(seq "$runs"); do
        t=$(now)
        "$@" | cat >/dev/null
        elapsed "$t" "$(now)"
        echo
    done | median
}
latency() {  # RUNS OURS-ARGS... -- THEIRS-ARGS...: one table row per query
    local runs=$1 pair ours theirs a b
    for pair in "${queries[@]:0:4}"; do
        ours=${pair%% => *}
        theirs=${pair#* => }
        a=$(time_runs "$runs" "$build/src/cli/nemra-cli" search "$corpus/corpus.nm" "$ours" --text)
        b=$(time_runs "$runs" recollq -c "$conf" "${recoll_options[@]}" "$theirs")
        awk -v q="$ours" -v a="$a" -v b="$b" \
            'BEGIN { printf "%9.1fms %9.1fms %6.2f  %s\n", a * 1000, b * 1000, a / b, q }'
    done
}

echo "== query latency: every match with its snippet, as processes (median of 5 runs)"
printf "%11s %11s %6s  %s\n" "nemra-cli" "recollq -A" ratio query
recoll_options=(-A -n 0)
latency 5
echo "== query latency: Recoll's matches alone (median of 11 runs), for the in-process figures below"
printf "%11s %11s %6s  %s\n" "nemra-cli" "recollq -b" ratio query
recoll_options=(-b -n 0)
for pair in "${queries[@]:0:4}"; do
    theirs=${pair#* => }
    b=$(time_runs 11 recollq -c "$conf" "${recoll_options[@]}" "$theirs")
    awk -v q="$theirs" -v b="$b" 'BEGIN { printf "%11s %9.1fms %6s  %s\n", "-", b * 1000, "-", q }'
done

echo "== a query with no match, as processes (median of 11 runs)"
printf "%11s %11s %6s  %s\n" "nemra-cli" "recollq -A" ratio query
nomatch=жужелица  # a word no document of the corpus holds
a=$(time_runs 11 "$build/src/cli/nemra-cli" search "$corpus/corpus.nm" "$nomatch" --text 2>/dev/null)
b=$(time_runs 11 recollq -c "$conf" -A -n 0 "$nomatch" 2>/dev/null)
awk -v q="$nomatch" -v a="$a" -v b="$b" \
    'BEGIN { printf "%9.1fms %9.1fms %6.2f  %s\n", a * 1000, b * 1000, a / b, q }'

echo "== the same files found?"
# Our paths are below the library; Recoll's are URLs of the file (for an archive entry, the
# archive's URL).
printf "%7s %7s %7s %7s  %s\n" nemra recoll both agree query
for pair in "${queries[@]}"; do
    ours=${pair%% => *}
    theirs=${pair#* => }
    "$build/src/cli/nemra-cli" search "$corpus/corpus.nm" "$ours" --text 2>/dev/null |
        sed '$d' | cut -f1 | sed "s|^|$corpus/|" | sort -u >"$scratch/ours"
    recollq -c "$conf" -b -n 0 "$theirs" 2>/dev/null | { grep '^file://' || true; } |
        python3 -c 'import sys, urllib.parse
for line in sys.stdin:
    print(urllib.parse.unquote(line.strip()[len("file://"):]))' | sort -u >"$scratch/theirs"
    n=$(wc -l <"$scratch/ours")
    r=$(wc -l <"$scratch/theirs")
    both=$(comm -12 "$scratch/ours" "$scratch/theirs" | wc -l)
    awk -v q="$ours" -v n="$n" -v r="$r" -v b="$both" 'BEGIN { u = n + r - b;
        printf "%7d %7d %7d %6.1f%%  %s\n", n, r, b, u ? 100 * b / u : 100, q }'
    comm -23 "$scratch/ours" "$scratch/theirs" | awk "NR <= 2" | sed 's/^/    only nemra:  /'
    comm -13 "$scratch/ours" "$scratch/theirs" | awk "NR <= 2" | sed 's/^/    only recoll: /'
done

echo "== in-process latency (Google Benchmark, same corpus and index)"
NEMRA_CORPUS=$corpus "$build/bench/nemra_bench_content" \
    --benchmark_filter='BM_(Query|IndexOnly|Rows|Snippets|UpdateUnchanged|OpenAndSearch)' \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|Benchmark|Update'
