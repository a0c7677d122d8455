/*
 * Loads and unloads sound maps in two slots, one for the current map and one for the fixed map,
 * and switches the submap inside them. A slot has two halves, common at index 0 and localised at
 * index 1, and submaps use the second only when the project is localised. A load brings in the
 * blocks, then the fix submap, then the event names; an unload takes the submaps out before the
 * blocks. The fixed map has to be loaded before the current one and unloaded after it. Map loads
 * are refused until initialisation has set its flag.
 */
#include "Extern/Kelm/private/engine/common/src/maps/sndmapscheme.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndeventnames.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmap.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

namespace
{
bool g_initialised = false;

// Reports the text and returns false, so a caller can fail in one statement; in the entries that
// return an integer the false becomes 0.
bool Fail(const char* text)
{
    SND_fn_vDisplayError(8, text);
    return false;
}

bool NotInitialised()
{
    return Fail("ERROR: Project has not been initialized yet.");
}

bool Localised()
{
    return SND_IsProjectLocalised();
}

// Both halves' descriptors of the map; false after the report when one is missing.
bool FindBoth(const char* name, const SndMapDescriptor** common, const SndMapDescriptor** localised)
{
    *common = SND_FindMapDescriptor(false, name);
    if (*common == nullptr)
    {
        return Fail("ERROR: Cannot load map, can't find map in Maps ZevUrur.");
    }
    *localised = nullptr;
    // In a project that is not localised the second descriptor stays null, and callers take that
    // null as the sign to skip the localised block.
    if (Localised())
    {
        *localised = SND_FindMapDescriptor(true, name);
        if (*localised == nullptr)
        {
            return Fail("ERROR: Cannot load map, can't find map in localised Maps ZevUrur.");
        }
    }
    return true;
}

// The common half goes in first and is taken out again when the localised one fails, so that a
// failure does not leave half a submap behind.
bool LoadSubmapBoth(std::int32_t id, SndMapSlot& slot)
{
    if (!g_initialised)
    {
        return NotInitialised();
    }
    if (!SND_LoadSubmap(id, slot, false))
    {
        return false;
    }
    if (Localised() && !SND_LoadSubmap(id, slot, true))
    {
        SND_UnLoadSubmap(id, slot, false);
        return false;
    }
    return true;
}

bool UnLoadSubmapBoth(std::int32_t id, SndMapSlot& slot)
{
    if (!g_initialised)
    {
        return NotInitialised();
    }
    SND_StopSubmapSounds(id, slot.halves[0]);
    if (Localised())
    {
        SND_StopSubmapSounds(id, slot.halves[1]);
    }
    // The synchronisation stands between stopping and unloading: both halves have been told to
    // stop before the data of either one goes.
    SynchroSound();
    // Reverse order of the load. When the localised half fails to unload, the common half is not
    // touched.
    bool unloaded = !Localised() || SND_UnLoadSubmap(id, slot, true);
    unloaded = unloaded && SND_UnLoadSubmap(id, slot, false);
    return unloaded;
}

void StopSlotSounds(SndMapSlot& slot)
{
    SND_StopHalfSounds(slot.halves[0]);
    if (Localised())
    {
        SND_StopHalfSounds(slot.halves[1]);
    }
}

// Blocks remembered across a language change, with the submap to restore.
struct Remembered
{
    // False when the slot held no map; the other fields are then zero and Restore does nothing.
    bool present;
    char name[SND_kBankNameLimit + 1];
    // Index 0 is the common block and 1 the localised one. Between the unload and Restore this
    // record is what keeps track of them.
    std::uint8_t* blocks[2];
    std::uint32_t sizes[2];
    std::int32_t submap;
};

Remembered Remember(const SndMapSlot& slot)
{
    Remembered kept{};
    if (!slot.loaded)
    {
        return kept;
    }
    kept.present = true;
    // The name is copied, because later loads and unloads may rewrite the one in the slot.
    SND_fn_vStrncpy(kept.name, slot.name, sizeof kept.name);
    for (std::size_t half = 0; half < 2; ++half)
    {
        kept.blocks[half] = slot.halves[half].block;
        kept.sizes[half] = slot.halves[half].blockSize;
    }
    kept.submap = slot.halves[0].submapId;
    return kept;
}

// Loads the map again into its remembered blocks; a block the load did not take is freed.
void Restore(const Remembered& kept, const SndMapSlot& slot)
{
    if (!kept.present)
    {
        return;
    }
    // The old sizes go along with the blocks, since a load uses a given buffer only when its size
    // matches. The submap is changed only after the map itself is back.
    if (SND_fn_bLoadMapSnd(kept.name, kept.blocks[0], kept.sizes[0], kept.blocks[1], kept.sizes[1]) &&
        kept.submap != SND_kNoMap)
    {
        SND_fn_lChangeSubMapSnd(kept.submap);
    }
    for (std::size_t half = 0; half < 2; ++half)
    {
        if (kept.blocks[half] != nullptr && slot.halves[half].block != kept.blocks[half])
        {
            SND_fn_vFreeSnd(kept.blocks[half]);
        }
    }
}
} // namespace

