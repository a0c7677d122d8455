/*
 * Loads and unloads maps in pieces, working on one half of a slot at a time. SND_GetMapDescriptors
 * lists the maps of a Maps file, SND_LoadMapBlock reads the block of one of them, binds its
 * sections and creates the resources that need no submap, and SND_LoadSubmap reads sample memory
 * and creates the resources bound to it. A half keeps pointers into its block rather than copies,
 * so the block must outlive the events, instances and submaps that use it. Loading goes block, fix
 * submap, other submap, and unloading goes the other way. Slots and descriptor caches are shared
 * by all calls, and a binding id can lead from one half's submap into another half.
 */
#include "Extern/Kelm/private/engine/common/src/maps/sndmap.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndtransfer.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"

#include <cstdio>
#include <cstring>

namespace
{
// Marks a binding entry that names no resource. Test for it before splitting an id: its bits would
// otherwise read as fixed slot, localised half, index 65534.
constexpr std::uint32_t kNoBinding = 0xFFFFFFFEu;
constexpr char kCorrupted[] = "ERROR: Maps file is corrupted.";

// What has been read of one Maps file's map list; element 1 of g_caches is the localised file.
struct Cache
{
    // Set only after a complete read, so a failed attempt leaves it false and the next request
    // tries the file again.
    bool loaded;
    SndMapDescriptor* descriptors;
    std::uint32_t count;
};

Cache g_caches[2]{};
SndMapSlot g_slots[2]{}; // current, fixed

// Copies the bytes instead of casting the pointer, because words in the block's tables and in file
// headers need not be aligned.
std::uint32_t Word(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(std::int32_t code, const char* text)
{
    SND_fn_vDisplayError(code, text);
    return false;
}


// count entries of `size` bytes at offset lie within `total` bytes (64-bit arithmetic).
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t total)
{
    // The offset is tested first so that total - offset cannot wrap below zero. With offset 100,
    // total 150 and 20-byte entries, two entries need 40 of the 50 bytes left and pass, while
    // three need 60 and fail.
    return offset <= total && count * size <= total - offset;
}

// Leaves the resolved path with the caller, which may need it for an error text. An empty path
// counts as a file that could not be opened.
SndFileHandle* OpenMapsFile(bool localised, char (&path)[SND_kDirectorySize])
{
    const char* name = localised ? "MAPS.LM0" : "MAPS.SM0";
    SND_fn_vResolveFileName(name, path, sizeof path);
    return path[0] != 0 ? SND_fn_hOpenFileReadSnd(path) : SND_kInvalidFileHandle;
}

// Takes the position reached by seeking to the end as the size, then rewinds to 0, so any earlier
// file position is lost.
std::uint64_t FileSize(SndFileHandle* file)
{
    const std::uint64_t size = SND_fn_ulSeekFileSnd(file, 0, 2);
    SND_fn_ulSeekFileSnd(file, 0, 0);
    return size;
}

// A short read counts as failure, as does a seek that ends anywhere but at the requested offset.
bool ReadAt(SndFileHandle* file, std::uint32_t offset, std::uint32_t count, void* destination)
{
    return SND_fn_ulSeekFileSnd(file, static_cast<std::int32_t>(offset), 0) == offset &&
           SND_fn_ulReadFileSnd(file, count, destination) == count;
}

bool IsSampleKind(const SndResDescriptor& descriptor)
{
    return descriptor.Type() == SND_C_RES_SAMPLE || descriptor.Type() == SND_C_RES_MULTITRACK;
}

// Created with the block: not a sample or MultiTrack, or streamed.
bool CreatedWithBlock(const SndResDescriptor& descriptor)
{
    // The rest, samples and MultiTracks that are not streamed, wait for a submap to bring their
    // data.
    return !IsSampleKind(descriptor) || SND_fn_bIsStreamedSnd(&descriptor);
}

// Does not check the index; callers keep it below descriptorCount. The result is a separate
// descriptor, not a view of the block.
SndResDescriptor DescriptorAt(const SndMapHalf& half, std::uint32_t index)
{
    SndResDescriptor descriptor;
    SND_ReadDescriptor(half.descriptors + SND_C_DESCRIPTOR_SIZE * index, SND_C_DESCRIPTOR_SIZE, &descriptor);
    return descriptor;
}

void ReportResource(const char* format, std::uint32_t id)
{
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(SND_ResourceNumber(id)),
                  static_cast<int>(SND_ResourceGroup(id)));
    SND_fn_vDisplayError(8, text);
}

