/*
 * Swings a set of pendulum instances and draws the owner once for each of them. Load or a template
 * fills the instance array, Reinit puts each pendulum at rest, and Apply then runs per display,
 * handing each instance to StepInstance. There a mode picked by distance and swing decides whether
 * contacts push it, it swings unpushed, or its step is skipped. Drawing borrows the owner's first
 * matrix, which Apply saves beforehand and puts back. The sound channels are shared by all
 * instances, so a pusher touching several of them is heard once at a time.
 */
#include "engine/modifiers/pendulumset.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/matrixrows.h"
#include "engine/modifiers/modifier.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objload.h"
#include "engine/world/objparts.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kMatrixRecord = 68;
// The shortest pendulum block: version to plane count, no plane.
constexpr std::uint32_t kShortestPendulum = 32;
constexpr std::uint32_t kVisualDrawing = 0x8;

MDF_PendulumInstance* AllocInstances(std::uint32_t count)
{
    return static_cast<MDF_PendulumInstance*>(MDF_AllocData(sizeof(MDF_PendulumInstance) * count));
}

// The planes go first, since they are reached only through the instances. Pointer and count are
// then zeroed, so a second call finds nothing to free; Load relies on this when it empties the set
// before reading.
void FreeInstances(MDF_PendulumSetData* data)
{
    for (std::uint32_t i = 0; i < data->instanceCount && data->instances; ++i)
    {
        MDF_Pendulum_FreePlanes(&data->instances[i].pendulum);
    }
    if (data->instances)
    {
        // MDF_DestroyData takes a modifier, so a temporary one carries the array to it.
        MDF_Modifier holder{};
        holder.data = data->instances;
        MDF_DestroyData(&holder);
    }
    data->instances = nullptr;
    data->instanceCount = 0;
}

