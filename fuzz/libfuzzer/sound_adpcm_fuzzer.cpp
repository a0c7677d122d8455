// libFuzzer entry over one sound decoder type (built with clang and TVM_FUZZ=ON; see docs/developing.md).
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "fuzz/sound/decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_SoundDecoder(SND_kDecoderAdpcm, data, size);
}
