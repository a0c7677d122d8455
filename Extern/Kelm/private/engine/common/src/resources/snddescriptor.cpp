/*
 * Decodes a stored descriptor into words and works out from them where a non-streamed resource
 * keeps its data.
 */
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

bool SND_ReadDescriptor(const std::uint8_t* bytes, std::size_t size, SndResDescriptor* out)
{
    if (!bytes || !out || size < SND_C_DESCRIPTOR_SIZE)
    {
        return false;
    }
    for (std::size_t i = 0; i < SND_C_DESCRIPTOR_WORDS; ++i)
    {
        const std::uint8_t* w = bytes + i * 4;
        // Assembled by shifts, so the result does not depend on the machine's byte order: bytes 01
        // 02 00 00 give 513.
        out->words[i] = std::uint32_t{w[0]} | std::uint32_t{w[1]} << 8 | std::uint32_t{w[2]} << 16 |
                        std::uint32_t{w[3]} << 24;
    }
    return true;
}

std::int32_t SND_DescriptorSubBlockKind(const SndResDescriptor& descriptor)
{
    switch (descriptor.Type())
    {
    case SND_C_RES_SAMPLE:
        if (descriptor.Word(36) != 0)
        {
            break;
        }
        if (descriptor.Word(44) != 0)
        {
            return 1;
        }
        // The comparison is made first, then chooses: equal words, or a word of 1 at 128, give 2,
        // otherwise 0.
        return descriptor.Word(128) == descriptor.Word(124) || descriptor.Word(128) == 1 ? 2 : 0;
    case SND_C_RES_MULTITRACK:
        if (descriptor.Word(44) == 0)
        {
            return 1;
        }
        break;
    default:
        SND_fn_vDisplayError(24, "");
        return -2;
    }
    // Both the sample and the MultiTrack case break to here when their word marks the resource as
    // streamed.
    SND_fn_vDisplayError(24, "\nResource must not be streamed!\n");
    return -2;
}
