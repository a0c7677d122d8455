// libFuzzer entry over the graphic-object block readers (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/display/gobjblock_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_GobjBlock(data, size);
}