// The entry of the submap in the half's table, or null.
const std::uint8_t* FindSubmap(const SndMapHalf& half, std::int32_t id)
{
    // An entry is five words: id, binding offset, binding count, sub-block offset and sub-block
    // count. Both offsets count from the table's start, and the first entry with the id wins.
    for (std::uint32_t i = 0; i < half.submapCount; ++i)
    {
        const std::uint8_t* entry = half.submaps + SND_kSubmapEntrySize * i;
        if (static_cast<std::int32_t>(Word(entry)) == id)
        {
            return entry;
        }
    }
    return nullptr;
}

// Checks every section of the block against the block and makes the half's view of it.
bool BindBlock(SndMapHalf& half)
{
    const std::uint8_t* block = half.block;
    const std::uint32_t size = half.blockSize;
    // The block header is nine words, the last one at byte 32, so anything shorter cannot be read.
    if (size < 36)
    {
        return false;
    }
    const std::uint32_t eventCount = Word(block + 8);
    const std::uint32_t descriptorCount = Word(block + 16);
    const std::uint32_t submapCount = Word(block + 24);
    // A section with a count of zero has its stored offset ignored and taken as 0, so an empty
    // section cannot fail the checks whatever its offset says.
    const std::uint32_t eventOffset = eventCount != 0 ? Word(block + 4) : 0;
    const std::uint32_t descriptorOffset = descriptorCount != 0 ? Word(block + 12) : 0;
    const std::uint32_t submapOffset = submapCount != 0 ? Word(block + 20) : 0;
    // Event records are read as words in place: their offset keeps them aligned.
    if (eventOffset % 4 != 0 || !Inside(eventOffset, eventCount, SND_kEventRecordSize, size) ||
        !Inside(descriptorOffset, descriptorCount, SND_C_DESCRIPTOR_SIZE, size) ||
        !Inside(submapOffset, submapCount, SND_kSubmapEntrySize, size))
    {
        return false;
    }
    half.events = eventCount != 0 ? reinterpret_cast<SndEvent*>(half.block + eventOffset) : nullptr;
    half.eventCount = eventCount;
    half.descriptors = descriptorCount != 0 ? block + descriptorOffset : nullptr;
    half.descriptorCount = descriptorCount;
    half.submaps = submapCount != 0 ? block + submapOffset : nullptr;
    half.submapCount = submapCount;
    // The submap entries' offsets count from the table's start.
    const std::uint64_t tableBytes = size - submapOffset;
    // Checking each entry's two lists here lets the submap functions walk them later without
    // testing bounds again. With a 1000-byte block and the table at 600, tableBytes is 400: two
    // bindings at offset 380 take 16 of the 20 bytes left and pass, three take 24 and fail.
    for (std::uint32_t i = 0; i < submapCount; ++i)
    {
        const std::uint8_t* entry = half.submaps + SND_kSubmapEntrySize * i;
        if (!Inside(Word(entry + 4), Word(entry + 8), SND_kMapBindingSize, tableBytes) ||
            !Inside(Word(entry + 12), Word(entry + 16), SND_kMapSubBlockSize, tableBytes))
        {
            return false;
        }
    }
    // The word at 32 only switches the extra data on. Its extent runs from the offset at 28 to the
    // end of the block, so an offset equal to the block size gives zero bytes.
    if (static_cast<std::int32_t>(Word(block + 32)) > 0)
    {
        if (Word(block + 28) > size)
        {
            return false;
        }
        half.extra = block + Word(block + 28);
        half.extraSize = size - Word(block + 28);
    }
    return true;
}

