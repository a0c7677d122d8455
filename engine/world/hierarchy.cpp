#include "engine/world/hierarchy.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/collision/volume.h"
#include "engine/world/animation.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>

// Beside the hierarchy pass, which asks it of every attached object twice a frame: here it goes in line.
bool OBJ_HasFather(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy &&
           object->base->hierarchy->father;
}

namespace
{
constexpr std::uint8_t kHierarchyDone = 0x80;

OBJ_GameObject* CurrentFather(const OBJ_GameObject* object)
{
    return OBJ_HasFather(object) ? object->base->hierarchy->father : nullptr;
}

OBJ_GameObject* InitialFather(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? object->base->hierarchy->initialFather
               : nullptr;
}

// The father's world matrix: its current matrix, or through the whole chain when it is attached.
void FatherWorld(OBJ_GameObject* father, MATH_Matrix* out)
{
    if (!OBJ_ComputeHierarchyMatrix(father, out, true))
    {
        *out = father->matrices[0];
    }
}

bool Near(float value, float target)
{
    return std::fabs(value - target) <= 0.001f;
}

// A pass's done value is the state bit of an object it has done: set when the pass's parity is 0, clear
// when it is 1.
std::uint8_t DoneValue(std::uint32_t parity)
{
    return parity == 0 ? kHierarchyDone : 0;
}

bool Done(const OBJ_GameObject* object, std::uint8_t done)
{
    return (object->passBits & kHierarchyDone) == done;
}

void MarkDone(OBJ_GameObject* object, std::uint8_t done)
{
    object->passBits = static_cast<std::uint8_t>((object->passBits & ~kHierarchyDone) | done);
}

void AfterScaleChange(OBJ_GameObject* object)
{
    COL_ComputeBoundingVolume(object, 0, COL_VOLUME_KEEP);
}
} // namespace

MATH_Matrix* OBJ_GetLocalMatrix(OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_ATTACHED) && object->base && object->base->hierarchy
               ? &object->base->hierarchy->local
               : nullptr;
}

bool OBJ_ComputeHierarchyMatrix(OBJ_GameObject* object, MATH_Matrix* out, bool withRoot)
{
    if (!CurrentFather(object))
    {
        return false;
    }
    *out = MATH_IdentityMatrix;
    OBJ_GameObject* current = object;
    for (int depth = 0; CurrentFather(current) && depth < OBJ_MAX_CHAIN; ++depth)
    {
        MATH_MatrixMul(out, out, &current->base->hierarchy->local);
        current = current->base->hierarchy->father;
    }
    if (withRoot)
    {
        MATH_MatrixMul(out, out, current->matrices);
    }
    return true;
}

namespace
{
void GlobalFromFather(OBJ_GameObject* object, const OBJ_GameObject* father)
{
    if (father->identityFlags & OBJ_ID_CHANNEL)
    {
        MATH_Matrix world;
        OBJ_ComputeHierarchyMatrix(object, &world, true);
        object->matrices[0] = world;
    }
    else
    {
        MATH_MatrixMul(object->matrices, &object->base->hierarchy->local, father->matrices);
    }
}
} // namespace

void OBJ_ComputeGlobalMatrix(OBJ_GameObject* object)
{
    if (const OBJ_GameObject* father = CurrentFather(object))
    {
        GlobalFromFather(object, father);
    }
}

void OBJ_ComputeGlobalMatrixChain(OBJ_GameObject* object)
{
    OBJ_GameObject* chain[OBJ_MAX_CHAIN];
    int depth = 0;
    for (OBJ_GameObject* o = object; o && depth < OBJ_MAX_CHAIN; o = InitialFather(o))
    {
        chain[depth++] = o;
        if (InitialFather(o) == object)
        {
            break;
        }
    }
    while (depth > 0)
    {
        OBJ_ComputeGlobalMatrix(chain[--depth]);
    }
}

void OBJ_ComputeLocalMatrix(OBJ_GameObject* object)
{
    OBJ_GameObject* father = CurrentFather(object);
    if (!father)
    {
        return;
    }
    MATH_Matrix fatherWorld;
    FatherWorld(father, &fatherWorld);
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &fatherWorld);
    OBJ_ComputeLocalMatrixFrom(object, &inverse);
}

