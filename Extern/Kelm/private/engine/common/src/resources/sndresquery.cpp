#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

extern "C" std::int32_t SND_fn_lGetVoiceCostSnd(const SndResource* resource)
{
    const std::int32_t type = resource ? resource->type : 0;
    return type == SND_C_RES_SAMPLE || type == SND_C_RES_MULTITRACK || type == SND_C_RES_SYNTH ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bIsStreamedSnd(const SndResDescriptor* descriptor)
{
    switch (descriptor->Type())
    {
    case SND_C_RES_SAMPLE:
        return descriptor->Word(36) != 0;
    case SND_C_RES_MULTITRACK:
        return descriptor->Word(44) != 0;
    default:
        return 0;
    }
}

extern "C" std::int32_t SND_fn_lGetSubBlockKindSnd(const SndResDescriptor* descriptor)
{
    return SND_DescriptorSubBlockKind(*descriptor);
}
