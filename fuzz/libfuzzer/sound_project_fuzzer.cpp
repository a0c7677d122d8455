// libFuzzer entry over the sound project loader (built with clang and TVM_FUZZ=ON; see the README).
#include "fuzz/sound/project_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_StartSound();
    return FUZZ_SoundProject(data, size);
}