void OBJ_ComputeLocalMatrixFrom(OBJ_GameObject* object, const MATH_Matrix* fatherInverse)
{
    if (!CurrentFather(object))
    {
        return;
    }
    MATH_Matrix& local = object->base->hierarchy->local;
    MATH_MatrixMul(&local, object->matrices, fatherInverse);
    if (local.flags & MATH_MF_SCALE)
    {
        const bool unit = Near(local.m[0][3], 1.0f) && Near(local.m[1][3], 1.0f) && Near(local.m[2][3], 1.0f);
        const bool zero = Near(local.m[0][3], 0.0f) && Near(local.m[1][3], 0.0f) && Near(local.m[2][3], 0.0f);
        if (unit || zero)
        {
            local.m[0][3] = local.m[1][3] = local.m[2][3] = 0.0f;
            local.flags &= ~MATH_MF_SCALE;
        }
        MATH_MatrixOrthonormalizeKeepX(&local);
    }
}

void OBJ_UpdateMatrices(OBJ_GameObject* object)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    OBJ_GameObject* initialFather = InitialFather(object);
    const MATH_Matrix* used = nullptr;
    if (initialFather)
    {
        MATH_Matrix& local = object->base->hierarchy->local;
        if (initial)
        {
            local = *initial;
        }
        MATH_MatrixMul(object->matrices, &local, initialFather->matrices);
        used = &local;
    }
    else if (initial)
    {
        object->matrices[0] = *initial;
        used = object->matrices;
    }
    if (used && (object->identityFlags & OBJ_ID_ANIMATED))
    {
        OBJ_SetReferenceMatrix(object, used);
    }
}

void OBJ_SetInitialMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    if (!initial)
    {
        return;
    }
    *initial = *matrix;
    if (MATH_Matrix* reference = OBJ_GetReferenceMatrix(object))
    {
        *reference = *matrix;
    }
    if (OBJ_GameObject* father = InitialFather(object))
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, father->matrices);
        MATH_MatrixMul(initial, initial, &inverse);
    }
}

void OBJ_SetInitialPosition(OBJ_GameObject* object, const MATH_Vector* position)
{
    MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    MATH_SetTranslation(initial ? initial : object->matrices, position);
    OBJ_GameObject* father = CurrentFather(object);
    if (initial && father)
    {
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, father->matrices);
        MATH_MatrixMul(initial, initial, &inverse);
    }
}

void OBJ_SetMatrixTranslation(OBJ_GameObject* object, const MATH_Vector* position)
{
    MATH_SetTranslation(object->matrices, position);
}

void OBJ_SetMatrix(OBJ_GameObject* object, const MATH_Matrix* matrix)
{
    MATH_MatrixCopy(object->matrices, matrix);
}

void OBJ_GetMatrix(OBJ_GameObject* object, MATH_Matrix* matrix)
{
    MATH_MatrixCopy(matrix, object->matrices);
}

void OBJ_MatrixPairSet(MATH_Matrix* pair, const MATH_Matrix* source, bool positionOnly)
{
    pair[1] = pair[0];
    if (positionOnly)
    {
        const MATH_Vector translation{source->m[3][0], source->m[3][1], source->m[3][2]};
        MATH_SetTranslation(pair, &translation);
    }
    else
    {
        pair[0] = *source;
    }
}

void OBJ_SetScale(OBJ_GameObject* object, const MATH_Vector* scale)
{
    MATH_MatrixSetScale(object->matrices, scale);
    AfterScaleChange(object);
}

void OBJ_SetUniformScale(OBJ_GameObject* object, float scale)
{
    MATH_Matrix* m = object->matrices;
    if (std::fabs(scale - 1.0f) <= 0.0001f)
    {
        m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
        m->flags &= ~MATH_MF_SCALE;
    }
    else
    {
        m->m[0][3] = m->m[1][3] = m->m[2][3] = scale;
        m->flags |= MATH_MF_SCALE;
    }
    AfterScaleChange(object);
}

void OBJ_SetSight(OBJ_GameObject* object, const MATH_Vector* sight)
{
    MATH_SetSight(object->matrices, sight, nullptr);
}

void OBJ_SetUp(OBJ_GameObject* object, const MATH_Vector* up)
{
    MATH_SetUp(object->matrices, nullptr, up);
}

