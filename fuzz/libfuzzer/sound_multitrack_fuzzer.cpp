// libFuzzer entry over the MultiTrack reader (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/sound/multitrack_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_SoundMultiTrack(data, size);
}
