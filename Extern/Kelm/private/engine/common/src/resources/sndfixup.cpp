#include "Extern/Kelm/private/engine/common/src/resources/sndfixup.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndbinres.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <cstdio>
#include <cstring>

namespace
{
std::int32_t Signed(const SndResDescriptor& d, std::size_t offset)
{
    return static_cast<std::int32_t>(d.Word(offset));
}

// The stored entries of an array in the extra data block, each `size` bytes; null with a report when the
// array does not lie inside the block.
const std::uint8_t* Entries(const SndResDescriptor& d, const std::uint8_t* base, std::uint64_t blockBytes,
                            std::uint32_t count, std::uint32_t size)
{
    const std::uint64_t offset = d.ArrayOffset();
    if (count != 0 && (base == nullptr || offset + std::uint64_t{count} * size > blockBytes))
    {
        char text[128];
        std::snprintf(text, sizeof text, "Resource %u from the group %u: element array outside its block",
                      SND_ResourceNumber(d.Id()), SND_ResourceGroup(d.Id()));
        SND_fn_vDisplayErrorEx(24, text, 3);
        return nullptr;
    }
    return count != 0 ? base + offset : base;
}

std::uint32_t Stored(const std::uint8_t* entries, std::uint32_t index, std::uint32_t size, std::uint32_t word)
{
    std::uint32_t value;
    std::memcpy(&value, entries + std::size_t{index} * size + word * 4, 4);
    return value;
}

template <typename Entry>
Entry* Allocate(std::uint32_t count)
{
    return count != 0 ? static_cast<Entry*>(SND_fn_pvMallocSnd(sizeof(Entry) * count)) : nullptr;
}

void Refuse(const SndResDescriptor& d, const char* what)
{
    char text[128];
    std::snprintf(text, sizeof text, "Resource %u from the group %u: %s", SND_ResourceNumber(d.Id()),
                  SND_ResourceGroup(d.Id()), what);
    SND_fn_vDisplayErrorEx(24, text, 3);
}

bool FixSequence(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(40);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 4);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndSequence& s = r->sequence;
    s = SndSequence{Signed(d, 24), Signed(d, 28), Signed(d, 32), Signed(d, 36), Signed(d, 40),
                    Signed(d, 44), Signed(d, 48), nullptr, 0};
    if (s.loop && (s.loopStart < 0 || s.loopEnd < 0 || static_cast<std::uint32_t>(s.loopStart) >= count ||
                   static_cast<std::uint32_t>(s.loopEnd) >= count))
    {
        Refuse(d, "loop outside the sequence");
        return false;
    }
    s.elements = Allocate<SndResource*>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        s.elements[i] = SND_fn_pGetBinRes(Stored(entries, i, 4, 0));
    }
    s.elementCount = static_cast<std::int32_t>(count);
    return true;
}

bool FixSwitch(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(24);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 8);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    const std::int32_t index = Signed(d, 28);
    if (index < 0 || index >= SND_C_SWITCH_VALUES)
    {
        Refuse(d, "switch index not 0 to 6");
        return false;
    }
    SndSwitch& s = r->switcher;
    s = SndSwitch{Allocate<SndSwitchEntry>(count), static_cast<std::int32_t>(count), Signed(d, 24), index,
                  Signed(d, 32), Signed(d, 36)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        s.elements[i] = {SND_fn_pGetBinRes(Stored(entries, i, 8, 0)), static_cast<std::int32_t>(Stored(entries, i, 8, 1))};
    }
    return true;
}

bool FixRandom(const SndResDescriptor& d, SndResource* r, const std::uint8_t* base, std::uint64_t bytes)
{
    const std::uint32_t count = d.Word(24);
    const std::uint8_t* entries = Entries(d, base, bytes, count, 16);
    if (entries == nullptr && count != 0)
    {
        return false;
    }
    SndRandom& s = r->random;
    s = SndRandom{Signed(d, 24), Signed(d, 28), Signed(d, 32), Signed(d, 36), -2, -2, 1,
                  static_cast<std::int32_t>(count), Allocate<SndRandomEntry>(count), static_cast<std::int32_t>(count)};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        s.elements[i] = {SND_fn_pGetBinRes(Stored(entries, i, 16, 0)), static_cast<SndReal>(Stored(entries, i, 16, 1)),
                         static_cast<std::int32_t>(Stored(entries, i, 16, 2)),
                         static_cast<std::int32_t>(Stored(entries, i, 16, 3))};
    }
    return true;
}
}

extern "C" std::uint32_t SND_fn_lFixUpResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void*,
                                             const std::uint8_t* blockBase, std::uint64_t blockBytes)
{
    const SndResDescriptor& d = *descriptor;
    resource->id = d.Id();
    resource->type = d.Type();
    resource->volume = d.VolumeOffset();
    bool fixed = false;
    try
    {
        switch (d.Type())
        {
        case SND_C_RES_SEQUENCE:
            fixed = FixSequence(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_SWITCH:
            fixed = FixSwitch(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_RANDOM:
            fixed = FixRandom(d, resource, blockBase, blockBytes);
            break;
        case SND_C_RES_SILENCE:
            resource->silence.duration = Signed(d, 24);
            fixed = true;
            break;
        default:
            // Themes, MultiTracks, MultiLayers and synths are fixed up with their players.
            SND_fn_vDisplayError(24, "");
            break;
        }
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        SND_ReleaseFixUp(resource);
        fixed = false;
    }
    return fixed ? 1 : 0;
}

void SND_ReleaseFixUp(SndResource* resource)
{
    switch (resource->type)
    {
    case SND_C_RES_SEQUENCE:
        SND_fn_vFreeSnd(resource->sequence.elements);
        resource->sequence.elements = nullptr;
        resource->sequence.elementCount = 0;
        break;
    case SND_C_RES_SWITCH:
        SND_fn_vFreeSnd(resource->switcher.elements);
        resource->switcher.elements = nullptr;
        resource->switcher.elementCount = 0;
        break;
    case SND_C_RES_RANDOM:
        SND_fn_vFreeSnd(resource->random.elements);
        resource->random.elements = nullptr;
        resource->random.elementCount = 0;
        break;
    default:
        break;
    }
}
