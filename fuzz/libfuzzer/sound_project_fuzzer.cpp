// libFuzzer entry over the sound project loader (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/sound/project_target.h"

// The process-wide start-up before the first input, so that its lasting allocations are not taken for an
// input's leaks.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_StartSound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_SoundProject(data, size);
}
