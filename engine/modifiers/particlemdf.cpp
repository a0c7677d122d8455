/*
 * Drives particle generators from the modifiers of other objects. The emitter does its work in
 * Unapply: it hands its target's generator to MDF_Emitter_Run, which links the owner as mesh
 * source and steps emission and update by the frame time. The burst runs a small clock instead:
 * Apply draws the values of a cycle and adds one entry when the threshold is passed, and Unapply
 * moves the clock on. Both find their target through an object request made while loading, and
 * both do nothing while it is null.
 */
#include "engine/modifiers/particlemdf.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/display/geometry.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/noise.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>

namespace
{
// Includes the kGeneratorPaused bit, so setting it also pauses the generator; MDF_Emitter_Run
// lifts the pause just for its own emission.
constexpr std::uint32_t kGeneratorDriven = 0x440000;
constexpr std::uint32_t kGeneratorPaused = 0x40000;
constexpr std::uint32_t kGeneratorMeshMode = 0x800000;
constexpr std::uint32_t kGeneratorBudget = 0x10000;

MDF_EmitterData* EmitterOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_EmitterData*>(modifier->data);
}

MDF_BurstData* BurstOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_BurstData*>(modifier->data);
}

// Decides whether EmitterLoad looks for an index list, so the owner's visual and geometry must be
// in place before the modifier loads. Otherwise the bytes of a list would be taken for the target
// key.
bool HasColourArray(const OBJ_GameObject* owner)
{
    if (!owner || !(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual)
    {
        return false;
    }
    const DISP_Geometry* geometry = DISP_GeometryOf(owner->base->visual->graphicObject);
    return geometry && geometry->colours;
}

void EmitterCreate(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_EmitterData*>(MDF_AllocData(sizeof(MDF_EmitterData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_EmitterData*>(templateData))
    {
        *data = *from;
        // Nothing reads the list after loading: a copy does without one rather than share it.
        data->indexCount = 0;
        // With a shared pointer, EmitterDestroy would free the same block once for each record.
        data->indexList = nullptr;
    }
}

void EmitterDestroy(MDF_Modifier* modifier)
{
    if (MDF_EmitterData* data = EmitterOf(modifier))
    {
        // The list goes first, because its pointer lives in the record that is freed next.
        MEM_Free(data->indexList);
    }
    MDF_DestroyData(modifier);
}

void EmitterUnapply(MDF_Modifier* modifier, void*)
{
    MDF_EmitterData* data = EmitterOf(modifier);
    if (data->target)
    {
        MDF_Emitter_Run(DISP_ObjGetParticleGenerator(data->target), data->target, modifier->owner,
                        data->flags & MDF_EMITTER_MESH_MODE);
    }
}

// Two bytes per index, checked against the bytes left before the list is allocated.
bool ReadIndexList(LOA_Cursor* cursor, MDF_EmitterData* data)
{
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // The product is taken in 64 bits: a count of 0x80000000 doubled in 32 bits would wrap to 0
    // and pass the test.
    if (cursor->overrun || std::uint64_t{count} * 2 > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return false;
    }
    data->indexCount = count;
    if (count != 0)
    {
        data->indexList = static_cast<std::uint16_t*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(std::uint16_t)));
        for (std::uint32_t i = 0; i < count; ++i)
        {
            data->indexList[i] = LOA_ReadShort(cursor, 0);
        }
    }
    return true;
}

// Returns the number of bytes read, or 0 when the data ran out. The layout depends on what was
// read before: the version and flags decide which optional values follow, so the order of the
// reads can't change.
std::uint32_t EmitterLoad(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_EmitterData* data = EmitterOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->key = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    data->flags = LOA_ReadInt(cursor, 0);
    const bool options = data->flags & (MDF_EMITTER_VALUE3 | MDF_EMITTER_VALUE4);
    if (version >= 1)
    {
        // The data holds value4 before value3, the reverse of the record.
        if (data->flags & MDF_EMITTER_VALUE4)
        {
            data->value4 = LOA_ReadByte(cursor, 0);
        }
        if (data->flags & MDF_EMITTER_VALUE3)
        {
            data->value3 = LOA_ReadByte(cursor, 0);
        }
    }
    // The list belongs to version 1 alone; later versions still have the two bytes but go straight
    // on to the target key.
    if (version == 1 && options && HasColourArray(modifier->owner) && !ReadIndexList(cursor, data))
    {
        return 0;
    }
    const std::uint32_t targetKey = LOA_ReadInt(cursor, 0);
    // Tested before the request, so that a key read past the end is never looked up.
    if (cursor->overrun)
    {
        return 0;
    }
    // The key has been read even when it is not wanted, which keeps the byte count right.
    if (data->flags & MDF_EMITTER_NO_TARGET)
    {
        data->target = nullptr;
    }
    else
    {
        MDF_RequestObject(targetKey, &data->target);
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}

std::uintptr_t EmitterGetWord(const MDF_Modifier* modifier, int n)
{
    const MDF_EmitterData* data = EmitterOf(modifier);
    return n == 3 ? data->value3 : n == 4 ? data->value4 : 0;
}

void EmitterSetWord(MDF_Modifier* modifier, int n, std::uintptr_t value)
{
    MDF_EmitterData* data = EmitterOf(modifier);
    (n == 3 ? data->value3 : data->value4) = static_cast<std::uint32_t>(value);
}

void BurstCreate(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_BurstData*>(MDF_AllocData(sizeof(MDF_BurstData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_BurstData*>(templateData))
    {
        *data = *from;
    }
    modifier->flags = MDF_FLAG_DISPLAY;
}

std::uint32_t BurstLoad(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_BurstData* data = BurstOf(modifier);
    const std::uint8_t* start = cursor->at;
    LOA_ReadInt(cursor, 0);
    data->flags = LOA_ReadInt(cursor, 0);
    data->thresholdMin = LOA_ReadFloat(cursor, 0);
    data->thresholdMax = LOA_ReadFloat(cursor, 0);
    data->secondMin = LOA_ReadFloat(cursor, 0);
    data->secondMax = LOA_ReadFloat(cursor, 0);
    data->periodMin = LOA_ReadFloat(cursor, 0);
    data->periodMax = LOA_ReadFloat(cursor, 0);
    const std::uint32_t targetKey = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        return 0;
    }
    MDF_RequestObject(targetKey, &data->target);
    modifier->flags = MDF_FLAG_DISPLAY;
    return static_cast<std::uint32_t>(cursor->at - start);
}

// Without its flag bit a value stays at its minimum and the maximum is ignored. With it, limits 2
// and 4 give 3 for noise 0 and 2.5 for noise -0.5.
float Drawn(std::uint32_t flags, std::uint32_t bit, float n, float min, float max)
{
    return (flags & bit) ? min + (n + 1.0f) * 0.5f * (max - min) : min;
}

// Runs one cycle: the values are drawn at its start, then the burst fires once when the cycle time
// passes the threshold. A threshold equal to or above the period gives a cycle with no burst,
// since the cycle time is redrawn once it exceeds the period.
void BurstApply(MDF_Modifier* modifier, void*)
{
    MDF_BurstData* data = BurstOf(modifier);
    DISP_ParticleGenerator* generator = data->target ? DISP_ObjGetParticleGenerator(data->target) : nullptr;
    // A period shorter than the frame would be over before the next call, so it is not run. The
    // generator must also carry the budget bit.
    if (data->period < TIM_Clock.frameTime || !generator || !(generator->flags & kGeneratorBudget))
    {
        return;
    }
    if (data->cycleTime == 0.0f || data->cycleTime > data->period)
    {
        const float t = AI_Time_GetGameTime();
        // One sample serves the three values, so those with their noise bit set move towards their
        // maxima together.
        const float n = MATH_GradientNoise1(t);
        data->threshold = Drawn(data->flags, MDF_BURST_NOISY_THRESHOLD, n, data->thresholdMin, data->thresholdMax);
        data->second = Drawn(data->flags, MDF_BURST_NOISY_SECOND, n, data->secondMin, data->secondMax);
        data->period = Drawn(data->flags, MDF_BURST_NOISY_PERIOD, n, data->periodMin, data->periodMax);
        data->fired = 0;
        // A period of 0 (with a frame time of 0) has no cycle: the burst then never fires.
        if (!(data->period > 0.0f))
        {
            data->cycleTime = 0.0f;
            return;
        }
        // The cycle starts at the remainder of the game time, not at 0: time 7.5 with period 2
        // gives 1.5. A threshold below that fires in this same call.
        data->cycleTime = t - data->period * std::trunc(t / data->period);
    }
    // The fired mark holds until the next draw of values, which keeps later frames of the cycle
    // from adding more entries.
    if (data->cycleTime > data->threshold && !data->fired)
    {
        data->fired = 1;
        const MATH_Matrix* m = modifier->owner->matrices;
        // Row 3 of the owner's matrix is its translation, so the entry starts at the owner and not
        // at the target.
        const MATH_Vector position{m->m[3][0], m->m[3][1], m->m[3][2]};
        data->entryKey =
            DISP_PartGen_AddEntry(generator, data->target, &position, nullptr, nullptr, nullptr, nullptr, 0.0f);
    }
}

void BurstUnapply(MDF_Modifier* modifier, void*)
{
    // Advances after Apply has tested the time, so a step counts from the next frame on.
    BurstOf(modifier)->cycleTime += TIM_Clock.frameTime;
}

// Gives the live values a start without noise. BurstApply compares the period with the frame time
// before it draws anything, so the period needs a value beforehand.
void BurstReinit(MDF_Modifier* modifier)
{
    MDF_BurstData* data = BurstOf(modifier);
    data->threshold = data->thresholdMin;
    data->second = data->secondMin;
    data->period = data->periodMin;
}
} // namespace

void MDF_Emitter_Register()
{
    // The emitter has no work before the draw, hence the empty Apply.
    MDF_RegisterType({MDF_TYPE_EMITTER, EmitterCreate, EmitterDestroy, MDF_EmptyOperation, EmitterUnapply, EmitterLoad,
                      MDF_EmptyModifierOperation, nullptr});
    MDF_SetDataWordAccess(MDF_TYPE_EMITTER, EmitterGetWord, EmitterSetWord);
}

void MDF_Burst_Register()
{
    MDF_RegisterType(
        {MDF_TYPE_BURST, BurstCreate, MDF_DestroyDataClear, BurstApply, BurstUnapply, BurstLoad, BurstReinit, nullptr});
}

// The target must not be null: it is read without a test, and EmitterUnapply checks it first. A
// missing generator or visual ends the call with nothing changed.
void MDF_Emitter_Run(DISP_ParticleGenerator* generator, OBJ_GameObject* target, OBJ_GameObject* emitter,
                     std::uint32_t mode)
{
    if (!generator || !target->base || !target->base->visual)
    {
        return;
    }
    generator->flags |= kGeneratorDriven;
    generator->meshSource = emitter;
    generator->flags = mode ? generator->flags | kGeneratorMeshMode : generator->flags & ~kGeneratorMeshMode;
    OBJ_Visual* visual = target->base->visual;
    // The instance is made on first use, even while the engine loop is stopped; the loop test
    // below holds back just the simulation.
    if (!visual->particleEntries)
    {
        DISP_PartGen_CreateInstance(visual);
    }
    if (ENG_LoopRunning)
    {
        auto* instance = static_cast<DISP_PartGenInstance*>(visual->particleEntries);
        const float dt = TIM_Clock.frameTime;
        // Emission sees the generator unpaused and the update sees it paused again, so these four
        // statements must keep their order.
        generator->flags &= ~kGeneratorPaused;
        DISP_PartGen_EmitAll(target, generator, instance, dt, 0, 1, nullptr, 0);
        generator->flags |= kGeneratorPaused;
        DISP_PartGen_Update(target, generator, instance, dt, 1);
    }
}
