// libFuzzer entry over the water surface's lattice, step and draw (built with clang and TVM_FUZZ=ON; see
// docs/developing.md).
#include "fuzz/modifiers/water_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_WaterLattice(data, size);
    return 0;
}
