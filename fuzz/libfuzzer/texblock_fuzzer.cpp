// libFuzzer entry over texture block reading (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/display/texblock_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_StartLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_TexBlock(data, size);
    return 0;
}