void OBJ_SetSightAndUp(OBJ_GameObject* object, const MATH_Vector* sight, const MATH_Vector* up)
{
    MATH_SetSight(object->matrices, sight, up);
}

void OBJ_SetUpAndSight(OBJ_GameObject* object, const MATH_Vector* up, const MATH_Vector* sight)
{
    MATH_SetUp(object->matrices, sight, up);
}

void OBJ_GetSight(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Matrix* m = object->matrices;
    *out = {-m->m[1][0], -m->m[1][1], -m->m[1][2]};
}

void OBJ_GetInitialSight(OBJ_GameObject* object, MATH_Vector* out)
{
    if (const MATH_Matrix* m = OBJ_GetInitialMatrix(object))
    {
        *out = {-m->m[1][0], -m->m[1][1], -m->m[1][2]};
    }
}

void OBJ_GetAxisZ(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Vector axis{object->matrices->m[2][0], object->matrices->m[2][1], object->matrices->m[2][2]};
    D3DXVec3Normalize(out, &axis);
}

void OBJ_GetAxisX(const OBJ_GameObject* object, MATH_Vector* out)
{
    const MATH_Vector axis{object->matrices->m[0][0], object->matrices->m[0][1], object->matrices->m[0][2]};
    D3DXVec3Normalize(out, &axis);
}

OBJ_GameObject* OBJ_GetChannelRoot(OBJ_GameObject* object)
{
    for (int depth = 0; depth < OBJ_MAX_CHAIN; ++depth)
    {
        const bool attachedChannel =
            (object->identityFlags & (OBJ_ID_ATTACHED | OBJ_ID_CHANNEL)) == (OBJ_ID_ATTACHED | OBJ_ID_CHANNEL);
        OBJ_GameObject* father = attachedChannel ? CurrentFather(object) : nullptr;
        if (!father)
        {
            break;
        }
        object = father;
    }
    return object;
}

// What the last hierarchy pass did and what it read to do it. The pass marked and computed its steps in
// order: for each table entry that it took, the entry's undone ancestors from the topmost down, then the
// entry, each with the father it was computed from. What decided those steps was the table as it was,
// each step's object undone and its current father, each entry taken present, each entry passed over not
// taken (not present, or done before the pass), and each climb that stopped at a father done before the
// pass. A table that lists children before their fathers makes every pass climb each chain; the next pass
// checks instead, entry by entry, that all of that still reads the same and runs the same steps, with the
// same marks and products, and from the first entry where something differs it climbs as before.
struct OBJ_HierarchyOrder
{
    struct Step
    {
        OBJ_GameObject* object;
        OBJ_GameObject* father;
    };
    // An object the pass read, with the number of steps before it read it and the table slot of the entry
    // it read it for; an entry taken has its steps' count.
    struct Check
    {
        OBJ_GameObject* object;
        std::uint32_t kind;
        std::uint32_t step;
        std::uint32_t slot;
        std::uint32_t count;
    };
    void** table; // the table's entry words
    std::uint32_t tableCount;
    std::uint32_t tableCapacity;
    Step* steps;
    std::uint32_t stepCount;
    std::uint32_t stepCapacity;
    Check* checks;
    std::uint32_t checkCount;
    std::uint32_t checkCapacity;
    Check* marks; // scratch of the recording: each step's object with its step, by object
    std::uint32_t markCapacity;
    bool kept; // a recording finished: none that an allocation broke off
};

namespace
{
using Step = OBJ_HierarchyOrder::Step;
using Check = OBJ_HierarchyOrder::Check;

// Taken: an entry the pass took. Passed over: an entry it did not take. Done before: a father that the
// climb of the entry taken just before stopped at. While recording, the last two are not yet told from
// those that the pass itself had done, which need no check.
constexpr std::uint32_t kTaken = 0;
constexpr std::uint32_t kPassedOver = 1;
constexpr std::uint32_t kDoneBefore = 2;

template <class T> void Grow(T*& data, std::uint32_t& capacity, std::uint32_t needed)
{
    if (needed > capacity)
    {
        capacity = std::max(needed, 2 * capacity);
        data = static_cast<T*>(MEM_GetDefaultAllocator()->ReallocOrThrow(data, capacity * sizeof *data));
    }
}

bool Eligible(const OBJ_GameObject* object, std::uint8_t done)
{
    return (object->secondFlags & OBJ_SF_PRESENT) && !Done(object, done);
}

std::uint32_t SlotCount(const WOR_ObjectTable* table)
{
    return table->start
               ? static_cast<std::uint32_t>(static_cast<MEM_Pair*>(table->end) - static_cast<MEM_Pair*>(table->start))
               : 0;
}

void MarkAndCompute(const Step* steps, std::uint32_t count, std::uint8_t done)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MarkDone(steps[i].object, done);
        if (steps[i].father)
        {
            GlobalFromFather(steps[i].object, steps[i].father);
        }
    }
}

