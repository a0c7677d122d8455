// libFuzzer entry over the engine archive (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/targets/big_archive_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_BigArchive(data, size);
}
