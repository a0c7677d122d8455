// libFuzzer entry over a world whose objects run compiled script models (built with clang and TVM_FUZZ=ON;
// see the README).
#include "fuzz/scripts/scriptworld_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_ScriptWorldStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_ScriptWorld(data, size);
    return 0;
}
