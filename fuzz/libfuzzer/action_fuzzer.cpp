// libFuzzer entry over the action-kit and channel-map loaders (built with clang and TVM_FUZZ=ON; see the
// docs/developing.md).
#include "fuzz/world/action_target.h"
#include "fuzz/world/world_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_WorldStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_Actions(data, size);
    return 0;
}
