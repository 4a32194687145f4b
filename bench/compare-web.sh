#!/usr/bin/env bash
# nemra-web under load, side by side with nginx in one run, all on loopback: wrk at 64
# connections against
#   - a folder's list, on generated catalogs of 100 000 and 1 000 000 files, and nginx sending a
#     static file of the same size from memory (tmpfs, open_file_cache): the machine's limit;
#     as the server answers it (kept once made) and made afresh for every request;
#   - a one-word catalog search (its first page) and a content search with 20 snippets (on the
#     generated library of 10 000 documents), each answered afresh (--cache-mb 0) and, as a
#     reader asking the same search again gets it, from the server's cache;
# then the server's memory with the 1 000 000-file catalog loaded and under that load, against
# the catalog file's size; and the catalog replaced under load, counting failed requests and
# answers that belong to neither catalog.
#
# Usage: bench/compare-web.sh BUILD-DIR [SECONDS]   (a Release or RelWithDebInfo build; 10 s
# per wrk run by default). Needs wrk and nginx (scripts/install-deps.sh installs them).
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
export PATH=/usr/sbin:/usr/bin:/bin:$PATH
for tool in wrk nginx curl; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

scratch=$(mktemp -d)
shm=$(mktemp -d /dev/shm/nemra-bench-XXXXXX)
chmod 755 "$shm"  # nginx's workers run as another user
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch" "$shm"
}
trap cleanup EXIT

# Starts nemra-web on CATALOG with the further options; sets `url` and `pid`.
serve() {
    local catalog=$1
    shift
    "$build/src/web/nemra-web" --listen 127.0.0.1:0 "$@" "$catalog" >"$scratch/url" \
        2>>"$scratch/server.log" &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 600); do
        [ -s "$scratch/url" ] && break
        sleep 0.1
    done
    url=$(head -1 "$scratch/url")
    url=${url%/}
    : >"$scratch/url"
}
stop() {
    kill "$1"
    wait "$1" 2>/dev/null || true
}

# wrk at 64 connections on URL; prints "requests/s p99-ms".
load() {
    wrk -t 4 -c 64 -d "${seconds}s" --latency "$1" >"$scratch/wrk.txt"
    awk '
        /^Requests\/sec:/ { rps = $2 }
        /^ +99%/ { v = $2; if (v ~ /us$/) ms = v / 1000; else if (v ~ /ms$/) ms = v + 0;
                   else if (v ~ /s$/) ms = v * 1000; }
        /Non-2xx/ { bad = $NF }
        END { printf "%.0f %.2f %s\n", rps, ms, bad + 0 }' "$scratch/wrk.txt"
}

# nginx serving FILE from memory; sets `static_url`.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$scratch/nginx"
cat >"$scratch/nginx/nginx.conf" <<CONF
worker_processes auto;
error_log $scratch/nginx/error.log;
pid $scratch/nginx/nginx.pid;
events { worker_connections 1024; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    open_file_cache max=100 inactive=600s;
    open_file_cache_valid 600s;
    default_type application/json;
    client_body_temp_path $scratch/nginx/body;
    proxy_temp_path $scratch/nginx/proxy;
    fastcgi_temp_path $scratch/nginx/fcgi;
    uwsgi_temp_path $scratch/nginx/uwsgi;
    scgi_temp_path $scratch/nginx/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
        root $shm;
    }
}
CONF
nginx -p "$scratch/nginx" -c "$scratch/nginx/nginx.conf" -g "daemon off;" &
pids+=($!)

echo "== generating: catalogs of 100 000 and 1 000 000 files, a library of 10 000 documents"
"$build/bench/nemra_bench_generate" 100000 "$scratch/c100k.nm" "$scratch/t100k" 1 >/dev/null
"$build/bench/nemra_bench_generate" 100000 "$scratch/c100k-b.nm" "$scratch/t100k-b" 2 >/dev/null
"$build/bench/nemra_bench_generate" 1000000 "$scratch/c1m.nm" "$scratch/t1m" 1 >/dev/null
"$build/bench/nemra-corpus" "$scratch/corpus" 10000 1 >/dev/null
"$build/src/cli/nemra-cli" index "$scratch/corpus/corpus.nm" >/dev/null 2>&1
rm -f "$scratch"/t100k* "$scratch"/t1m
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The folder with the most files among the first ones reached from the root: a folder a reader
# opens, of a typical size.
pick_folder() {
    python3 - "$1" <<'PY'
import json, sys, urllib.request
base = sys.argv[1]
def get(path):
    return json.load(urllib.request.urlopen(base + "/api/folder/" + path))
path, best, best_files = "", "", -1
for _ in range(6):
    folder = get(path)
    if len(folder["files"]) > best_files:
        best, best_files = path, len(folder["files"])
    if not folder["folders"]:
        break
    path = folder["folders"][len(folder["folders"]) // 2]["path"]
print(best)
PY
}

# A word that a tenth or so of the generated files hold: the first page of a typical search.
word=$(printf 'нагрузки' | python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.stdin.read()))')
text_query=$(printf 'огнестойкость' | python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.stdin.read()))')

