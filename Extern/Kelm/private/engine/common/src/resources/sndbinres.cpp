// stand-in: see sndbinres.h.
#include "Extern/Kelm/private/engine/common/src/resources/sndbinres.h"

#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

namespace
{
SndResource* g_resources = nullptr;
std::uint32_t g_count = 0;
} // namespace

// The array is kept by pointer, not copied. A null array gets a count of 0, so the lookup then
// finds nothing.
void SND_SetBankBeingLoaded(SndResource* resources, std::uint32_t count)
{
    g_resources = resources;
    g_count = resources != nullptr ? count : 0;
}

extern "C" SndResource* SND_fn_pGetBinRes(std::uint32_t id)
{
    const std::uint32_t index = SND_ResourceNumber(id);
    // Only the low half selects: 0x00020005 gives index 5. The group is ignored.
    return id != 0xFFFFFFFFu && index < g_count ? &g_resources[index] : nullptr;
}

extern "C" void SND_fn_vReloadLocalisedDataSnd() {}