void ClearChannels(MDF_PendulumSetData* data)
{
    for (MDF_SoundChannel& channel : data->channels)
    {
        channel = {nullptr, -1};
    }
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_PendulumSetData*>(MDF_AllocData(sizeof(MDF_PendulumSetData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    if (const auto* from = static_cast<const MDF_PendulumSetData*>(templateData))
    {
        *data = *from;
        // The struct copy above brought the template's array pointer along. It is dropped at once,
        // or both sets would free the same array, even when the template's count is zero.
        data->instances = nullptr;
        data->instanceCount = 0;
        if (from->instances && from->instanceCount)
        {
            data->instances = AllocInstances(from->instanceCount);
            data->instanceCount = from->instanceCount;
            for (std::uint32_t i = 0; i < from->instanceCount; ++i)
            {
                data->instances[i] = from->instances[i];
                // Must follow the plain assignment, which would overwrite its result.
                // FreeInstances frees planes per instance, so the copy may not go on using the
                // template's.
                MDF_Pendulum_Copy(&data->instances[i].pendulum, &from->instances[i].pendulum);
            }
        }
        return;
    }
    // The radius and the threshold are compared with squared lengths: 1.0 is a reach of 1 unit,
    // 225.0 a push of length 15. A hit sound of -1 means none.
    data->pushRadiusSquared = 1.0f;
    data->pushScale = 2.0f;
    data->verticalPush = -8.0f;
    data->hitSound = -1;
    data->hitThreshold = 225.0f;
    ClearChannels(data);
}

void Destroy(MDF_Modifier* modifier)
{
    if (auto* data = static_cast<MDF_PendulumSetData*>(modifier->data))
    {
        FreeInstances(data);
        MDF_DestroyData(modifier);
    }
}

// Versions 2 and up begin with the sound fields; the push values and instances follow only up to
// version 3, so a higher version leaves the existing instances alone. Returns the bytes consumed,
// also on failure, where the cursor's overrun tells the caller.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_PendulumSetData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    const std::uint8_t* begin = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (version >= 2)
    {
        data->hitSound = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        data->hitThreshold = LOA_ReadFloat(cursor, 0);
    }
    if (version <= 3)
    {
        data->pushRadiusSquared = LOA_ReadFloat(cursor, 0);
        data->pushScale = LOA_ReadFloat(cursor, 0);
        data->verticalPush = LOA_ReadFloat(cursor, 0);
        const std::uint32_t count = LOA_ReadInt(cursor, 0);
        FreeInstances(data);
        // The least an instance can take in the stream: 2 * 68 + 32 = 168 bytes, or 176 from
        // version 3 with its key and flags. Testing the count against the bytes left stops a bad
        // count before it is allocated. The product is 64-bit because in 32 bits a count of
        // 0x80000000 times 168 would wrap to 0 and pass.
        const std::uint64_t shortest = 2 * kMatrixRecord + (version >= 3 ? 8 : 0) + kShortestPendulum;
        if (cursor->overrun || static_cast<std::uint64_t>(count) * shortest > LOA_BytesLeft(cursor))
        {
            cursor->overrun = 1;
            return static_cast<std::uint32_t>(cursor->at - begin);
        }
        if (count)
        {
            data->instances = AllocInstances(count);
            data->instanceCount = count;
        }
        for (std::uint32_t i = 0; i < count && !cursor->overrun; ++i)
        {
            MDF_PendulumInstance& instance = data->instances[i];
            LOA_ReadMatrix(cursor, &instance.rest, 1);
            LOA_ReadMatrix(cursor, &instance.anchor, 1);
            instance.current = instance.rest;
            if (version >= 3)
            {
                const std::uint32_t key = LOA_ReadInt(cursor, 0);
                // The request is given the address of a member inside the instance array, so the
                // array has to stay where it is until the object is delivered.
                LOA_AddLoadRequest(key, reinterpret_cast<void**>(&instance.extra), OBJ_LoadGameObject, 1);
                instance.flags = LOA_ReadInt(cursor, 0);
            }
            MDF_Pendulum_ReadBlock(&instance.pendulum, cursor);
        }
    }
    return static_cast<std::uint32_t>(cursor->at - begin);
}

// Drops any swing: each instance returns to its rest pose and its pendulum is initialised from the
// same current-times-anchor product that StepInstance uses.
void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_PendulumSetData*>(modifier->data);
    for (std::uint32_t i = 0; i < data->instanceCount; ++i)
    {
        MDF_PendulumInstance& instance = data->instances[i];
        instance.current = instance.rest;
        MATH_Matrix placed;
        MATH_MatrixMul(&placed, &instance.current, &instance.anchor);
        MDF_Pendulum_Init(&instance.pendulum, &placed, &instance.current, &instance.anchor);
    }
    ClearChannels(data);
}

// The sum of the pushes of the owner's dynamic contacts near the instance, playing the hit sound on
// each hard pusher.
MATH_Vector Pushes(MDF_PendulumSetData* data, OBJ_GameObject* owner, const MATH_Vector& at)
{
    MATH_Vector push{0.0f, 0.0f, 0.0f};
    // Any missing link in this chain leaves contacts null, and the result is a zero push.
    const OBJ_CollisionRecord* collision = owner->extended ? owner->extended->collision : nullptr;
    const OBJ_PairList* contacts = collision ? collision->pairs : nullptr;
    for (std::uint32_t c = 0; contacts && contacts->items && c < contacts->count; ++c)
    {
        OBJ_GameObject* other = contacts->items[c];
        if (!other || other == owner || !(other->identityFlags & OBJ_ID_DYNAMIC) || !other->base ||
            !other->base->dynamics)
        {
            continue;
        }
        const MATH_Vector d = MDF_Sub(at, MDF_Row(&other->matrices[0], 3));
        // Written as a negated less-than, so a distance that is not a number is passed over too. A
        // contact exactly at the radius does not push.
        if (!(MATH_Vec3LengthSq(&d) < data->pushRadiusSquared))
        {
            continue;
        }
        const DYN_DynamicsData* dynamics = other->base->dynamics;
        // Inverse mass times momentum is velocity, so the push is the pusher's scaled velocity
        // plus the fixed vertical part. With inverse mass 0.5, scale 2 and momentum (6, 0, 0), k
        // is 1 and the push is (6, 0, -8): squared length 100, silent at a threshold of 225.
        // Momentum (15, 0, 0) gives 225 + 64 = 289 and sounds.
        const float k = dynamics->inverseMass * data->pushScale;
        const MATH_Vector q{k * dynamics->momentum.x, k * dynamics->momentum.y,
                            k * dynamics->momentum.z + data->verticalPush};
        MATH_Vec3AddTo(&push, &q);
        if (data->hitSound != -1 && MATH_Vec3LengthSq(&q) > data->hitThreshold)
        {
            MDF_PendulumSet_PlayHitSound(data, other);
        }
    }
    return push;
}

// Steps one instance, builds the owner's matrix for it and draws. The owner's first matrix is left
// changed; Apply restores it after the last instance.
void StepInstance(MDF_PendulumSetData* data, MDF_PendulumInstance& instance, OBJ_GameObject* owner,
                  const MATH_Matrix& r0)
{
    MATH_Vector scale;
    // The scale is read before its flag is cleared and written back further down. In between, the
    // products and inverses work on an unscaled anchor.
    MATH_MatrixGetScale(&scale, &instance.anchor);
    instance.anchor.flags &= ~MATH_MF_SCALE;
    MATH_Matrix w;
    MATH_MatrixMul(&w, &instance.current, &instance.anchor);
    MATH_Matrix inverseRest;
    MATH_MatrixInvert(&inverseRest, &instance.rest);
    const int mode = MDF_PendulumSet_ChooseMode(&instance);
    // Mode 0 skips the step only: the instance keeps its current pose and is still drawn.
    if (mode != 0)
    {
        MATH_Matrix inverseAnchor;
        MATH_MatrixInvert(&inverseAnchor, &instance.anchor);
        // Contacts are searched in mode 1 alone. Mode 2 steps with a zero push and tells the step
        // so through its last argument.
        const MATH_Vector push = mode == 1 ? Pushes(data, owner, MDF_Row(&w, 3)) : MATH_Vector{0.0f, 0.0f, 0.0f};
        MDF_Pendulum_Step(&instance.pendulum, &w, &instance.rest, &instance.anchor, owner, &push, mode == 2);
        // Undoes the product that made w, bringing the stepped pose back relative to the anchor
        // for the next frame.
        MATH_MatrixMul(&instance.current, &w, &inverseAnchor);
    }
    MATH_Matrix* m = &owner->matrices[0];
    if (instance.flags & MDF_INSTANCE_KEEP_ROTATION)
    {
        MATH_Matrix turned;
        MATH_MatrixMul(&turned, &r0, &inverseRest);
        MATH_MatrixMul(m, &turned, &w);
    }
    else
    {
        // Taking out the rest pose leaves only the swing on top of the anchor: while current
        // equals rest, the product reduces to the anchor itself.
        MATH_MatrixMul(m, &inverseRest, &w);
    }
    // The position is always the anchor's, whatever translation the products gave; the swing only
    // turns the object.
    MDF_SetRow(m, 3, MDF_Row(&instance.anchor, 3));
    m->flags |= MATH_MF_TRANSLATION;
    MATH_MatrixSetScale(&instance.anchor, &scale);
    MATH_MatrixSetScale(m, &scale);
    if (OBJ_GameObject* extra = instance.extra)
    {
        // The extra object follows the instance but keeps its own scale, which is saved here
        // because the matrix being set carries the anchor's.
        MATH_Vector own;
        MATH_MatrixGetScale(&own, &extra->matrices[0]);
        OBJ_SetMatrix(extra, m);
        MATH_MatrixSetScale(&extra->matrices[0], &own);
    }
    DISP_RenderObject(owner);
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_PendulumSetData*>(modifier->data);
    OBJ_GameObject* owner = modifier->owner;
    if (!owner || !owner->matrices)
    {
        return;
    }
    OBJ_Visual* visual = (owner->identityFlags & OBJ_ID_VISUAL) && owner->base ? owner->base->visual : nullptr;
    if (visual)
    {
        visual->flags |= kVisualDrawing;
    }
    // Each StepInstance call overwrites this matrix, so the copy is needed both for the restore at
    // the end and for the rotation that some instances keep.
    const MATH_Matrix m0 = owner->matrices[0];
    MATH_Matrix r0 = MATH_IdentityMatrix;
    MATH_MatrixCopyRotationOnly(&r0, &m0);
    // A frozen set is neither stepped nor drawn, and its sound channels are not refreshed.
    if (!(modifier->flags & MDF_FLAG_FROZEN))
    {
        if (data->hitSound != -1)
        {
            // Comes before the steps so that channels whose sound has ended are free for this
            // frame's hits.
            MDF_PendulumSet_UpdateSoundChannels(data);
        }
        for (std::uint32_t i = 0; i < data->instanceCount; ++i)
        {
            StepInstance(data, data->instances[i], owner, r0);
        }
    }
    if (visual)
    {
        visual->flags &= ~kVisualDrawing;
    }
    owner->matrices[0] = m0;
}
} // namespace

