#!/usr/bin/env bash
# Installs what is missing, builds Quarry and starts it with the libraries in build/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build
cd build
exec ./quarry "$@"
