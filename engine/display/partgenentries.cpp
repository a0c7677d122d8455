/*
 * Keeps the emission entries of each visual that shows a particle generator, and lends their
 * particles out of one static pool. An instance hangs off the visual and is rebuilt when its
 * serial differs from the generator's, so a reset merely bumps the generator's serial and lets
 * SyncInstance do the rest. Entry 0 is made by that rebuild with key 1; AddEntry appends more
 * under keys from a global counter. Removal moves the last entry into the gap, so keys stay valid
 * while indexes and entry pointers do not. Pool blocks carry no length and must be freed with the
 * count they were allocated with.
 */
#include "engine/display/partgenentries.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/partforce.h"
#include "engine/display/partgen.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
constexpr std::int32_t kMapWords = DISP_PARTICLE_POOL_SLOTS / 32;
// Key 1 belongs to the entry that SyncInstance makes, so counted keys start at 2.
constexpr std::int32_t kFirstKey = 2;
constexpr std::int32_t kKeyWrapBit = 0x8000000;
constexpr std::uint8_t kIdleBit = 0x08;

// Aligned to 256 bytes: the swirl derives per-particle variation from address bits.
alignas(256) DISP_Particle g_pool[DISP_PARTICLE_POOL_SLOTS][DISP_PARTICLE_SLOT_SIZE];
// One bit per pool slot, set while a block covers it; slot 37 is bit 5 of word 1.
std::uint32_t g_occupied[kMapWords];
std::int32_t g_nextKey = kFirstKey;

bool SlotOccupied(std::int32_t slot)
{
    return (g_occupied[slot / 32] >> (slot % 32)) & 1u;
}

// The bound against the pool size keeps a run that would reach past the end from writing outside
// the map.
void MarkSlots(std::int32_t first, std::int32_t count, bool occupied)
{
    for (std::int32_t slot = first; slot < first + count && slot < DISP_PARTICLE_POOL_SLOTS; ++slot)
    {
        const std::uint32_t bit = 1u << (slot % 32);
        g_occupied[slot / 32] = occupied ? g_occupied[slot / 32] | bit : g_occupied[slot / 32] & ~bit;
    }
}

// Rounds up to whole slots: 32 particles take 1 slot, 33 take 2 and 70 take 3. Zero or a negative
// count gives 0, which makes Alloc return null and Free clear no bits.
std::int32_t SlotsFor(std::int32_t count)
{
    return count > 0 ? (count + DISP_PARTICLE_SLOT_SIZE - 1) / DISP_PARTICLE_SLOT_SIZE : 0;
}

// particleEntries points at the whole instance, not at its entry array.
DISP_PartGenInstance* InstanceOfVisual(const OBJ_Visual* visual)
{
    return visual ? static_cast<DISP_PartGenInstance*>(visual->particleEntries) : nullptr;
}

void* ZeroedAlloc(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

void ZeroEntries(DISP_PartGenEntry* entries, std::int32_t count, std::uint32_t flags)
{
    std::memset(entries, 0, sizeof(DISP_PartGenEntry) * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        entries[i].entryFlags = flags;
    }
}

// Removes the entry at index: the last entry takes its place.
void RemoveEntryAt(DISP_PartGenInstance* instance, std::int32_t index)
{
    DISP_PartGenEntry* entry = &instance->entries[index];
    DISP_PartGen_FreeEntryData(entry, instance);
    const std::int32_t last = instance->entryCount - 1;
    if (index != last)
    {
        *entry = instance->entries[last];
    }
    // The moved entry's pointers now belong to the entry at index. Without this wipe the vacated
    // place would still hold them, and FreeEntries, which walks the full capacity, would free them
    // a second time.
    std::memset(&instance->entries[last], 0, sizeof(DISP_PartGenEntry));
    --instance->entryCount;
}

// Brings the object being drawn up to date at once; instances of other objects keep the old serial
// and rebuild when they are next synchronised.
void SyncCurrentObject(DISP_ParticleGenerator* generator)
{
    OBJ_GameObject* object = DISP_CurrentContext ? DISP_CurrentContext->currentObject : nullptr;
    if (DISP_ObjGetParticleGenerator(object))
    {
        if (DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object))
        {
            DISP_PartGen_SyncInstance(generator, instance);
        }
    }
}

