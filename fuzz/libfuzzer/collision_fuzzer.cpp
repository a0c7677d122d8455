// libFuzzer entry over the collision readers (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/collision/collision_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_Collision(data, size);
    return 0;
}
