#!/usr/bin/python3
"""Two nemra-web instances behind nginx, with the shipped failover configuration: a bounded
load through nginx while one instance is killed in the middle, counting the requests that
failed (none may). Also checks that the shipped TLS front configuration is accepted by nginx.

Usage: failover_test.py NEMRA-WEB CATALOG NGINX-CONFIG-DIR
"""
import http.client
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

THREADS = 4
REQUESTS = 1500  # per thread
TARGETS = ["/api/folder/", "/api/info", "/", "/static/app.css", "/api/search?q=%D1%81%D0%BD%D0%B8%D0%BF"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_instance(web, catalog):
    process = subprocess.Popen([web, "--listen", "127.0.0.1:0", catalog], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    url = process.stdout.readline().strip()
    port = int(re.match(r"http://127\.0\.0\.1:(\d+)/", url).group(1))
    return process, port


def main():
    web, catalog, config_dir = sys.argv[1:4]
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    scratch = tempfile.mkdtemp(prefix="nemra-failover-")
    instances = [start_instance(web, catalog) for _ in range(2)]
    front = free_port()

    # The shipped configuration, with the test's ports in place of its own.
    with open(os.path.join(config_dir, "nemra-web-failover.conf")) as f:
        site = f.read()
    site = site.replace("127.0.0.1:8081", "127.0.0.1:%d" % instances[0][1])
    site = site.replace("127.0.0.1:8082", "127.0.0.1:%d" % instances[1][1])
    site = site.replace("listen 8080;", "listen 127.0.0.1:%d;" % front)
    assert "%d" % instances[0][1] in site and "%d" % front in site
    conf = os.path.join(scratch, "nginx.conf")
    with open(conf, "w") as f:
        f.write("worker_processes 2;\nerror_log %s/error.log;\npid %s/nginx.pid;\n"
                "events { worker_connections 256; }\nhttp {\naccess_log off;\n"
                "client_body_temp_path %s/body;\nproxy_temp_path %s/proxy;\n"
                "fastcgi_temp_path %s/fcgi;\nuwsgi_temp_path %s/uwsgi;\nscgi_temp_path %s/scgi;\n"
                "%s\n}\n" % ((scratch,) * 7 + (site,)))
    front_process = subprocess.Popen([nginx, "-p", scratch, "-c", conf, "-g", "daemon off;"],
                                     stderr=subprocess.DEVNULL)
    failures = []
    done = [0]
    lock = threading.Lock()
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", front), 0.2).close()
                break
            except OSError:
                time.sleep(0.05)

        def load(n):
            connection = http.client.HTTPConnection("127.0.0.1", front, timeout=10)
            for i in range(REQUESTS):
                target = TARGETS[(n + i) % len(TARGETS)]
                try:
                    connection.request("GET", target)
                    response = connection.getresponse()
                    body = response.read()
                    if response.status != 200 or not body:
                        failures.append("%s: %d" % (target, response.status))
                except (OSError, http.client.HTTPException) as e:
                    failures.append("%s: %r" % (target, e))
                    connection.close()
                    connection = http.client.HTTPConnection("127.0.0.1", front, timeout=10)
                with lock:
                    done[0] += 1

        threads = [threading.Thread(target=load, args=(n,)) for n in range(THREADS)]
        for t in threads:
            t.start()
        # One instance goes away at once, in the middle of the load.
        while done[0] < THREADS * REQUESTS // 3:
            time.sleep(0.01)
        instances[0][0].send_signal(signal.SIGKILL)
        killed_at = done[0]
        for t in threads:
            t.join()
        print("%d requests, one instance killed after %d: %d failed"
              % (THREADS * REQUESTS, killed_at, len(failures)))
        for failure in failures[:10]:
            print("  " + failure)

        # The TLS front: nginx accepts it as shipped, with a certificate and a password file.
        tls = os.path.join(scratch, "tls")
        os.mkdir(tls)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=library.example.org", "-keyout", tls + "/key.pem",
                        "-out", tls + "/cert.pem"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(tls + "/htpasswd", "w") as f:
            f.write("reader:$apr1$x$0000000000000000000000\n")
        with open(os.path.join(config_dir, "nemra-web.conf")) as f:
            front_site = f.read()
        front_site = (front_site
                      .replace("/etc/ssl/certs/library.example.org.pem", tls + "/cert.pem")
                      .replace("/etc/ssl/private/library.example.org.key", tls + "/key.pem")
                      .replace("/etc/nginx/nemra-web.htpasswd", tls + "/htpasswd"))
        tls_conf = os.path.join(scratch, "tls.conf")
        with open(tls_conf, "w") as f:
            f.write("error_log %s/tls-error.log;\npid %s/tls.pid;\nevents {}\nhttp {\n%s\n}\n"
                    % (scratch, scratch, front_site))
        checked = subprocess.run([nginx, "-t", "-p", scratch, "-c", tls_conf],
                                 capture_output=True, text=True)
        if checked.returncode != 0:
            print(checked.stderr)
            failures.append("the TLS front configuration is refused")
    finally:
        front_process.terminate()
        front_process.wait(10)
        for process, _ in instances:
            process.kill()
            process.wait(10)
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
