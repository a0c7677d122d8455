// libFuzzer entry over the effect entry points (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/effects/effect_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_EffectScript(data, size);
    return 0;
}
