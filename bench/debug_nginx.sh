#!/bin/sh
# debug fetching a body (debug_bench's 64 MiB of mixed text and binary, or
# the file BODY) from nginx on loopback, over plain HTTP and over HTTPS from
# the same server, the whole program timed (start-up, handshake, transfer,
# the trace on an unbuffered standard error to /dev/null). RUNS runs of
# each, alternating; the medians are compared.
# The server's certificate is made here; the TLS version and cipher are
# nginx's defaults, and are printed.
# usage: sh bench/debug_nginx.sh [BUILD_DIR] [RUNS] [BODY]
# (BUILD_DIR configured with KIT_TESTS=ON, which builds debug_bench and
# debug_at_url, the program with its URL from its argument)
set -eu
build=${1:-build}
runs=${2:-7}
body=${3:-}
program=$build/bin/debug_at_url
body_writer=$build/bin/debug_bench
spawner=$build/bin/spawn_median
for f in "$program" "$body_writer" "$spawner"; do
  [ -x "$f" ] || { echo "missing $f: configure with -DKIT_TESTS=ON and build" >&2; exit 2; }
done
for tool in nginx openssl; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
nginx_pid=
stop() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null || :
    wait "$nginx_pid" 2>/dev/null || :
  fi
  rm -rf "$work"
}
trap stop EXIT
# A signal (a reader that went away: SIGPIPE) ends the script through its
# exit, so nginx and the folder go too.
trap 'exit 1' HUP INT PIPE TERM

mkdir "$work/root"
if [ -n "$body" ]; then
  cp "$body" "$work/root/big"
else
  "$body_writer" --write-body "$work/root/big"
fi
: >"$work/root/ready"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

# Two ports from the process id; a clash shows as nginx not starting.
http_port=$((20000 + $$ % 20000 * 2 % 20000))
https_port=$((http_port + 1))
cat >"$work/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$http_port;
    listen 127.0.0.1:$https_port ssl;
    ssl_certificate $work/cert.pem;
    ssl_certificate_key $work/key.pem;
    root $work/root;
  }
}
EOF
nginx -p "$work/" -c "$work/nginx.conf" -e "$work/error.log" 2>"$work/stderr.log" &
nginx_pid=$!
waited=0
until "$program" "http://127.0.0.1:$http_port/ready" >/dev/null 2>&1; do
  waited=$((waited + 1))
  if [ "$waited" -gt 100 ] || ! kill -0 "$nginx_pid" 2>/dev/null; then
    echo "nginx did not start:" >&2
    cat "$work/error.log" "$work/stderr.log" >&2
    exit 1
  fi
  sleep 0.1
done
export SSL_CERT_FILE="$work/cert.pem"

http_url=http://127.0.0.1:$http_port/big
https_url=https://127.0.0.1:$https_port/big
: >"$work/http"
: >"$work/https"
i=0
while [ "$i" -lt "$runs" ]; do
  "$spawner" 1 "$program" "$http_url" >>"$work/http"
  "$spawner" 1 "$program" "$https_url" >>"$work/https"
  i=$((i + 1))
done

# The median of the microsecond figures in FILE, in seconds.
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f", m / 1e6 }'
}

http_s=$(median "$work/http")
https_s=$(median "$work/https")
tls=$("$program" "$https_url" 2>&1 >/dev/null | sed -n 's/^== Info: TLS connection: //p')
size=$(wc -c <"$work/root/big")
echo "debug from nginx, $size bytes, median of $runs runs each, alternating:"
echo "http $http_s s, https $https_s s, ratio $(awk -v a="$https_s" -v b="$http_s" \
  'BEGIN { printf "%.2f", a / b }')x"
echo "https: $tls"