// Rows 0 to 2 take the axes and row 3 the position. The flag word ends up non-zero, which marks
// the entry as having a matrix of its own.
void SetMatrixFromAxes(MATH_Matrix* m, const MATH_Vector* axes[3], const MATH_Vector* position)
{
    *m = MATH_IdentityMatrix;
    for (int row = 0; row < 3; ++row)
    {
        m->m[row][0] = axes[row]->x;
        m->m[row][1] = axes[row]->y;
        m->m[row][2] = axes[row]->z;
        m->m[row][3] = 1.0f;
    }
    m->m[3][0] = position->x;
    m->m[3][1] = position->y;
    m->m[3][2] = position->z;
    m->m[3][3] = 1.0f;
    m->flags = MATH_MF_TRANSLATION | MATH_MF_ROTATION;
}
} // namespace

// Scans for the first run of free slots that is long enough. With slots 0 and 1 free, 2 taken and
// 3 to 5 free, a request for 70 particles skips the short run and returns slot 3. The particles
// are not cleared, and null means that no run was long enough, even if the free slots would
// suffice in total.
DISP_Particle* DISP_ParticlePool_Alloc(std::int32_t count)
{
    const std::int32_t needed = SlotsFor(count);
    if (needed == 0)
    {
        return nullptr;
    }
    std::int32_t runStart = 0;
    std::int32_t runLength = 0;
    for (std::int32_t slot = 0; slot < DISP_PARTICLE_POOL_SLOTS; ++slot)
    {
        if (SlotOccupied(slot))
        {
            // A taken slot breaks the run, because a block has to be contiguous for entries to
            // index it as a plain array.
            runLength = 0;
            continue;
        }
        if (runLength == 0)
        {
            runStart = slot;
        }
        if (++runLength == needed)
        {
            MarkSlots(runStart, needed, true);
            return g_pool[runStart];
        }
    }
    return nullptr;
}

void DISP_ParticlePool_Free(DISP_Particle* block, std::int32_t count)
{
    if (!block)
    {
        return;
    }
    // Blocks begin on a slot boundary, so the distance in particles divided by 32 gives the first
    // slot: offset 96 is slot 3.
    const std::int32_t first = static_cast<std::int32_t>((block - g_pool[0]) / DISP_PARTICLE_SLOT_SIZE);
    MarkSlots(first, SlotsFor(count), false);
}

// Forgets every block without touching the entries that point at them; the particle data itself
// stays in place.
void DISP_ParticlePool_Clear()
{
    std::memset(g_occupied, 0, sizeof g_occupied);
}

const DISP_Particle* DISP_ParticlePool_Base()
{
    return g_pool[0];
}

DISP_PartGenInstance* DISP_PartGen_InstanceOf(OBJ_GameObject* object)
{
    if (!object || !(object->identityFlags & OBJ_ID_VISUAL) || !object->base)
    {
        return nullptr;
    }
    return InstanceOfVisual(object->base->visual);
}

void DISP_PartGen_CreateInstance(OBJ_Visual* visual)
{
    auto* instance = static_cast<DISP_PartGenInstance*>(ZeroedAlloc(sizeof(DISP_PartGenInstance)));
    // The generator's serial is compared with this value, so a serial other than -1 makes the
    // first synchronisation build the entries.
    instance->serial = -1;
    visual->particleEntries = instance;
    // A visual showing another type of graphic object still gets an instance, but one without
    // entries; AddEntry answers -1 for it.
    if (DISP_GraphicObjectTypeIndex(visual->graphicObject) == DISP_TYPE_PARTICLE_GENERATOR)
    {
        DISP_PartGen_SyncInstance(reinterpret_cast<DISP_ParticleGenerator*>(visual->graphicObject), instance);
    }
}

void DISP_PartGen_DestroyInstance(OBJ_Visual* visual)
{
    if (DISP_PartGenInstance* instance = InstanceOfVisual(visual))
    {
        DISP_PartGen_FreeEntries(instance);
        MEM_Free(instance);
    }
    visual->particleEntries = nullptr;
}

// Does nothing while the serials agree, so it is cheap to call repeatedly. On a mismatch all
// entries are dropped, including those added by key, and just entry 0 is made again from the
// generator's settings.
void DISP_PartGen_SyncInstance(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance)
{
    if (instance->serial == generator->serial)
    {
        return;
    }
    // Must come before maxParticles changes, since the old value tells how many pool slots each
    // old block covers.
    DISP_PartGen_FreeEntries(instance);
    instance->entryCapacity = generator->entryCapacity > 0 ? generator->entryCapacity : 1;
    instance->maxParticles = generator->maxParticles;
    // A generator without particles leaves entries null, and the serial is still taken over so
    // that the next call returns early.
    if (instance->maxParticles != 0)
    {
        instance->entries = static_cast<DISP_PartGenEntry*>(MEM_GetDefaultAllocator()->MallocOrThrow(
            sizeof(DISP_PartGenEntry) * static_cast<std::size_t>(instance->entryCapacity)));
        ZeroEntries(instance->entries, instance->entryCapacity, 0);
        DISP_PartGenEntry& first = instance->entries[0];
        first.entryFlags = generator->flags;
        instance->entryCount = 1;
        first.key = 1;
        first.matrix = MATH_IdentityMatrix;
        // A zero flag word makes this entry follow the owner object's matrix.
        first.matrix.flags = 0;
        first.budget = instance->maxParticles;
        LOA_ReleaseHandle(first.attachHandle);
        first.attachHandle = nullptr;
    }
    instance->serial = generator->serial;
}

