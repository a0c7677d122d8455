#!/usr/bin/env bash
# Installs what the build needs, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./packages.sh
tvm_install_packages
tvm_build build/test Debug ON
ctest --test-dir build/test --output-on-failure -j "$(nproc)"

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
if [ ! -f build/tsan/build.ninja ]; then
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVM_TSAN=ON -DTVM_BENCH=OFF
fi
cmake --build build/tsan --target platform_tests platform_sdl_tests base_tests engine_loading_tests kelm_tests \
    engine_soundglue_tests app_tests
ctest --test-dir build/tsan --output-on-failure -j "$(nproc)" -R "$tsan_suites" -E "$tsan_left_out"
