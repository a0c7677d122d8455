/*
 * Resolves the ids stored in binary sound data to records in memory, and finds loaded records by
 * their editor id. The load mode decides where to look: the bank being loaded, where an id is a
 * plain index, or the map slots, where the id also selects the slot and the half.
 * SND_fn_bInitBinEvent uses the two id lookups to replace the references inside an event record by
 * addresses. The editor id lookups work on what is already loaded and return the first match in
 * their search order.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmap.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <cstddef>

namespace
{
// An id of all ones names no record; for resources in map mode the value below it does the same.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint32_t kNoResource = 0xFFFFFFFEu;
constexpr std::size_t kCaseEntrySize = 8;

struct ModeTexts
{
    const char* noProject;
    const char* badMode;
};

// The mode the lookup works in, or -1 after the report that fits.
std::int32_t Mode(const ModeTexts& texts)
{
    if (!SND_IsProjectInitialised())
    {
        SND_fn_vDisplayError(0, texts.noProject);
        return -1;
    }
    const std::int32_t mode = SND_GetProjectLoadMode();
    if (mode != SND_kLoadModeBanks && mode != SND_kLoadModeMaps)
    {
        SND_fn_vDisplayError(0, texts.badMode);
        return -1;
    }
    return mode;
}

// The index names a record of the bank being loaded: -1 and a missing bank give null, an index past the
// array null with the report.
template <class T> T* InLoadingBank(std::uint32_t id, T* records, std::uint32_t count, const char* pastText)
{
    if (id == kNone || records == nullptr)
    {
        return nullptr;
    }
    if (id >= count)
    {
        SND_fn_vDisplayError(8, pastText);
        return nullptr;
    }
    return &records[id];
}

// The id itself says where its record lives: two tests on it pick the slot and the half, and
// SND_MapIndexOfId later gives the place inside that half.
SndMapHalf& HalfOf(std::uint32_t id)
{
    return SND_GetMapSlot(SND_IsFixedSlotId(id)).halves[SND_IsLocalisedHalfId(id) ? 1 : 0];
}

// Load mode 1: the id names a record of a half of a map slot.
template <class T> T* InMapHalf(std::uint32_t id, T* records, std::uint32_t count, const char* missingText)
{
    const std::uint32_t index = SND_MapIndexOfId(id);
    // Unlike in the bank lookup, a missing array is reported here, because the callers have
    // already sorted out the ids that name nothing.
    if (records == nullptr || index >= count)
    {
        SND_fn_vDisplayError(8, missingText);
        return nullptr;
    }
    return &records[index];
}

std::uint32_t EditorIdOf(const SndEvent& event)
{
    return event.EditorId();
}

std::uint32_t EditorIdOf(const SndResource& resource)
{
    return resource.id;
}

// The first of the records with the editor id, in order.
template <class T> T* FindByEditorId(T* records, std::uint32_t count, std::uint32_t editorId)
{
    for (std::uint32_t i = 0; records != nullptr && i < count; ++i)
    {
        if (EditorIdOf(records[i]) == editorId)
        {
            return &records[i];
        }
    }
    return nullptr;
}

std::uint32_t Bind(const void* record)
{
    return ADDR32_FromPtr(record);
}
} // namespace

extern "C" SndResource* SND_fn_pGetBinRes(std::uint32_t id)
{
    const std::int32_t mode = Mode({"ERROR: Cannot get binary resource, project has not been initialized yet.",
                                    "ERROR: Cannot get binary resource, load mode is not valid."});
    if (mode == SND_kLoadModeMaps)
    {
        if (id == kNone || id == kNoResource)
        {
            return nullptr;
        }
        const SndMapHalf& half = HalfOf(id);
        return InMapHalf(id, half.instances, half.instanceCount, "ERROR: Cannot find block resource memory");
    }
    // The failed mode -1 arrives here too and leaves the bank null, so the call returns null
    // without a second report.
    const SndBank* bank = mode == SND_kLoadModeBanks ? SND_GetBankBeingLoaded() : nullptr;
    if (bank == nullptr || bank->header == nullptr)
    {
        return nullptr;
    }
    return InLoadingBank(id, bank->instances, bank->header->resourceCount,
                         "ERROR: Cannot find block resource memory");
}

extern "C" SndEvent* SND_fn_pGetBinEvent(std::uint32_t id)
{
    const std::int32_t mode = Mode({"ERROR: Cannot get binary event, project has not been initialized yet.",
                                    "ERROR: Cannot get binary event, load mode is not valid."});
    if (mode == SND_kLoadModeMaps)
    {
        if (id == kNone)
        {
            return nullptr;
        }
        const SndMapHalf& half = HalfOf(id);
        return InMapHalf(id, half.events, half.eventCount, "ERROR: Cannot find block event.");
    }
    const SndBank* bank = mode == SND_kLoadModeBanks ? SND_GetBankBeingLoaded() : nullptr;
    if (bank == nullptr || bank->header == nullptr)
    {
        return nullptr;
    }
    return InLoadingBank(id, bank->events, bank->header->eventCount, "ERROR: Cannot find block event.");
}

// Replaces the ids in an event record by 32-bit addresses, in place; the kind decides which words
// hold them. It must run once per event, since a second run would look up the addresses as if they
// were ids. The result is 0 for an unknown kind or a case table that does not fit; a reference
// that is not found does not make the call fail.
extern "C" std::int32_t SND_fn_bInitBinEvent(SndEvent* event, const std::uint8_t* extra, std::uint32_t extraSize)
{
    switch (event->Kind())
    {
    case 1:
    case 5:
    case 6:
    case 7:
    case 9:
        event->SetWord(8, Bind(SND_fn_pGetBinRes(event->Word(8))));
        break;
    case 2:
        // The lookup just takes the address of the other record, so the events can be initialised
        // in any order.
        event->SetWord(8, Bind(SND_fn_pGetBinEvent(event->Word(8))));
        break;
    case 4:
        event->SetWord(8, Bind(SND_fn_pGetBinEvent(event->Word(8))));
        event->SetWord(12, Bind(SND_fn_pGetBinEvent(event->Word(12))));
        break;
    case 11:
    {
        // In 64 bits the product of case count and entry size cannot wrap, and comparing the
        // offset first keeps the subtraction from going below zero. With 100 bytes of extra data
        // and offset 60, five cases need 40 bytes and fit, while six need 48 and are refused.
        const std::uint64_t offset = event->Word(20);
        const std::uint64_t cases = event->Word(24);
        if (cases != 0 && extra != nullptr)
        {
            // The case table comes from the file: it must lie in the extra data block.
            if (offset > extraSize || cases * kCaseEntrySize > extraSize - offset)
            {
                // Refused before a word is replaced, so the record still holds its offset and its
                // id.
                event->SetBound(false);
                return 0;
            }
            event->SetWord(20, Bind(extra + offset));
        }
        else
        {
            // Without cases or extra data the offset leads nowhere, and clearing it keeps it from
            // being taken for an address.
            event->SetWord(20, 0);
        }
        event->SetWord(16, Bind(SND_fn_pGetBinEvent(event->Word(16))));
        break;
    }
    // These kinds have no reference to replace, yet they are marked bound like the others.
    case 3:
    case 8:
    case 10:
        break;
    default:
        SND_fn_vDisplayError(22, "ERROR: Cannot init binary event, unknown event type.");
        event->SetBound(false);
        return 0;
    }
    event->SetBound(true);
    return 1;
}

extern "C" SndEvent* SND_fn_hGetSoundEventHandleFromEditorId(std::uint32_t editorId)
{
    const std::int32_t mode =
        Mode({"ERROR: Cannot resolve event pointer with editor Id, project has not been initialized yet.",
              "ERROR: Cannot resolve event pointer with editor Id, load mode is not valid."});
    if (mode == SND_kLoadModeMaps)
    {
        const SndMapSlot& current = SND_GetMapSlot(false);
        const SndMapSlot& fixed = SND_GetMapSlot(true);
        // The unlocalised halves come first, and the current slot comes before the fixed one; an
        // id present in several halves resolves to the earliest in this order. The localised
        // halves at the end are searched just for a localised project.
        const SndMapHalf* order[] = {&current.halves[0], &fixed.halves[0], &current.halves[1], &fixed.halves[1]};
        const std::size_t searched = SND_IsProjectLocalised() ? 4 : 2;
        for (std::size_t i = 0; i < searched; ++i)
        {
            if (SndEvent* event = FindByEditorId(order[i]->events, order[i]->eventCount, editorId))
            {
                return event;
            }
        }
        return nullptr;
    }
    if (mode != SND_kLoadModeBanks)
    {
        return nullptr;
    }
    for (std::size_t i = 0; const SndBank* bank = SND_GetBank(i); ++i)
    {
        if (!bank->dataLoaded || bank->header == nullptr || bank->events == nullptr)
        {
            continue;
        }
        // Sorted by unsigned editor id.
        std::uint32_t low = 0;
        std::uint32_t high = bank->header->eventCount;
        while (low < high)
        {
            // Halving the distance instead of the sum avoids overflow. With ids 10, 20, 30 and 40,
            // a search for 25 tries 30, then 20, and stops with low and high both at 2; the search
            // then moves on to the next bank.
            const std::uint32_t middle = low + (high - low) / 2;
            const std::uint32_t id = bank->events[middle].EditorId();
            if (id == editorId)
            {
                return &bank->events[middle];
            }
            if (id < editorId)
            {
                low = middle + 1;
            }
            else
            {
                high = middle;
            }
        }
    }
    return nullptr;
}

// Unlike the event lookup this one reports nothing: a project that is not initialised gives null,
// and a mode other than maps is treated as banks. The records are scanned in order, so they need
// no sorting.
extern "C" SndResource* SND_fn_pstGetResFromEdIdSnd(std::uint32_t editorId)
{
    if (!SND_IsProjectInitialised())
    {
        return nullptr;
    }
    if (SND_GetProjectLoadMode() == SND_kLoadModeMaps)
    {
        // The fixed slot comes first here, and both halves of a loaded slot are searched whether
        // or not the project is localised.
        for (const bool fixed : {true, false})
        {
            const SndMapSlot& slot = SND_GetMapSlot(fixed);
            for (std::size_t half = 0; slot.loaded && half < 2; ++half)
            {
                const SndMapHalf& found = slot.halves[half];
                if (SndResource* resource = FindByEditorId(found.instances, found.instanceCount, editorId))
                {
                    return resource;
                }
            }
        }
        return nullptr;
    }
    for (std::size_t i = 0; const SndBank* bank = SND_GetBank(i); ++i)
    {
        // The loaded flag is tested before the header is read, so a bank without its data is
        // passed over.
        SndResource* resource =
            bank->dataLoaded ? FindByEditorId(bank->instances, bank->header->resourceCount, editorId) : nullptr;
        if (resource != nullptr)
        {
            return resource;
        }
    }
    return nullptr;
}

extern "C" std::uint32_t SND_fn_ulGetEditorIdFromHandle(const SndEvent* event)
{
    // A null event gives the same all-ones value that marks a missing id.
    return event != nullptr ? event->EditorId() : kNone;
}