// Takes everything the entry owns but leaves the entry in the list; clearing the pointers keeps a
// second call from releasing the same memory again. instance->maxParticles must still be the value
// the block was allocated with.
void DISP_PartGen_FreeEntryData(DISP_PartGenEntry* entry, DISP_PartGenInstance* instance)
{
    DISP_ParticlePool_Free(entry->particles, instance->maxParticles);
    entry->particles = nullptr;
    LOA_ReleaseHandle(entry->attachHandle);
    entry->attachHandle = nullptr;
    MEM_Free(entry->rotations);
    entry->rotations = nullptr;
    MEM_Free(entry->colours);
    entry->colours = nullptr;
    DISP_PartForce_Free(entry);
}

void DISP_PartGen_FreeEntries(DISP_PartGenInstance* instance)
{
    if (instance->maxParticles != 0 && instance->entries)
    {
        // Runs over the capacity rather than the count; places beyond the count are zero-filled
        // and own nothing.
        for (std::int32_t i = 0; i < instance->entryCapacity; ++i)
        {
            DISP_PartGen_FreeEntryData(&instance->entries[i], instance);
        }
    }
    MEM_Free(instance->entries);
    instance->entries = nullptr;
    instance->entryCount = 0;
    instance->maxParticles = 0;
}

std::int32_t DISP_PartGen_AddEntry(DISP_ParticleGenerator* generator, OBJ_GameObject* object,
                                   const MATH_Vector* position, const MATH_Vector* axisX, const MATH_Vector* axisY,
                                   const MATH_Vector* axisZ, OBJ_GameObject* attachObject, float userValue)
{
    DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object);
    if (!instance || !instance->entries)
    {
        return -1;
    }
    if (instance->entryCount >= instance->entryCapacity)
    {
        // Tries to win room by dropping finished entries before the array grows. This may reorder
        // the entries after the first.
        DISP_PartGen_CompactEntries(generator, instance);
        if (instance->entryCount >= instance->entryCapacity)
        {
            if (instance->entryCapacity >= 32)
            {
                return -1;
            }
            // Growth goes by two places while the capacity is below 32: starting from 1 it passes
            // 3, 5 and so on to 33, then stops. The array may move, so entry pointers taken before
            // this call are no longer valid.
            const std::int32_t capacity = instance->entryCapacity + 2;
            instance->entries = static_cast<DISP_PartGenEntry*>(MEM_GetDefaultAllocator()->ReallocOrThrow(
                instance->entries, sizeof(DISP_PartGenEntry) * static_cast<std::size_t>(capacity)));
            ZeroEntries(&instance->entries[instance->entryCapacity], 2, generator->flags);
            instance->entryCapacity = capacity;
        }
    }
    object->thirdFlags &= static_cast<std::uint8_t>(~kIdleBit);
    DISP_PartGenEntry& entry = instance->entries[instance->entryCount++];
    std::memset(&entry, 0, sizeof entry);
    entry.key = g_nextKey++;
    // Restarts the counter at 2 once it reaches 0x8000000, which keeps keys positive and apart
    // from the -1 of a failed call.
    if (g_nextKey & kKeyWrapBit)
    {
        g_nextKey = kFirstKey;
    }
    entry.budget = instance->maxParticles;
    if (attachObject)
    {
        entry.attachHandle = LOA_GetHandleFromAddress(attachObject);
    }
    // A zero-length X axis counts as no axes at all, whatever Y and Z hold.
    const bool noAxes =
        (!axisX && !axisY && !axisZ) || (axisX && axisX->x == 0.0f && axisX->y == 0.0f && axisX->z == 0.0f);
    const MATH_Vector* axes[3] = {axisX, axisY, axisZ};
    if (noAxes && !attachObject)
    {
        // Without axes or an attached object the entry copies the owner's orientation as it is now
        // and replaces the translation. Setting the translation flag keeps the flag word from
        // being 0, which would make the owner's matrix be used instead.
        entry.matrix = object->matrices ? object->matrices[0] : MATH_IdentityMatrix;
        entry.matrix.m[3][0] = position->x;
        entry.matrix.m[3][1] = position->y;
        entry.matrix.m[3][2] = position->z;
        entry.matrix.flags |= MATH_MF_TRANSLATION;
    }
    else
    {
        const MATH_Vector* unit[3] = {&MATH_XAxis, &MATH_YAxis, &MATH_ZAxis};
        // An incomplete set of axes is replaced as a whole by the unit axes, so given and default
        // axes are not mixed.
        const bool useUnit = noAxes || !axisX || !axisY || !axisZ;
        SetMatrixFromAxes(&entry.matrix, useUnit ? unit : axes, position);
    }
    entry.localMatrix = entry.matrix;
    entry.userValue = userValue;
    return entry.key;
}

