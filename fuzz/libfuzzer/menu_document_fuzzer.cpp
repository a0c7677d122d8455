// libFuzzer entry over the menu layout documents (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "fuzz/targets/menu_document_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_MenuDocument(data, size);
    return 0;
}