// Frees nothing, so whatever the half owns must be released before. The ids need SND_kNoMap
// explicitly, because a zeroed id of 0 would count as a loaded map or submap.
void ResetHalf(SndMapHalf& half)
{
    half = SndMapHalf{};
    half.mapId = SND_kNoMap;
    half.submapId = SND_kNoMap;
}

// Also runs for a block load that failed before the array existed, hence the null test. Only
// instances marked loaded are undone, which relies on the array having been zeroed when it was
// made.
void UnloadInstances(SndMapHalf& half)
{
    for (std::uint32_t i = 0; half.instances != nullptr && i < half.instanceCount; ++i)
    {
        if (half.instances[i].loaded)
        {
            SND_fn_vUnLoadResBinarySnd(&half.instances[i]);
        }
    }
    SND_FreeAndClear(half.instances);
    half.instanceCount = 0;
}

// Skips entries whose data is already null, which is how SND_LoadSubmap marks sub-blocks it has
// released early.
void FreeList(SndSubBlockList& list)
{
    for (std::uint32_t i = 0; list.entries != nullptr && i < list.count; ++i)
    {
        if (list.entries[i].data != nullptr)
        {
            SND_fn_vFreeSubBlockSnd(list.entries[i].data, list.entries[i].id);
        }
    }
    SND_FreeAndClear(list.entries);
    list.count = 0;
}

// A failed block load: what it made goes, the caller's buffer stays the caller's. A null text: already
// reported.
bool FailBlock(SndMapHalf& half, SndFileHandle* file, std::int32_t code, const char* text)
{
    if (file != SND_kInvalidFileHandle)
    {
        SND_fn_vCloseFileSnd(file);
    }
    // Instances go before the block, since they were created with a pointer to the extra data
    // inside it. callerBlock has to be read before ResetHalf clears it.
    UnloadInstances(half);
    if (!half.callerBlock)
    {
        SND_FreeAndClear(half.block);
    }
    ResetHalf(half);
    return text != nullptr ? Fail(code, text) : false;
}

// Appends to a list whose array already has room for count entries. On failure the problem has
// been reported and the sub-blocks made so far stay in the list, for the caller to free.
bool ReadSubBlocks(const std::uint8_t* table, std::uint32_t count, SndFileHandle* file, std::uint64_t fileSize,
                   SndSubBlockList& list)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // A stored sub-block is four words: id, size to allocate, bytes to read and file offset.
        // The bytes to read may be fewer than the allocation.
        const std::uint8_t* stored = table + SND_kMapSubBlockSize * i;
        const auto id = static_cast<std::int32_t>(Word(stored));
        const std::uint32_t allocation = Word(stored + 4);
        const std::uint32_t toRead = Word(stored + 8);
        const std::uint32_t offset = Word(stored + 12);
        // Reading more than the allocation would write past it.
        if (toRead > allocation || std::uint64_t{offset} + toRead > fileSize)
        {
            return Fail(13, kCorrupted);
        }
        void* data = nullptr;
        // The allocator can throw as well as return null; catching here leaves data null, so both
        // end in the same report.
        try
        {
            data = SND_fn_pAllocSubBlockSnd(allocation == 0 ? 1 : allocation, nullptr, id);
        }
        catch (const cvn::MemoryException&)
        {
        }
        if (data == nullptr)
        {
            return Fail(10, "ERROR: Cannot load submap, memory allocation failed.");
        }
        // Entered in the list before the read, so that a failed read still leaves the memory where
        // the caller's FreeList finds it. A stored size of 0 is kept as 0 here although one byte
        // was requested.
        list.entries[list.count++] = SndSubBlock{id, allocation, data};
        if (SND_fn_ulSeekFileSnd(file, static_cast<std::int32_t>(offset), 0) != offset ||
            SND_fn_ulReadSubBlockSnd(file, toRead, data, id) != toRead)
        {
            return Fail(13, kCorrupted);
        }
    }
    return true;
}

