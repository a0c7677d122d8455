#!/usr/bin/env bash
# Installs what the build needs, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./packages.sh
tvm_install_packages
tvm_build build/test Debug ON
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
