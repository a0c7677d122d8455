// libFuzzer entry over a sprite field's geometry, skin records and a script of changes between builds
// (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/modifiers/spritefield_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_SpriteField(data, size);
    return 0;
}
