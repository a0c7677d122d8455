// libFuzzer entry over an object's modifier list (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/modifiers/modifier_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_ModifierListStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_ModifierList(data, size);
    return 0;
}