// Creates the sample resources that a submap's bindings name, using the memory in list. Problems
// are reported one by one and the loop goes on, so a bad binding does not make the submap load
// fail.
void CreateBoundResources(const std::uint8_t* bindings, std::uint32_t count, const SndMapHalf& owner,
                          const SndSubBlockList& list)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t id = Word(bindings + SND_kMapBindingSize * i);
        const std::uint32_t offset = Word(bindings + SND_kMapBindingSize * i + 4);
        if (id == kNoBinding)
        {
            continue;
        }
        SndResource* instance = SND_fn_pGetBinRes(id);
        // The id selects the half that holds the descriptor, which need not be the owner of the
        // submap. For example 0x80000003 is index 3 in the fixed slot's common half, and
        // 0xC0000005 is index 5 in its localised half.
        const SndMapHalf& half = SND_GetMapSlot(SND_IsFixedSlotId(id)).halves[SND_IsLocalisedHalfId(id) ? 1 : 0];
        const std::uint32_t index = SND_MapIndexOfId(id);
        if (instance == nullptr || half.descriptors == nullptr || index >= half.descriptorCount)
        {
            SND_fn_vDisplayError(8, "ERROR: Cannot find block resource disk");
            continue;
        }
        const SndResDescriptor descriptor = DescriptorAt(half, index);
        // A resource bound twice is made once: making it again would lose what the first made.
        if (!IsSampleKind(descriptor) || instance->loaded)
        {
            continue;
        }
        // The descriptor decides which kind of sub-block holds its data; the first list entry with
        // that id is used.
        const std::int32_t kind = SND_fn_lGetSubBlockKindSnd(&descriptor);
        const SndSubBlock* block = nullptr;
        for (std::uint32_t b = 0; b < list.count && block == nullptr; ++b)
        {
            block = list.entries[b].id == kind ? &list.entries[b] : nullptr;
        }
        if (block == nullptr)
        {
            SND_fn_vDisplayError(8, "ERROR: Cannot find SubBlock in SubMap list.");
            continue;
        }
        // Evaluated before the call so that block->size - offset cannot wrap. With a 4096-byte
        // sub-block and offset 4000, the resource is offered 96 bytes. The extra data comes from
        // the submap's owner, not from the half holding the descriptor.
        const bool inside = offset <= block->size;
        if (!inside || !SND_fn_bLoadResSnd(&descriptor, instance, static_cast<std::uint8_t*>(block->data) + offset,
                                           block->size - offset, owner.extra, owner.extraSize))
        {
            ReportResource("ERROR: Resource %d from the group %d cannot be loaded.", descriptor.Id());
        }
    }
}
} // namespace

SndMapSlot& SND_GetMapSlot(bool fixed)
{
    return g_slots[fixed ? 1 : 0];
}

// Has to run before the first load: the static slots start zeroed, and a mapId of 0 differs from
// SND_kNoMap, so SND_LoadMapBlock would refuse them as occupied. It frees nothing, so loaded maps
// must be unloaded first.
void SND_ResetMapSlots()
{
    for (SndMapSlot& slot : g_slots)
    {
        slot = SndMapSlot{};
        ResetHalf(slot.halves[0]);
        ResetHalf(slot.halves[1]);
    }
}

