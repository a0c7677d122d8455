// libFuzzer entry over the event name table and the map loader (built with clang and TVM_FUZZ=ON; see the
// docs/developing.md).
#include "fuzz/sound/data_target.h"
#include "fuzz/sound/project_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_StartSound();
    FUZZ_StartSoundPlayback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_SoundMaps(data, size);
}
