// libFuzzer entry over AI function files (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/targets/ai_function_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_AiFunction(data, size);
    return 0;
}