row() { printf "%-52s %10s %10s %8s\n" "$@"; }
echo
row "" "req/s" "p99 ms" "non-2xx"
for size in 100k 1m; do
    catalog=$scratch/c$size.nm
    serve "$catalog"
    idle=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    folder=$(pick_folder "$url")
    curl -s "$url/api/folder/$folder" >"$shm/folder-$size.json"
    chmod 644 "$shm/folder-$size.json"
    bytes=$(stat -c %s "$shm/folder-$size.json")
    files=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["files"]))' "$shm/folder-$size.json")
    read -r web_rps web_p99 web_bad < <(load "$url/api/folder/$folder")
    read -r ngx_rps ngx_p99 ngx_bad < <(load "http://127.0.0.1:$nginx_port/folder-$size.json")
    row "folder list, $size catalog ($files files, $bytes bytes)" "$web_rps" "$web_p99" "$web_bad"
    row "  nginx, a static file of the same size" "$ngx_rps" "$ngx_p99" "$ngx_bad"
    awk -v a="$web_rps" -v b="$ngx_rps" 'BEGIN { printf "  ratio %.2f of nginx'"'"'s rate (target >= 0.5)\n", a / b }'
    read -r rps p99 bad < <(load "$url/api/search?q=$word")
    row "catalog search 'нагрузки', first page, $size, cached" "$rps" "$p99" "$bad"
    if [ "$size" = 1m ]; then
        peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
        file=$(stat -c %s "$catalog")
        echo
        echo "memory, 1 000 000 files: catalog file $((file / 1024)) KiB, server loaded $idle KiB, peak under load $peak KiB"
        awk -v a="$idle" -v b="$peak" -v f="$file" 'BEGIN {
            printf "  ratio %.2f loaded, %.2f under load, of the catalog file (target <= 1.6)\n", a * 1024 / f, b * 1024 / f }'
        echo
    fi
    stop "$pid"
    # Every answer made afresh: what a reader asking something nobody asked before waits for.
    serve "$catalog" --cache-mb 0
    read -r rps p99 bad < <(load "$url/api/folder/$folder")
    row "folder list, $size, made afresh" "$rps" "$p99" "$bad"
    curl -s "$url/api/search?q=$word" -o "$scratch/search.json"
    title=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["title"])' "$scratch/search.json")
    read -r rps p99 bad < <(load "$url/api/search?q=$word")
    row "catalog search 'нагрузки', first page, $size, fresh" "$rps" "$p99" "$bad"
    echo "  ($title; target p99 <= 20 ms at 100k)"
    stop "$pid"
done

serve "$scratch/corpus/corpus.nm" --cache-mb 0
curl -s "$url/api/search?q=$text_query&text=1&count=20" -o "$scratch/text.json"
title=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["title"], len(d["files"]), "rows")' "$scratch/text.json")
read -r rps p99 bad < <(load "$url/api/search?q=$text_query&text=1&count=20")
row "content search 'огнестойкость', 20 snippets, fresh" "$rps" "$p99" "$bad"
echo "  ($title; target p99 <= 25 ms)"
stop "$pid"
serve "$scratch/corpus/corpus.nm"
read -r rps p99 bad < <(load "$url/api/search?q=$text_query&text=1&count=20")
row "content search 'огнестойкость', 20 snippets, cached" "$rps" "$p99" "$bad"
stop "$pid"

echo
echo "== the catalog replaced under load (100 000 files, two versions, six swaps)"
live=$scratch/live/catalog.nm
mkdir -p "$scratch/live"
cp "$scratch/c100k.nm" "$live"
serve "$live" --cache-mb 0
python3 "$here/replace-under-load.py" "$url" "$live" "$scratch/c100k.nm" "$scratch/c100k-b.nm" "$pid"
stop "$pid"
grep -c "serving" "$scratch/server.log" >/dev/null || true
