// libFuzzer entry over the navigation-grid readers and the window codec (built with clang and TVM_FUZZ=ON;
// see docs/developing.md).
#include "fuzz/collision/grid_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_Grid(data, size);
    return 0;
}