extern "C" std::int32_t SND_fn_bInitMapSchemeSnd()
{
    SND_ResetMapSlots();
    SND_EmptyMapCaches();
    g_initialised = true;
    return 1;
}

extern "C" std::int32_t SND_fn_bLoadMapSnd(const char* name, std::uint8_t* common, std::uint32_t commonSize,
                                           std::uint8_t* localised, std::uint32_t localisedSize)
{
    if (!g_initialised)
    {
        return NotInitialised();
    }
    SndMapSlot& current = SND_GetMapSlot(false);
    // A load of any name but "Fix" may replace the current map, so its sounds are stopped up
    // front. This includes a request for the current map itself, whose data then stays in place.
    if (SND_fn_lStriCmp(name, "Fix") != 0 && current.loaded)
    {
        StopSlotSounds(current);
        SynchroSound();
    }
    const SndMapDescriptor* commonDescriptor = nullptr;
    const SndMapDescriptor* localisedDescriptor = nullptr;
    if (!FindBoth(name, &commonDescriptor, &localisedDescriptor))
    {
        SND_EmptyMapCaches();
        return 0;
    }
    // The descriptor's flag picks the slot, not the name compared above.
    const bool fixed = commonDescriptor->fixed != 0;
    SndMapSlot& slot = SND_GetMapSlot(fixed);
    if (fixed)
    {
        // This test has to precede the refusal below: asking again for a loaded fixed map succeeds
        // even while a current map is in place.
        if (slot.loaded)
        {
            return 1;
        }
        if (current.loaded)
        {
            return Fail("ERROR: Cannot load Map Fix, another Map is already loaded.");
        }
    }
    else if (current.loaded)
    {
        // A repeated request keeps the blocks and the submap as they are and leaves the passed
        // buffers unused.
        if (SND_fn_lStriCmp(current.name, name) == 0)
        {
            return 1;
        }
        if (!SND_fn_bUnLoadCurrentMap())
        {
            Fail("ERROR: Cannot unload current Map.");
            SND_EmptyMapCaches();
            return 0;
        }
    }
    // A failed load gives the caller's buffers back to the caller.
    bool loaded = SND_LoadMapBlock(commonDescriptor, false, common, commonSize);
    if (loaded && localisedDescriptor != nullptr && !SND_LoadMapBlock(localisedDescriptor, true, localised, localisedSize))
    {
        // The last argument says whether to keep the block: true for a buffer the caller passed,
        // false for one allocated by the load.
        SND_UnLoadMapBlock(commonDescriptor, false, common != nullptr);
        loaded = false;
    }
    // The fix submap comes in together with its map; other submaps wait for
    // SND_fn_lChangeSubMapSnd.
    if (loaded && !LoadSubmapBoth(SND_kSubmapFix, slot))
    {
        SND_UnLoadMapBlock(commonDescriptor, false, common != nullptr);
        if (localisedDescriptor != nullptr)
        {
            SND_UnLoadMapBlock(localisedDescriptor, true, localised != nullptr);
        }
        loaded = false;
    }
    if (!loaded)
    {
        SND_EmptyMapCaches();
        return 0;
    }
    // Set only once the blocks and the fix submap are in, because unloads and submap changes go by
    // this flag.
    slot.loaded = 1;
    SND_fn_vStrncpy(slot.name, name, sizeof slot.name);
    if (!SND_fn_bLoadMapEventNames(name))
    {
        SND_EmptyMapCaches();
        return 0;
    }
    SND_fn_vBindSoundTextures();
    return 1;
}

extern "C" std::int32_t SND_fn_bLoadMapByNameSnd(const char* name)
{
    SND_M_LOCK_SOUND();
    // A null name is turned away here, since SND_fn_bLoadMapSnd compares and looks up the name
    // without testing it.
    return name != nullptr ? SND_fn_bLoadMapSnd(name, nullptr, 0, nullptr, 0) : 0;
}

