#!/usr/bin/env bash
# Installs what the build needs, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./packages.sh

# Each phase's wall time and the CPU time of its processes, printed at the end (also after a failure), so
# that the cost of a run stays visible as the code grows.
phase_lines=()
phase_times=$(mktemp)
phase_name=
phase() {
    phase_name=$1
    phase_start=${EPOCHREALTIME/./}
    children_cpu_ms
    phase_cpu_start=$cpu_ms
    shift
    "$@"
    phase_end
}
# Adds the line of the phase that ran last, if any.
phase_end() {
    [ -n "$phase_name" ] || return 0
    children_cpu_ms
    local wall_ms=$(((${EPOCHREALTIME/./} - phase_start) / 1000)) phase_cpu_ms=$((cpu_ms - phase_cpu_start))
    phase_lines+=("$(printf 'phase %-14s %6d.%d s wall %7d.%d s CPU' "$phase_name" $((wall_ms / 1000)) \
        $((wall_ms % 1000 / 100)) $((phase_cpu_ms / 1000)) $((phase_cpu_ms % 1000 / 100)))")
    phase_name=
}
# Sets cpu_ms to the user and system milliseconds of the finished child processes, from this shell's own
# accounting (a subshell would start its count afresh).
children_cpu_ms() {
    local shell_times user sys
    times >"$phase_times"
    { read -r shell_times; read -r user sys; } <"$phase_times"
    cpu_ms=$(($(to_ms "$user") + $(to_ms "$sys")))
}
# "1m2.345s" in milliseconds.
to_ms() {
    local minutes=${1%%m*} seconds=${1#*m}
    seconds=${seconds%s}
    echo $((minutes * 60000 + ${seconds%.*} * 1000 + 10#${seconds#*.}))
}
print_phases() {
    phase_end
    [ ${#phase_lines[@]} -eq 0 ] || printf '%s\n' "${phase_lines[@]}"
    rm -f "$phase_times"
}
trap print_phases EXIT

phase packages tvm_install_packages

# Formatting is the tool's: every tracked C++ file outside Extern/ as clang-format makes it (.clang-format).
format_check() {
    git ls-files -z '*.cpp' '*.h' ':!Extern/' | xargs -0 -n 100 -P "$(nproc)" clang-format --dry-run -Werror
}
phase format format_check
phase configure tvm_configure build/test Debug ON
phase build cmake --build build/test
# The compiled scripts' tests run once, below, in a shuffled order.
phase tests ctest --test-dir build/test --output-on-failure -j "$(nproc)" -LE '^scripts_tests$'

# The compiled scripts' tests in a shuffled order, in one shard a processor, so that a test that
# leans on what another left (a global, the frame counter's phase) fails here. The seed is printed: the
# command printed with it repeats the order.
shuffled_scripts_tests() {
    local seed=$((SRANDOM % 99999 + 1)) shards=$(nproc) failed=0 pids=() i
    echo "scripts_tests shuffled with seed $seed; to repeat shard N:"
    echo "  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=N build/test/tests/scripts_tests --gtest_shuffle" \
        "--gtest_random_seed=$seed"
    # The sanitizer options the test runs get (tests/CMakeLists.txt).
    local -x ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1
    ASAN_OPTIONS+=:intercept_tls_get_addr=0
    local -x UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    for ((i = 0; i < shards; i++)); do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i build/test/tests/scripts_tests --gtest_shuffle \
            --gtest_random_seed="$seed" --gtest_brief=1 >"build/test/scripts_tests_shuffled_$i.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "shard $i of the shuffled scripts_tests failed:"
            cat "build/test/scripts_tests_shuffled_$i.log"
            failed=1
        fi
    done
    return $failed
}
phase shuffled shuffled_scripts_tests

# The threaded suites once more under ThreadSanitizer: platform synchronisation and threads, the
# allocators and their thread caches, the file services with the read-ahead reader, the loader and speed
# mode, the sound device with its sinks and timers, the sound library's locks, files, streams and deferred
# calls, the renderer's mixing tick, the loading-screen player's thread (alone, and over the video layer
# with a focus loss), the engine's sound glue over the running library. Left out by name: death tests (they
# fork a threaded process and end it on purpose), the thread test that starts threads in a forked child of a
# threaded process (the sanitizer ends such a child), and the suites that crash or send signals on purpose
# (the crash filter and crash reporter, close signals, the launcher's signal forwarding and the black-box
# runs of the game, which are never built here): the sanitizer defers signal delivery, so they time out
# there without a fault of ours.
tsan_suites='^(Event|Semaphore|Mutex|Wait|CriticalSection|Thread|Timers|PoolTest|PackedTest|ThreadCacheTest|ThreadCache|PageManagerTest|Allocator|ReaderTest|AsyncReaderGlobal|DiskCacheTest|DeviceTest|FileManagerTest|FilePages|PagedReadStream|LoaderTest|SpeedModeTest|ResolveTest|ReadTest|SoundDisk|LoaderMaps|Handles|Sound[A-Za-z]*|MultimediaTimer|SdlAudio[A-Za-z]*|SndThreadTest|SndFileTest|SndStreamAsyncTest|SndDeferredQueue|SndSound3DStressTest|RendererTest|LoadingPlayerTest)\.|^VideoTest\.LoadingScreenPlaysOpeningLoopAndClosing$'
tsan_left_out='DeathTest|^Thread\.AForkedChild|^(Crash|CrashReport|CrashReporter|CloseSignals|RunProgram|Launcher|Game)\.'
# The test programs compile only the files that define these suites, and their libraries only the files
# that a link of those takes in (the sanitizer build above tells which).
tsan_programs='platform_tests;platform_sdl_tests;base_tests;engine_loading_tests;kelm_tests;engine_soundglue_tests;app_tests'
phase tsan-configure cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVM_TSAN=ON \
    -DTVM_TSAN_SUITES="$tsan_suites" -DTVM_TSAN_PROGRAMS="$tsan_programs" -DTVM_TSAN_LINKED_FROM="$PWD/build/test"
phase tsan-build cmake --build build/tsan --target ${tsan_programs//;/ }
phase tsan-tests ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -R "$tsan_suites" -E "$tsan_left_out"

# The clang build proves what the gcc build above does not: the libFuzzer programs compile with clang (the
# script-running one links every compiled model), and each runs a few seconds on its seeds. The replay tests
# above check for leaks; the file layer's start-up holds containers for the process's life, hence no leak
# check here.
fuzz_pairs=(big_archive:big_archive ai_model:big_archive:ai world:world texblock:texblock gobjblock:gobjblock
            eventtrack:eventtrack action:action ai_call:ai_call ai_function:ai_function collision:collision
            grid:grid water_lattice:water_lattice sprite_field:sprite_field modifier_list:modifier_list
            menu_document:menu_document effect_script:effect_script sound_project:sound_project
            sound_multitrack:sound_multitrack sound_pcm:sound_decoder:1 sound_adpcm:sound_decoder:2
            sound_ima:sound_decoder:3 sound_vorbis:sound_decoder:4 script_world:script_world)
fuzz_targets() {
    local pair
    for pair in "${fuzz_pairs[@]}" sound_bank:sound_data sound_maps:sound_data; do
        IFS=: read -r fuzzer seeds _ <<<"$pair"
        echo "${fuzzer}_fuzzer ${seeds}_seeds"
    done | tr ' ' '\n' | sort -u
}
# Writes each fuzzer's seeds into a corpus folder of its own and runs it on them for a few seconds.
fuzz_short_runs() {
    local dir=$PWD/build/fuzz corpora=$PWD/build/fuzz/ci-corpora pair fuzzer seeds argument
    rm -rf "$corpora"
    "$dir/fuzz/sound_data_seeds" "$corpora/sound_bank" "$corpora/sound_maps"
    for pair in "${fuzz_pairs[@]}"; do
        IFS=: read -r fuzzer seeds argument <<<"$pair"
        if [ "$seeds" = sound_decoder ]; then
            "$dir/fuzz/${seeds}_seeds" "$argument" "$corpora/$fuzzer"
        else
            "$dir/fuzz/${seeds}_seeds" "$corpora/$fuzzer" ${argument:+"$argument"}
        fi
    done
    # Every fuzzer runs, so that one run names every fault found; a fixed seed lets a fault found here be
    # found again by running the same command.
    local failed=0
    for pair in "${fuzz_pairs[@]}" sound_bank sound_maps; do
        fuzzer=${pair%%:*}
        if ! ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz/${fuzzer}_fuzzer" "$corpora/$fuzzer" -max_total_time=5 -seed=1 \
            -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$corpora/$fuzzer-" >"$corpora/$fuzzer.log" 2>&1; then
            tail -n 60 "$corpora/$fuzzer.log"
            echo "${fuzzer}_fuzzer found a fault: its input is kept under $corpora"
            failed=1
            continue
        fi
        echo "$fuzzer: $(grep -m1 '^stat::number_of_executed_units' "$corpora/$fuzzer.log")"
    done
    return $failed
}
phase fuzz-configure env CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTVM_FUZZ=ON -DBUILD_TESTING=OFF -DTVM_BENCH=OFF
phase fuzz-build cmake --build build/fuzz --target $(fuzz_targets)
phase fuzz-runs fuzz_short_runs
