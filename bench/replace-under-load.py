#!/usr/bin/python3
"""The catalog replaced under load: eight clients search while the served catalog file is
replaced six times (renamed into place as a save does; every other time followed by SIGHUP).
Every answer must be 200 and belong wholly to one of the two catalogs: its count line is
either catalog's, never another (a half-loaded catalog would count other files).

Usage: replace-under-load.py URL LIVE-CATALOG CATALOG-A CATALOG-B SERVER-PID
"""
import http.client
import json
import os
import shutil
import signal
import sys
import threading
import time
import urllib.parse

base, live, first, second, pid = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
host, port = urllib.parse.urlsplit(base).hostname, urllib.parse.urlsplit(base).port
target = "/api/search?q=" + urllib.parse.quote("нагрузки")


def title():
    connection = http.client.HTTPConnection(host, port, timeout=30)
    connection.request("GET", target)
    return json.loads(connection.getresponse().read())["title"]


def put(catalog, hup):
    temp = live + ".new"
    shutil.copyfile(catalog, temp)
    os.rename(temp, live)
    if hup:
        os.kill(pid, signal.SIGHUP)


def wait_for(wanted):
    for _ in range(200):
        if title() == wanted:
            return
        time.sleep(0.05)
    raise SystemExit("the server did not take the new catalog")


title_a = title()
put(second, True)
for _ in range(200):
    title_b = title()
    if title_b != title_a:
        break
    time.sleep(0.05)
put(first, True)
wait_for(title_a)

stop = threading.Event()
counts = {"requests": 0, "failed": 0, "foreign": 0}
lock = threading.Lock()
seen = set()


def client():
    connection = http.client.HTTPConnection(host, port, timeout=30)
    while not stop.is_set():
        ok, foreign = True, False
        try:
            connection.request("GET", target)
            response = connection.getresponse()
            body = response.read()
            if response.status != 200:
                ok = False
            else:
                got = json.loads(body)["title"]
                seen.add(got)
                foreign = got not in (title_a, title_b)
        except (OSError, http.client.HTTPException, ValueError):
            ok = False
            connection.close()
            connection = http.client.HTTPConnection(host, port, timeout=30)
        with lock:
            counts["requests"] += 1
            counts["failed"] += 0 if ok else 1
            counts["foreign"] += 1 if foreign else 0


threads = [threading.Thread(target=client) for _ in range(8)]
for t in threads:
    t.start()
start = time.time()
for swap in range(6):
    catalog, wanted = (second, title_b) if swap % 2 == 0 else (first, title_a)
    put(catalog, swap % 2 == 1)
    wait_for(wanted)
    time.sleep(0.3)
stop.set()
for t in threads:
    t.join()
print("%d requests in %.1f s during 6 swaps (%s / %s): %d failed, %d from neither catalog"
      % (counts["requests"], time.time() - start, title_a, title_b, counts["failed"],
         counts["foreign"]))
sys.exit(1 if counts["failed"] or counts["foreign"] else 0)