// Leaves the slot's loaded flag, name and event names alone; the callers in this file deal with
// those after a success.
extern "C" std::int32_t SND_fn_bUnLoadMapByName(const char* name, std::int32_t keepBlocks)
{
    if (!g_initialised)
    {
        return NotInitialised();
    }
    const SndMapDescriptor* common = nullptr;
    const SndMapDescriptor* localised = nullptr;
    if (!FindBoth(name, &common, &localised))
    {
        SND_EmptyMapCaches();
        return 0;
    }
    SndMapSlot& slot = SND_GetMapSlot(common->fixed != 0);
    // Each step runs only if the ones before it succeeded: the changeable submap, the fix submap,
    // the common block, then the localised block.
    bool unloaded = slot.halves[0].submapId == SND_kNoMap || UnLoadSubmapBoth(slot.halves[0].submapId, slot);
    unloaded = unloaded && (!slot.halves[0].fixLoaded || UnLoadSubmapBoth(SND_kSubmapFix, slot));
    unloaded = unloaded && SND_UnLoadMapBlock(common, false, keepBlocks != 0);
    unloaded = unloaded && (localised == nullptr || SND_UnLoadMapBlock(localised, true, keepBlocks != 0));
    return unloaded ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bUnLoadCurrentMap()
{
    SndMapSlot& current = SND_GetMapSlot(false);
    if (!current.loaded)
    {
        return 1;
    }
    if (!SND_fn_bUnLoadMapByName(current.name, 0))
    {
        return Fail("ERROR: Error while unloading current map.");
    }
    current.loaded = 0;
    // The event names are found by the map's name, so the name is cleared last.
    SND_fn_bUnLoadMapEventNames(current.name);
    current.name[0] = 0;
    return 1;
}

extern "C" std::int32_t SND_fn_bUnLoadFixedMap(std::int32_t keepBlocks)
{
    if (SND_GetMapSlot(false).loaded)
    {
        return Fail("ERROR: Cannot unload Map Fix, Current Map must be unloaded first.");
    }
    SndMapSlot& fixed = SND_GetMapSlot(true);
    if (!fixed.loaded)
    {
        return 1;
    }
    if (!SND_fn_bUnLoadMapByName(fixed.name, keepBlocks))
    {
        return Fail("ERROR: Error while unloading map fix.");
    }
    SND_fn_bUnLoadMapEventNames(fixed.name);
    fixed.loaded = 0;
    fixed.name[0] = 0;
    return 1;
}

extern "C" std::int32_t SND_fn_lChangeSubMapSnd(std::int32_t id)
{
    SND_M_LOCK_SOUND();
    SndMapSlot& current = SND_GetMapSlot(false);
    SndMapSlot& fixed = SND_GetMapSlot(true);
    // The current map takes precedence; the fixed map's submap is changed only while no current
    // map is loaded.
    SndMapSlot* slot = current.loaded ? &current : fixed.loaded ? &fixed : nullptr;
    if (slot == nullptr)
    {
        return Fail("No map is currenlty loaded; cannot change SubMap.");
    }
    const std::int32_t loaded = slot->halves[0].submapId;
    if (id == loaded && id != SND_kNoMap)
    {
        return 1;
    }
    // The old submap is gone before the new one is loaded, so a failed load does not bring it
    // back.
    if (loaded != SND_kNoMap && !UnLoadSubmapBoth(loaded, *slot))
    {
        return 0;
    }
    return LoadSubmapBoth(id, *slot) ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bUnLoadMapSchemeSnd()
{
    if (!g_initialised)
    {
        return Fail("ERROR: Cannot unload project, project has not been initialized yet.");
    }
    // The current map goes first, because the fixed map refuses to unload while it is loaded.
    // Separate results let the second unload run even when the first fails.
    const bool current = SND_fn_bUnLoadCurrentMap() != 0;
    const bool fixed = SND_fn_bUnLoadFixedMap(0) != 0;
    SND_EmptyMapCaches();
    SND_DestroyEventNameConverter();
    g_initialised = false;
    return current && fixed ? 1 : 0;
}

extern "C" void SND_fn_vReloadLocalisedMaps()
{
    if (!g_initialised)
    {
        return;
    }
    SndMapSlot& current = SND_GetMapSlot(false);
    SndMapSlot& fixed = SND_GetMapSlot(true);
    SND_StopHalfSounds(current.halves[0]);
    SND_StopHalfSounds(current.halves[1]);
    SynchroSound();
    SND_StopHalfSounds(fixed.halves[0]);
    SND_StopHalfSounds(fixed.halves[1]);
    SynchroSound();
    // Both slots are recorded before anything is unloaded, while their names, blocks and submaps
    // are still there to read.
    Remembered keptFixed = Remember(fixed);
    const Remembered keptCurrent = Remember(current);
    if (current.loaded)
    {
        if (!SND_fn_bUnLoadMapByName(current.name, 1))
        {
            Fail("ERROR: Error while unloading current map.");
            return;
        }
        SND_fn_bUnLoadMapEventNames(current.name);
        current.loaded = 0;
    }
    if (fixed.loaded && SND_fn_bUnLoadMapByName(fixed.name, 1))
    {
        SND_fn_bUnLoadMapEventNames(fixed.name);
        fixed.loaded = 0;
    }
    // A fixed map that stayed keeps its blocks: nothing to load again.
    keptFixed.present = keptFixed.present && !fixed.loaded;
    SND_EmptyMapCaches();
    // The fixed map goes back first: its load is refused once another map is loaded, and its
    // submap change would act on the current map instead.
    Restore(keptFixed, fixed);
    Restore(keptCurrent, current);
}