int MDF_PendulumSet_ChooseMode(MDF_PendulumInstance* instance)
{
    const MATH_Vector p = MDF_Row(&instance->anchor, 3);
    if (DISP_CurrentContext)
    {
        const MATH_Vector toCamera = MDF_Sub(MDF_Row(&DISP_CurrentContext->camera.placement, 3), p);
        // Squared distance: within 8 units of the camera. The actor test below uses 9.0, that is 3
        // units.
        if (MATH_Vec3LengthSq(&toCamera) < 64.0f)
        {
            return 1;
        }
    }
    // No main actor counts as one standing on the instance.
    const OBJ_GameObject* actor = AI_GetMainActor();
    float actorDistance = 0.0f;
    if (actor && actor->matrices)
    {
        const MATH_Vector toActor = MDF_Sub(MDF_Row(&actor->matrices[0], 3), p);
        actorDistance = MATH_Vec3LengthSq(&toActor);
    }
    if (actorDistance < 9.0f)
    {
        return 1;
    }
    const std::uint32_t flags = instance->pendulum.flags;
    // The lowest flagged row wins. With no row flag, h stays 0 and the instance never counts as at
    // rest.
    const int row = (flags & MDF_PENDULUM_ROW0)   ? 0
                    : (flags & MDF_PENDULUM_ROW1) ? 1
                    : (flags & MDF_PENDULUM_ROW2) ? 2
                                                  : -1;
    float h = 0.0f;
    if (row >= 0)
    {
        const MATH_Vector a = MDF_Row(&instance->rest, row);
        const MATH_Vector b = MDF_Row(&instance->current, row);
        // For unit rows this is the cosine of the angle between rest and current pose: 0.99 is
        // about 8 degrees, 0.965 about 15.
        h = MATH_Vec3Dot(&a, &b);
    }
    if (h >= 0.99f)
    {
        instance->pendulum.velocity = {0.0f, 0.0f, 0.0f};
        return 0;
    }
    // Between the two limits, say at 0.97, the instance still steps but starts each step without
    // speed, so it cannot build up a new swing.
    if (h > 0.965f)
    {
        instance->pendulum.velocity = {0.0f, 0.0f, 0.0f};
    }
    return 2;
}