// On failure it returns null and leaves *count unwritten. The returned array belongs to the cache
// and is valid until SND_EmptyMapCaches.
const SndMapDescriptor* SND_GetMapDescriptors(bool localised, std::uint32_t* count)
{
    Cache& cache = g_caches[localised ? 1 : 0];
    if (!cache.loaded)
    {
        char path[SND_kDirectorySize];
        SndFileHandle* file = OpenMapsFile(localised, path);
        if (file == SND_kInvalidFileHandle)
        {
            char text[SND_kDirectorySize + 48];
            std::snprintf(text, sizeof text, "ERROR: Cannot open maps file %s.", path);
            Fail(12, text);
            return nullptr;
        }
        std::uint8_t header[SND_kMapsHeaderSize];
        const std::uint64_t fileSize = FileSize(file);
        bool read = false;
        // The header words are version, table offset and map count. They are checked before any
        // allocation, so a count too large for the file is never used to size memory. Two maps at
        // offset 12 need 104 more bytes, that is a file of at least 116.
        if (!ReadAt(file, 0, sizeof header, header))
        {
            char text[SND_kDirectorySize + 64];
            std::snprintf(text, sizeof text, "ERROR: Error reading, project file is corrupted %s.", path);
            Fail(13, text);
        }
        else if (Word(header) != SND_kMapsVersion)
        {
            Fail(13, "ERROR: Invalid Maps ZevUrur version number.");
        }
        else if (!Inside(Word(header + 4), Word(header + 8), SND_kMapDescriptorSize, fileSize))
        {
            Fail(13, kCorrupted);
        }
        else
        {
            const std::uint32_t stored = Word(header + 8);
            auto* bytes = static_cast<std::uint8_t*>(SND_TryAllocSnd(SND_kMapDescriptorSize * stored));
            auto* descriptors = static_cast<SndMapDescriptor*>(SND_TryAllocSnd(sizeof(SndMapDescriptor) * stored));
            if (bytes == nullptr || descriptors == nullptr)
            {
                Fail(10, "ERROR: Cannot get maps descriptors, memory allocation failed.");
            }
            else if (SND_fn_ulSeekFileSnd(file, static_cast<std::int32_t>(Word(header + 4)), 0) != Word(header + 4))
            {
                Fail(13, kCorrupted);
            }
            else if (SND_fn_ulReadFileSnd(file, static_cast<std::uint32_t>(SND_kMapDescriptorSize * stored), bytes) !=
                     SND_kMapDescriptorSize * stored)
            {
                Fail(13, "ERROR: Error reading, project file is corrupted.");
            }
            else
            {
                for (std::uint32_t i = 0; i < stored; ++i)
                {
                    const std::uint8_t* at = bytes + SND_kMapDescriptorSize * i;
                    SndMapDescriptor& d = descriptors[i];
                    d = SndMapDescriptor{Word(at), static_cast<std::int32_t>(Word(at + 4)), Word(at + 8),
                                         Word(at + 12), {}};
                    // Copies 36 bytes into a 37-byte array that was just zeroed, so the last byte
                    // stays a terminator even when the stored name fills its field.
                    std::memcpy(d.name, at + 16, SND_kMapNameSize);
                }
                cache = Cache{true, descriptors, stored};
                // The cache owns the array now; clearing the local pointer keeps the shared
                // cleanup below from freeing it.
                descriptors = nullptr;
                read = true;
            }
            SND_FreeAndClear(bytes);
            SND_FreeAndClear(descriptors);
        }
        SND_fn_vCloseFileSnd(file);
        if (!read)
        {
            return nullptr;
        }
    }
    *count = cache.count;
    return cache.descriptors;
}

// Null means either that the list could not be read, which is reported, or that no map has the
// name, which is silent here. The load and unload functions report a null descriptor themselves.
const SndMapDescriptor* SND_FindMapDescriptor(bool localised, const char* name)
{
    std::uint32_t count = 0;
    const SndMapDescriptor* descriptors = SND_GetMapDescriptors(localised, &count);
    if (descriptors == nullptr)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot get Map description, Maps description list is invalid.");
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (SND_fn_lStriCmp(descriptors[i].name, name) == 0)
        {
            return &descriptors[i];
        }
    }
    return nullptr;
}

// Invalidates every descriptor pointer handed out earlier. The next request reads the file again.
void SND_EmptyMapCaches()
{
    for (Cache& cache : g_caches)
    {
        SND_FreeAndClear(cache.descriptors);
        cache = Cache{};
    }
}

