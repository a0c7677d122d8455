#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source ./packages.sh
tvm_install_packages
tvm_build build/game RelWithDebInfo OFF TVMGame
exec build/game/pc/app/TVMGame "$@"
