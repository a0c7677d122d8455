// libFuzzer entry over an AI model (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/targets/ai_model_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_AiModel(data, size);
}