// Loads a map's block into the half chosen by descriptor->fixed and localised. A given buffer must
// be exactly blockSize bytes and stay alive while the map is loaded, because events and tables are
// used in place. Any failure returns the half to its empty state.
bool SND_LoadMapBlock(const SndMapDescriptor* descriptor, bool localised, std::uint8_t* buffer,
                      std::uint32_t bufferSize)
{
    if (descriptor == nullptr)
    {
        return Fail(8, "ERROR: Cannot find map in project.");
    }
    SndMapHalf& half = SND_GetMapSlot(descriptor->fixed != 0).halves[localised ? 1 : 0];
    if (half.mapId != SND_kNoMap)
    {
        return Fail(8, descriptor->fixed != 0 ? "ERROR: Map fix is already loaded."
                                              : "ERROR: A map is already loaded, cannot load more than one map at a time.");
    }
    ResetHalf(half);
    // Set ahead of the first possible failure, since FailBlock relies on it to leave the caller's
    // buffer alone.
    half.callerBlock = buffer != nullptr;
    char path[SND_kDirectorySize];
    SndFileHandle* file = OpenMapsFile(localised, path);
    if (file == SND_kInvalidFileHandle)
    {
        return FailBlock(half, file, 12, "ERROR: Cannot open maps file.");
    }
    // The block comes from the file: it must lie in it before memory is given to it.
    if (std::uint64_t{descriptor->blockOffset} + descriptor->blockSize > FileSize(file))
    {
        return FailBlock(half, file, 13, kCorrupted);
    }
    // A buffer of another size, even a larger one, gives a null block and ends in the memory error
    // below: 8192 bytes offered for a 4096-byte block are refused.
    half.block = buffer != nullptr ? (bufferSize == descriptor->blockSize ? buffer : nullptr)
                                   : static_cast<std::uint8_t*>(SND_TryAllocSnd(descriptor->blockSize));
    half.blockSize = descriptor->blockSize;
    if (half.block == nullptr)
    {
        return FailBlock(half, file, 10, "ERROR: Cannot allocate sufficient memory to load map descriptor.");
    }
    if (!ReadAt(file, descriptor->blockOffset, descriptor->blockSize, half.block) || !BindBlock(half))
    {
        return FailBlock(half, file, 13, kCorrupted);
    }
    half.instances = static_cast<SndResource*>(SND_TryAllocSnd(sizeof(SndResource) * half.descriptorCount));
    if (half.instances == nullptr)
    {
        return FailBlock(half, file, 10, "ERROR: Cannot load map information, memory allocation failed.");
    }
    // Zeroed before instanceCount is set, so that cleanup after a failure sees only instances
    // whose loaded flag is meaningful.
    std::memset(static_cast<void*>(half.instances), 0, sizeof(SndResource) * half.descriptorCount);
    half.instanceCount = half.descriptorCount;
    for (std::uint32_t i = 0; i < half.instanceCount; ++i)
    {
        half.instances[i].id = DescriptorAt(half, i).Id();
    }
    // Events are initialised in place and are given the extra data, so BindBlock must have run.
    for (std::uint32_t i = 0; i < half.eventCount; ++i)
    {
        SND_fn_bInitBinEvent(&half.events[i], half.extra, half.extraSize);
    }
    // Resources that wait for a submap keep only their id for now. One failed creation abandons
    // the whole block, unlike a failed binding in a submap.
    for (std::uint32_t i = 0; i < half.descriptorCount; ++i)
    {
        const SndResDescriptor resource = DescriptorAt(half, i);
        if (CreatedWithBlock(resource) &&
            !SND_fn_bLoadResSnd(&resource, &half.instances[i], nullptr, 0, half.extra, half.extraSize))
        {
            ReportResource("ERROR: Resource %d from the group %d cannot be loaded.", resource.Id());
            return FailBlock(half, file, 8, nullptr);
        }
    }
    SND_fn_vCloseFileSnd(file);
    // Set last, so the half counts as holding a map only once everything has succeeded.
    half.mapId = descriptor->id;
    return true;
}

// Expects the half's submaps to be unloaded already, because the reset forgets fixList and subList
// without freeing them. keepBlock alone decides whether the block is freed; callerBlock is not
// consulted, so a caller keeping its own buffer passes true.
bool SND_UnLoadMapBlock(const SndMapDescriptor* descriptor, bool localised, bool keepBlock)
{
    if (descriptor == nullptr)
    {
        return Fail(8, "ERROR: Cannot find map in project.");
    }
    SndMapHalf& half = SND_GetMapSlot(descriptor->fixed != 0).halves[localised ? 1 : 0];
    if (half.mapId == SND_kNoMap)
    {
        return Fail(8, "ERROR: Can't unload Map, map Id specified is invalid.");
    }
    // Stops the block's own resources in a first pass, before any of them is unloaded.
    for (std::uint32_t i = 0; i < half.instanceCount; ++i)
    {
        if (half.instances[i].loaded && CreatedWithBlock(DescriptorAt(half, i)))
        {
            SND_fn_vStopBeforeUnLoadResSnd(&half.instances[i]);
        }
    }
    UnloadInstances(half);
    // The event records lie inside the block, so they are marked unbound before it may be freed.
    for (std::uint32_t i = 0; i < half.eventCount; ++i)
    {
        half.events[i].SetBound(false);
    }
    if (!keepBlock)
    {
        SND_FreeAndClear(half.block);
    }
    ResetHalf(half);
    return true;
}

