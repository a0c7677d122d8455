# Sourced by test.sh and play.sh: installs the Debian packages the build needs, when one is missing.
tvm_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
              liblzo2-dev libvorbis-dev libogg-dev libmpeg2-4-dev zlib1g-dev
              libsdl2-dev libpng-dev libgl-dev libegl-dev libegl-mesa0
              libgl1-mesa-dri libx11-dev xvfb xauth libyuv-dev)
# Baselines of the benchmarks (allocator, CRC-32, broad phase, AI interpreter).
tvm_packages+=(libmimalloc-dev libisal-dev libbullet-dev liblua5.4-dev)
# The XML reader's differential oracle and benchmark baseline.
tvm_packages+=(libexpat1-dev)
# The formatting check.
tvm_packages+=(clang-format git)
# The demo data tool draws the menu font's letters from DejaVu Sans.
tvm_packages+=(libfreetype-dev fonts-dejavu-core)
# The clang build of the libFuzzer programs: the compiler and its sanitizer and fuzzer runtimes.
tvm_packages+=(clang libclang-rt-dev)

tvm_install_packages() {
    local missing=() p
    for p in "${tvm_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures the build folder once.
tvm_configure() {
    local dir=$1 type=$2 sanitize=$3
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTVM_SANITIZE="$sanitize"
    fi
}

# Configures the build folder once, then builds the given targets (all when none).
tvm_build() {
    tvm_configure "$1" "$2" "$3"
    local dir=$1
    shift 3
    cmake --build "$dir" ${1:+--target "$@"}
}