bool TableHolds(const OBJ_HierarchyOrder* order, const WOR_ObjectTable* table)
{
    if (!order->kept || SlotCount(table) != order->tableCount)
    {
        return false;
    }
    const auto* entries = static_cast<const MEM_Pair*>(table->start);
    for (std::uint32_t i = 0; i < order->tableCount; ++i)
    {
        if (entries[i].ptr != order->table[i])
        {
            return false;
        }
    }
    return true;
}

// Whether a check reads now as it did. Each is read before any step that could mark its object, so it
// reads as it would have before the pass. An entry's steps are read from the entry up the chain, so that
// an ancestor is read only once its child has shown it to be its live father.
bool CheckHolds(const OBJ_HierarchyOrder* order, const Check& check, std::uint8_t done)
{
    if (check.kind == kPassedOver)
    {
        return !Eligible(check.object, done);
    }
    if (check.kind == kDoneBefore)
    {
        return Done(check.object, done);
    }
    if (!(check.object->secondFlags & OBJ_SF_PRESENT))
    {
        return false;
    }
    for (std::uint32_t i = check.step + check.count; i-- > check.step;)
    {
        const Step& step = order->steps[i];
        if (Done(step.object, done) || CurrentFather(step.object) != step.father)
        {
            return false;
        }
    }
    return true;
}

// Runs the kept order while its checks hold. Where one does not, the steps before its entry are run and
// kept with the checks before it, and the slot to go on from is returned; the table's slot count when
// everything held.
std::uint32_t RunKeptOrder(OBJ_HierarchyOrder* order, std::uint8_t done)
{
    std::uint32_t run = 0;
    for (std::uint32_t i = 0; i < order->checkCount; ++i)
    {
        const Check& check = order->checks[i];
        MarkAndCompute(order->steps + run, check.step - run, done);
        run = check.step;
        if (!CheckHolds(order, check, done))
        {
            const std::uint32_t first = check.kind == kDoneBefore ? i - 1 : i;
            order->checkCount = first;
            order->stepCount = run;
            return order->checks[first].slot;
        }
    }
    MarkAndCompute(order->steps + run, order->stepCount - run, done);
    return order->tableCount;
}

void AddCheck(OBJ_HierarchyOrder* order, OBJ_GameObject* object, std::uint32_t kind, std::uint32_t slot)
{
    Grow(order->checks, order->checkCapacity, order->checkCount + 1);
    order->checks[order->checkCount++] = {object, kind, order->stepCount, slot, 0};
}

// The pass itself from the slot on, recorded: each entry present and not done climbs its current fathers
// while a father exists and is not done, and its chain is then marked and computed from the top down; a
// chain that comes back to the entry, or goes on too long, is a cycle of fathers and ends there.
void RecordPass(OBJ_HierarchyOrder* order, WOR_ObjectTable* table, std::uint32_t slot, std::uint8_t done)
{
    OBJ_GameObject* chain[OBJ_MAX_CHAIN];
    OBJ_GameObject* fathers[OBJ_MAX_CHAIN];
    for (; slot < SlotCount(table); ++slot)
    {
        const MEM_Pair* entry = static_cast<const MEM_Pair*>(table->start) + slot;
        if (ENG_IsFreeSlot(entry) || !entry->ptr)
        {
            continue;
        }
        auto* object = static_cast<OBJ_GameObject*>(entry->ptr);
        if (!Eligible(object, done))
        {
            AddCheck(order, object, kPassedOver, slot);
            continue;
        }
        const std::uint32_t taken = order->checkCount;
        AddCheck(order, object, kTaken, slot);
        std::uint32_t count = 0;
        for (OBJ_GameObject* o = object; count < OBJ_MAX_CHAIN;)
        {
            OBJ_GameObject* father = CurrentFather(o);
            chain[count] = o;
            fathers[count++] = father;
            if (!father || father == object)
            {
                break;
            }
            if (Done(father, done))
            {
                AddCheck(order, father, kDoneBefore, slot);
                break;
            }
            o = father;
        }
        order->checks[taken].count = count;
        Grow(order->steps, order->stepCapacity, order->stepCount + count);
        Step* steps = order->steps + order->stepCount;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            steps[i] = {chain[count - 1 - i], fathers[count - 1 - i]};
        }
        MarkAndCompute(steps, count, done);
        order->stepCount += count;
    }
}