// Loads one submap of a half whose block is present. Because any loaded submap blocks a further
// load, the fix submap must come before the other one.
bool SND_LoadSubmap(std::int32_t id, SndMapSlot& slot, bool localised)
{
    SndMapHalf& half = slot.halves[localised ? 1 : 0];
    if (id == SND_kSubmapFix && half.fixLoaded)
    {
        return Fail(8, "ERROR: Submap fix of map already loaded.");
    }
    if (half.submapId != SND_kNoMap)
    {
        return Fail(8, "ERROR: A SubMap is already loaded.");
    }
    if (half.block == nullptr)
    {
        return Fail(8, "ERROR: Invalid Map header.");
    }
    const std::uint8_t* entry = FindSubmap(half, id);
    if (entry == nullptr)
    {
        return Fail(8, "ERROR: Cannot find SubMap.");
    }
    const std::uint32_t subBlockCount = Word(entry + 16);
    // Room for every sub-block is reserved, but the count starts at 0 and grows as they are read,
    // so FreeList touches only filled entries.
    SndSubBlockList list{static_cast<SndSubBlock*>(SND_TryAllocSnd(sizeof(SndSubBlock) * subBlockCount)), 0};
    if (list.entries == nullptr)
    {
        return Fail(10, "ERROR: Allocation problem.");
    }
    char path[SND_kDirectorySize];
    SndFileHandle* file = OpenMapsFile(localised, path);
    if (file == SND_kInvalidFileHandle)
    {
        FreeList(list);
        return Fail(12, "ERROR: Cannot open maps file.");
    }
    if (!ReadSubBlocks(half.submaps + Word(entry + 12), subBlockCount, file, FileSize(file), list))
    {
        FreeList(list);
        SND_fn_vCloseFileSnd(file);
        return false;
    }
    // The bindings are handled after all sub-blocks are in memory, as a resource may need any kind
    // from the list.
    CreateBoundResources(half.submaps + Word(entry + 4), Word(entry + 8), half, list);
    // Sub-blocks of index 1 are needed only while the resources are created and are released at
    // once. The others stay until the submap is unloaded.
    for (std::uint32_t i = 0; i < list.count; ++i)
    {
        if (SND_fn_lSubBlockIdToIndexSnd(list.entries[i].id) == 1)
        {
            SND_fn_vFreeSubBlockSnd(list.entries[i].data, list.entries[i].id);
            list.entries[i].data = nullptr;
        }
    }
    SND_fn_vCloseFileSnd(file);
    if (id == SND_kSubmapFix)
    {
        half.fixList = list;
        half.fixLoaded = 1;
    }
    else
    {
        half.subList = list;
        half.submapId = id;
    }
    return true;
}

