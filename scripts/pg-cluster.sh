#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: its data and its socket live in DIR, it listens on no TCP port and
# trusts only its own socket. Run as root, the server runs as an unprivileged system user of its own.
#   pg-cluster.sh start DIR   prints the connection string of its database
#   pg-cluster.sh stop DIR
set -euo pipefail

usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
    echo "PostgreSQL server programs not found (install the postgresql package)" >&2
    exit 1
fi

# The server refuses to run as root.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u quarry-pg -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ "$(id -u)" -eq 0 ] && ! id quarry-pg >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin quarry-pg
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    chmod 0700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown quarry-pg "$dir"
        if ! runuser -u quarry-pg -- test -x "$dir"; then
            echo "the server user quarry-pg cannot reach $dir: every folder above it must be searchable" >&2
            exit 1
        fi
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U quarry --auth-local=trust --auth-host=reject -E UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=40" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    as_owner "$bindir/createdb" -h "$dir" -U quarry quarry_test
    # The socket folder is the host; the current user reaches the server through it as the cluster's own user.
    [ "$(id -u)" -ne 0 ] || chmod 0711 "$dir"
    echo "postgresql:///quarry_test?host=$dir&user=quarry"
    ;;
stop)
    [ -d "$dir/data" ] || exit 0
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
*)
    usage
    ;;
esac
