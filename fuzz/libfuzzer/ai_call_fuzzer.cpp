// libFuzzer entry over event-track AI calls (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/world/aicall_target.h"
#include "fuzz/world/world_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_WorldStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_AiCall(data, size);
    return 0;
}