// Undoes SND_LoadSubmap. The fix submap can go only after the other submap has gone, the reverse
// of the loading order.
bool SND_UnLoadSubmap(std::int32_t id, SndMapSlot& slot, bool localised)
{
    SndMapHalf& half = slot.halves[localised ? 1 : 0];
    if (id == SND_kNoMap)
    {
        return Fail(8, "ERROR: Can't unload SubMap, SubMap Id specified is invalid.");
    }
    if (id == SND_kSubmapFix && half.submapId != SND_kNoMap)
    {
        return Fail(8, "ERROR: Can't unload SubMapFix because another SubMap is loaded.");
    }
    const bool loaded = id == SND_kSubmapFix ? half.fixLoaded != 0 : half.submapId == id;
    if (!loaded)
    {
        return Fail(8, half.submapId == SND_kNoMap ? "ERROR: Can't unload SubMap, there's no SubMap currently loaded."
                                                   : "ERROR: Can't unload SubMap, another SubMap is loaded.");
    }
    if (half.block == nullptr)
    {
        return Fail(8, "ERROR: Invalid Map header.");
    }
    // The entry is looked up again because the half stores only the submap's id, not its bindings.
    const std::uint8_t* entry = FindSubmap(half, id);
    if (entry == nullptr)
    {
        return Fail(8, "ERROR: Cannot find SubMap.");
    }
    bool result = true;
    // The resources go before the memory they were made from.
    const std::uint8_t* bindings = half.submaps + Word(entry + 4);
    for (std::uint32_t i = 0; i < Word(entry + 8); ++i)
    {
        const std::uint32_t binary = Word(bindings + SND_kMapBindingSize * i);
        if (binary == kNoBinding)
        {
            continue;
        }
        SndResource* instance = SND_fn_pGetBinRes(binary);
        const SndMapHalf& owner = SND_GetMapSlot(SND_IsFixedSlotId(binary)).halves[SND_IsLocalisedHalfId(binary) ? 1 : 0];
        const std::uint32_t index = SND_MapIndexOfId(binary);
        // Mirrors what CreateBoundResources would make: only sample kinds are undone here. The
        // index is tested before DescriptorAt, which does not check it.
        if (instance == nullptr || index >= owner.descriptorCount || !IsSampleKind(DescriptorAt(owner, index)))
        {
            continue;
        }
        if (instance->loaded)
        {
            SND_fn_vUnLoadResBinarySnd(instance);
        }
        else
        {
            ReportResource("ERROR: Can't unload resource %d from %d group which is not loaded.", instance->id);
            // A resource that was not loaded makes the result false, but the loop continues and
            // the memory is still freed, so the submap is gone either way.
            result = false;
        }
    }
    FreeList(id == SND_kSubmapFix ? half.fixList : half.subList);
    if (id == SND_kSubmapFix)
    {
        half.fixLoaded = 0;
    }
    else
    {
        half.submapId = SND_kNoMap;
    }
    return result;
}

// Stops what the submap's bindings name, including resources held in other halves, and leaves
// everything loaded. Call it before SND_UnLoadSubmap, which does not itself stop sounds through
// SND_fn_vStopBeforeUnLoadResSnd.
void SND_StopSubmapSounds(std::int32_t id, SndMapHalf& half)
{
    if (half.block == nullptr)
    {
        Fail(8, "ERROR: Cannot stop sounds of SubMap, invalid Map header.");
        return;
    }
    const std::uint8_t* entry = FindSubmap(half, id);
    if (entry == nullptr)
    {
        Fail(8, "ERROR: Cannot stop sounds of SubMap, SubMap not found.");
        return;
    }
    const std::uint8_t* bindings = half.submaps + Word(entry + 4);
    for (std::uint32_t i = 0; i < Word(entry + 8); ++i)
    {
        const std::uint32_t binary = Word(bindings + SND_kMapBindingSize * i);
        SndResource* instance = binary != kNoBinding ? SND_fn_pGetBinRes(binary) : nullptr;
        if (instance != nullptr && instance->loaded)
        {
            SND_fn_vStopBeforeUnLoadResSnd(instance);
        }
    }
}

// Covers the half in three steps: the current submap, the fix submap, then the resources created
// with the block. On a half that has been reset, none of the three has anything to do.
void SND_StopHalfSounds(SndMapHalf& half)
{
    if (half.submapId != SND_kNoMap)
    {
        SND_StopSubmapSounds(half.submapId, half);
    }
    if (half.fixLoaded)
    {
        SND_StopSubmapSounds(SND_kSubmapFix, half);
    }
    for (std::uint32_t i = 0; i < half.instanceCount; ++i)
    {
        if (half.instances[i].loaded && CreatedWithBlock(DescriptorAt(half, i)))
        {
            SND_fn_vStopBeforeUnLoadResSnd(&half.instances[i]);
        }
    }
}