void MDF_PendulumSet_UpdateSoundChannels(MDF_PendulumSetData* data)
{
    for (MDF_SoundChannel& channel : data->channels)
    {
        if (!SNDG_IsSoundPlaying(channel.handle))
        {
            channel = {nullptr, -1};
        }
    }
}

// One sound per object at a time. The loop does not stop at a free channel, because a later one
// may already belong to the object; the last free one is used. With all channels taken the hit
// stays silent.
void MDF_PendulumSet_PlayHitSound(MDF_PendulumSetData* data, OBJ_GameObject* object)
{
    MDF_SoundChannel* free = nullptr;
    for (MDF_SoundChannel& channel : data->channels)
    {
        if (channel.object == object)
        {
            return;
        }
        // Both members must be clear: a channel that has an object but handle -1 stays taken until
        // MDF_PendulumSet_UpdateSoundChannels resets it.
        if (channel.handle == -1 && !channel.object)
        {
            free = &channel;
        }
    }
    if (free)
    {
        free->object = object;
        free->handle = SNDG_PlayEventById(object, 2, static_cast<std::uint32_t>(data->hitSound), 0);
    }
}

void MDF_PendulumSet_Register()
{
    MDF_RegisterType({MDF_TYPE_PENDULUM_SET, Create, Destroy, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
