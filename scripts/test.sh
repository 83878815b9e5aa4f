#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
# The tests of a library on a server get a cluster of their own, stopped and removed whatever happens.
cluster_script="$(pwd)/scripts/pg-cluster.sh"
pgdir=$(mktemp -d "${TMPDIR:-/tmp}/quarry-pg.XXXXXX")
# The server's own user (when run as root) must reach the socket folder inside.
chmod 0711 "$pgdir"
cleanup() {
    "$cluster_script" stop "$pgdir/cluster" || true
    rm -rf "$pgdir"
}
trap cleanup EXIT
QUARRY_TEST_PG=$("$cluster_script" start "$pgdir/cluster")
export QUARRY_TEST_PG
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