// An entry passed over, or a father a climb stopped at, that an earlier step had done needs no check: the
// same earlier steps do it again. The others were not taken, or were done, before the pass.
void KeepTheChecksThatHold(OBJ_HierarchyOrder* order)
{
    Grow(order->marks, order->markCapacity, order->stepCount);
    for (std::uint32_t i = 0; i < order->stepCount; ++i)
    {
        order->marks[i] = {order->steps[i].object, 0, i, 0, 0};
    }
    const auto byObject = [](const Check& a, const Check& b)
    { return a.object != b.object ? a.object < b.object : a.step < b.step; };
    std::sort(order->marks, order->marks + order->stepCount, byObject);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < order->checkCount; ++i)
    {
        const Check& check = order->checks[i];
        if (check.kind != kTaken)
        {
            const Check* first = std::lower_bound(order->marks, order->marks + order->stepCount,
                                                  Check{check.object, 0, 0, 0, 0}, byObject);
            if (first != order->marks + order->stepCount && first->object == check.object && first->step < check.step)
            {
                continue;
            }
        }
        order->checks[kept++] = check;
    }
    order->checkCount = kept;
}

// An empty order over the table as it is now.
OBJ_HierarchyOrder* FreshOrder(WOR_World* world)
{
    if (!world->hierarchyOrder)
    {
        world->hierarchyOrder = static_cast<OBJ_HierarchyOrder*>(OBJ_AllocZeroed(sizeof(OBJ_HierarchyOrder)));
    }
    OBJ_HierarchyOrder* order = world->hierarchyOrder;
    order->kept = false;
    order->tableCount = SlotCount(&world->attached);
    Grow(order->table, order->tableCapacity, order->tableCount);
    for (std::uint32_t i = 0; i < order->tableCount; ++i)
    {
        order->table[i] = static_cast<MEM_Pair*>(world->attached.start)[i].ptr;
    }
    order->stepCount = 0;
    order->checkCount = 0;
    return order;
}
} // namespace

void OBJ_UpdateHierarchyPass(WOR_World* world)
{
    const std::uint8_t done = DoneValue(world->passCounters[WOR_PASS_HIERARCHY] & 1);
    WOR_ObjectTable* table = &world->attached;
    OBJ_HierarchyOrder* order = world->hierarchyOrder;
    std::uint32_t slot = 0;
    if (order && TableHolds(order, table))
    {
        slot = RunKeptOrder(order, done);
    }
    else
    {
        order = table->start ? FreshOrder(world) : nullptr;
    }
    if (order && slot < order->tableCount)
    {
        order->kept = false;
        RecordPass(order, table, slot, done);
        KeepTheChecksThatHold(order);
        order->kept = true;
    }
    ++world->passCounters[WOR_PASS_HIERARCHY];
}

void OBJ_FreeHierarchyOrder(WOR_World* world)
{
    if (OBJ_HierarchyOrder* order = world->hierarchyOrder)
    {
        MEM_Free(order->table);
        MEM_Free(order->steps);
        MEM_Free(order->checks);
        MEM_Free(order->marks);
        MEM_Free(order);
        world->hierarchyOrder = nullptr;
    }
}

void OBJ_UpdateChannelAttachedPass(WOR_World* world)
{
    WOR_Table_ForEach(&world->attachedUnderChannel, [](OBJ_GameObject* object) { OBJ_ComputeGlobalMatrix(object); });
}