// An unknown key changes nothing. Otherwise the last entry may move to the freed index, so a
// caller holding indexes must look them up again.
void DISP_PartGen_RemoveEntryByKey(DISP_PartGenInstance* instance, std::int32_t key)
{
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        if (instance->entries[i].key == key)
        {
            RemoveEntryAt(instance, i);
            return;
        }
    }
}

void DISP_PartGen_SetEntryFlags(DISP_PartGenInstance* instance, std::int32_t key, std::uint32_t bits, std::int32_t set)
{
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        DISP_PartGenEntry& entry = instance->entries[i];
        if (entry.key == key)
        {
            // A non-zero set turns the given bits on, zero turns them off; other bits keep their
            // state.
            entry.entryFlags = set ? entry.entryFlags | bits : entry.entryFlags & ~bits;
            return;
        }
    }
}

// Drops entries that have no live particles and can bring no more: their budget is used up, or the
// pause bit is set in both the generator and the entry. Returns the number left.
std::int32_t DISP_PartGen_CompactEntries(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance)
{
    // Entry 0 is skipped, so the generator's own entry survives even when it is finished.
    std::int32_t i = 1;
    while (i < instance->entryCount)
    {
        const DISP_PartGenEntry& entry = instance->entries[i];
        const bool paused = (generator->flags & DISP_PG_F1_PAUSE) && (entry.entryFlags & DISP_PG_F1_PAUSE);
        if (entry.liveCount == 0 && (paused || entry.budget == 0))
        {
            // The index stays put, because the former last entry now sits here and needs the same
            // test.
            RemoveEntryAt(instance, i);
        }
        else
        {
            ++i;
        }
    }
    return instance->entryCount;
}

std::int32_t DISP_PartGen_GetNextKey()
{
    return g_nextKey;
}

void DISP_PartGen_SetNextKey(std::int32_t key)
{
    g_nextKey = key;
}

void DISP_PartGen_Reset(DISP_ParticleGenerator* generator, std::int32_t arg)
{
    ++generator->serial;
    // With -1 the current object is left alone too and rebuilds at its next synchronisation.
    if (arg != -1)
    {
        SyncCurrentObject(generator);
    }
}

void DISP_PartGen_ResetCurrent(DISP_GraphicObject* object)
{
    auto* generator = reinterpret_cast<DISP_ParticleGenerator*>(object);
    ++generator->serial;
    SyncCurrentObject(generator);
}

// Fills in the entry's storage on demand. When the pool has no fitting run, particles stays null
// and no arrays are made, so users of an entry must test the pointer.
void DISP_PartGen_AllocEntryParticles(DISP_ParticleGenerator* generator, DISP_PartGenInstance* instance,
                                      std::int32_t index)
{
    DISP_PartGenEntry& entry = instance->entries[index];
    entry.particles = DISP_ParticlePool_Alloc(instance->maxParticles);
    if (!entry.particles)
    {
        return;
    }
    const auto count = static_cast<std::size_t>(instance->maxParticles);
    // An array left from an earlier call is kept. For 40 particles the rotations take 320 bytes
    // and the colours 640.
    if (!entry.rotations && (generator->flags & DISP_PG_F1_EXTRA_ROTATIONS))
    {
        entry.rotations = static_cast<std::uint32_t*>(ZeroedAlloc(count * 8));
    }
    if (!entry.colours && (generator->flags2 & (DISP_PG_F2_RANDOM_COLOURS | DISP_PG_F2_BLOOD_COLOURS)))
    {
        entry.colours = static_cast<std::uint32_t*>(ZeroedAlloc(count * 16));
    }
}
