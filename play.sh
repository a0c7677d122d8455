#!/usr/bin/env bash
# Builds the game (and the benchmarks, which need an optimised build), makes the demo data set when it is
# missing, and starts the game through its launcher.
set -euo pipefail
cd "$(dirname "$0")"
for argument in "$@"; do
    if [ "$argument" = --help ] || [ "$argument" = -h ]; then
        cat <<'USAGE'
Usage: ./play.sh [GAME OPTION...]

Builds the game, writes the demo data set into build/game/run/ when it is missing or older than its tool,
and starts the game through its launcher, passing the options on to it. With DISPLAY or WAYLAND_DISPLAY
set the game opens a window (TVM_BACKEND=gl), otherwise it runs without one. Close the window or press
Ctrl-C to end it.

The game's options:
  -safe    start with the safe-mode profile ("SafeProfile.DAT") without asking

Environment variables: README.md lists the most used, docs/environment.md every one.
USAGE
        exit 0
    fi
done
source ./packages.sh
tvm_install_packages
tvm_build build/game RelWithDebInfo OFF TVMGame TalvanOfMeravo tvm-demo-data benchmarks

run=build/game/run
tool=build/game/tools/cli/tvm-demo-data
# A stamp beside the data records when it was written: a newer data tool writes the set again, so that a
# run folder never keeps the data of an older tool.
stamp="$run/demo-data.stamp"
if [ ! -f "$run/TVMData.BF" ] || [ ! -f "$stamp" ] || [ "$tool" -nt "$stamp" ]; then
    echo "Writing the demo data set into $run"
    "$tool" "$run"
    touch "$stamp"
fi
for program in TVMGame TalvanOfMeravo; do
    ln -f "build/game/pc/main/$program" "$run/$program" 2>/dev/null || cp -f "build/game/pc/main/$program" "$run/$program"
done

# A display shows the game in a window (the gl backend) unless the caller chose a backend.
if [ -z "${TVM_BACKEND+set}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    export TVM_BACKEND=gl
fi
if [ "${TVM_BACKEND:-headless}" = gl ]; then
    echo "The game opens its window; close it or press Ctrl-C to end the game."
else
    echo "The game runs without a window; press Ctrl-C to end it."
fi
status=0
"$run/TalvanOfMeravo" "$@" || status=$?
echo "Exit status: $status (the low 8 bits of the game's exit code)"
if [ -f "$run/TVMError.DAT" ]; then
    echo "Error code in $run/TVMError.DAT: $(od -An -t u4 "$run/TVMError.DAT" | tr -d ' ')"
fi
echo "Log: $run/TVM.LOG"
exit "$status"
