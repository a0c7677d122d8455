/*
 * Keeps a short list of lights with fade levels for an animated object, so that lights blend in
 * and out instead of switching. DISP_Light_UpdateOwner drives it: it copies the record of the
 * object whose channels are shared if that one is current, and otherwise chooses lights again,
 * steps the fades and takes the ambient from the ground. The frame stamp in the animation data
 * keeps a repeated call in one frame from stepping the fades twice. Records hold lights through
 * counted handles, which must be released when a slot is dropped or overwritten. Ground colour
 * blending lives in a single static record used by both the update and DISP_ComputeAmbient.
 */
#include "engine/display/lightowner.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/reportqueries.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/light.h"
#include "engine/display/lightchoice.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Added or taken off once per DISP_Light_Fade call, so a full fade takes about twenty calls.
constexpr float kFadeStep = 0.05f;
// A record taken once is taken again when its object moved further than 10 units.
constexpr float kOnceDistanceSquared = 100.0f;
constexpr std::uint32_t kGroundMask = 64;
constexpr std::uint32_t kGroundFallbackMask = 128;
// cot^2 0.3: the fill light comes steeply from above.
const float kFillSteepness = 1.0f / (std::cos(0.3f) * std::cos(0.3f)) - 1.0f;

MATH_Vector Position(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Releases the handle first, because the shift overwrites its slot. The three arrays move together
// to keep light, level and state matched, and the freed last slot is cleared so that no handle
// appears twice.
void Remove(DISP_OwnerLightRecord* record, int i)
{
    LOA_ReleaseHandle(record->lights[i]);
    for (int k = i; k + 1 < record->count; ++k)
    {
        record->lights[k] = record->lights[k + 1];
        record->fade[k] = record->fade[k + 1];
        record->fadeState[k] = record->fadeState[k + 1];
    }
    --record->count;
    record->lights[record->count] = nullptr;
}

int Held(const DISP_OwnerLightRecord* record, const OBJ_GameObject* light)
{
    for (int i = 0; i < record->count; ++i)
    {
        if (DISP_Light_OwnerLight(record, i) == light)
        {
            return i;
        }
    }
    return -1;
}

// Smooths the ground light over the distance walked since it changed.
struct GroundRecord
{
    // Where the present blend began; the straight distance from here sets its progress.
    MATH_Vector position;
    std::uint32_t current;
    // The last ground colour seen, which current moves towards from previous.
    std::uint32_t target;
    std::uint32_t previous;
    std::uint8_t flags; // bit 0 in use, bit 1 blending
};
GroundRecord g_sharedGround{};

OBJ_GameObject* GroundObject(const OBJ_GameObject* object, const WOR_World* world)
{
    // When the object touches no ground itself, its father is tried, and so on up while the
    // objects are attached. The depth limit ends the walk even if the hierarchy loops.
    for (int depth = 0; object && depth < OBJ_MAX_CHAIN; ++depth)
    {
        if (OBJ_GameObject* ground =
                world ? COL_FindContactObject(object, world, kGroundMask, kGroundFallbackMask) : nullptr)
        {
            return ground;
        }
        const OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
        object = (object->identityFlags & OBJ_ID_ATTACHED) && hierarchy ? hierarchy->father : nullptr;
    }
    return nullptr;
}

// The light of the ground object, smoothed by the record.
std::uint32_t GroundValue(const OBJ_GameObject* object, const OBJ_GameObject* ground, GroundRecord* record)
{
    const DISP_Light* light = DISP_ObjectLight(ground);
    // Ground without a light keeps the last target, so the colour does not drop when the object
    // steps onto it.
    const std::uint32_t target = light ? light->colour : record->target;
    const MATH_Vector at = Position(object);
    // On first use all three colours start at the target, so there is nothing to blend.
    if (!(record->flags & 1))
    {
        *record = {at, target, target, target, 1};
    }
    if (target != record->target)
    {
        // Starts from the colour now showing rather than the old target, so a change in the middle
        // of a blend causes no jump.
        record->previous = record->current;
        record->target = target;
        record->position = at;
        record->flags |= 2;
    }
    if (record->flags & 2)
    {
        // The blend is complete 2 units from where it began: 0.5 units away gives t = 0.25. An
        // object standing still keeps its mixed colour.
        const float t = std::min(MATH_Vec3Distance(&record->position, &at), 2.0f) / 2.0f;
        record->current = DISP_ColorLerp(record->previous, record->target, t);
        if (t >= 1.0f)
        {
            record->flags &= ~2;
            record->position = at;
        }
    }
    return record->current;
}

// The owner's record, made when it has none; a record the display keeps is in use.
DISP_OwnerLightRecord* OwnRecord(ANI_AnimData* animation)
{
    if (!animation->lightRecord)
    {
        // The new memory is uninitialised until the empty value is assigned; its zero count makes
        // later release loops do nothing. DISP_Light_FreeOwnerRecord gives the memory back.
        auto* record = static_cast<DISP_OwnerLightRecord*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_OwnerLightRecord)));
        *record = {};
        animation->lightRecord = record;
    }
    // Without this flag DISP_Light_OwnerRecordOf reports no record even though the pointer is set.
    animation->lightFlags |= DISP_OWNER_RECORD_IN_USE;
    return animation->lightRecord;
}

// The object whose channel list the owner shares, when its record was brought up to this frame.
OBJ_GameObject* CurrentSource(const ANI_AnimData* animation, std::uint32_t frame)
{
    OBJ_GameObject* source = animation->sharedFrom;
    const ANI_AnimData* other = ANI_Get(source);
    // A stamp from an earlier frame means the source has not been updated yet, so the owner works
    // out its own lights. The comparison with animation stops a record from being copied onto
    // itself.
    return other && other != animation && DISP_Light_OwnerRecordOf(source) && other->lightStamp == frame ? source
                                                                                                         : nullptr;
}

// The copy holds a use of each light handle of its own: each record releases its handles when freed.
void CopyRecord(DISP_OwnerLightRecord* to, const DISP_OwnerLightRecord* from)
{
    // The old handles must go before the assignment overwrites them. The assignment also brings
    // over the source's flags, position, ambient and fades.
    for (int i = 0; i < to->count; ++i)
    {
        LOA_ReleaseHandle(to->lights[i]);
    }
    *to = *from;
    for (int i = 0; i < to->count; ++i)
    {
        if (to->lights[i])
        {
            ++to->lights[i]->count;
        }
    }
}
} // namespace

DISP_OwnerLightRecord* DISP_Light_OwnerRecordOf(const OBJ_GameObject* owner)
{
    const ANI_AnimData* animation = owner ? ANI_Get(owner) : nullptr;
    return animation && (animation->lightFlags & DISP_OWNER_RECORD_IN_USE) ? animation->lightRecord : nullptr;
}

OBJ_GameObject* DISP_Light_OwnerLight(const DISP_OwnerLightRecord* record, int i)
{
    // Starts as null, so a handle that yields no address gives a null light.
    void* address = nullptr;
    LOA_GetHandleAddress(record->lights[i], &address);
    return static_cast<OBJ_GameObject*>(address);
}

void DISP_Light_Fade(DISP_OwnerLightRecord* record)
{
    for (int i = 0; i < record->count;)
    {
        if (record->fadeState[i] == DISP_FADE_IN)
        {
            record->fade[i] += kFadeStep;
            if (record->fade[i] >= 1.0f)
            {
                record->fade[i] = 1.0f;
                record->fadeState[i] = DISP_FADE_FULL;
            }
        }
        else if (record->fadeState[i] == DISP_FADE_OUT)
        {
            record->fade[i] -= kFadeStep;
            if (record->fade[i] <= 0.0f)
            {
                // The next light has moved into slot i, so the index stays put; advancing it would
                // skip that light's step.
                Remove(record, i);
                continue;
            }
        }
        ++i;
    }
}

void DISP_Light_RefreshOwner(const DISP_LightList* list, OBJ_GameObject* owner, DISP_OwnerLightRecord* record,
                             std::uint32_t mask, const MATH_Vector* point, float radius)
{
    OBJ_GameObject* candidates[DISP_LIGHT_CANDIDATES];
    float scores[DISP_LIGHT_CANDIDATES];
    int count = 0;
    DISP_Light_Gather(list, owner, candidates, scores, &count, mask, point, radius);
    OBJ_GameObject* picked[DISP_SELECTION_LIGHTS];
    float pickedScores[DISP_SELECTION_LIGHTS];
    int chosen = 0;
    DISP_Light_PickStrongest(candidates, scores, count, picked, pickedScores, &chosen);
    // The picker may return more lights than a record has slots.
    chosen = std::min(chosen, DISP_OWNER_LIGHTS);
    for (int i = 0; i < record->count; ++i)
    {
        const OBJ_GameObject* held = DISP_Light_OwnerLight(record, i);
        // A held light that was not picked starts to fade out; one picked again while fading out
        // turns round from its present level.
        const bool kept = std::find(picked, picked + chosen, held) != picked + chosen;
        if (!kept)
        {
            record->fadeState[i] = DISP_FADE_OUT;
        }
        else if (record->fadeState[i] == DISP_FADE_OUT)
        {
            record->fadeState[i] = DISP_FADE_IN;
        }
    }
    const bool initialised = record->flags & DISP_OWNER_INITIALISED;
    // A light fading out still occupies its slot. When the record is full, a newly picked light
    // waits and is tried again on a later refresh.
    for (int i = 0; i < chosen && record->count < DISP_OWNER_LIGHTS; ++i)
    {
        if (Held(record, picked[i]) >= 0)
        {
            continue;
        }
        const int slot = record->count++;
        record->lights[slot] = LOA_GetHandleFromAddress(picked[i]);
        // The first fill shows its lights at full strength at once. Later arrivals start at 0 and
        // reach 0.05 by the end of this call, through the fade step below.
        record->fade[slot] = initialised ? 0.0f : 1.0f;
        record->fadeState[slot] = initialised ? DISP_FADE_IN : DISP_FADE_FULL;
    }
    DISP_Light_Fade(record);
    // Set even when no light was found, so a light that turns up later fades in.
    record->flags |= DISP_OWNER_INITIALISED;
}

// Cleared up front, so that from is non-null on return only when the record was copied from
// another object.
void DISP_Light_UpdateOwner(OBJ_GameObject* owner, OBJ_GameObject** from)
{
    if (from)
    {
        *from = nullptr;
    }
    DISP_DisplayContext* context = DISP_CurrentContext;
    ANI_AnimData* animation = ANI_Get(owner);
    if (!animation)
    {
        return;
    }
    DISP_OwnerLightRecord* record = OwnRecord(animation);
    if (OBJ_GameObject* source = CurrentSource(animation, context->frameCounter))
    {
        CopyRecord(record, ANI_Get(source)->lightRecord);
        animation->lightStamp = context->frameCounter;
        if (from)
        {
            *from = source;
        }
        return;
    }
    // A record that has not been filled yet goes on even if its stamp matches the frame.
    if (animation->lightStamp == context->frameCounter && (record->flags & DISP_OWNER_INITIALISED))
    {
        return;
    }
    // Stamped before the early return for a record taken once, so objects sharing its channels can
    // still copy it this frame.
    animation->lightStamp = context->frameCounter;
    const MATH_Vector at = Position(owner);
    if (record->flags & DISP_OWNER_ONCE)
    {
        if (!(record->flags & DISP_OWNER_INITIALISED))
        {
            record->position = at;
        }
        else if (MATH_Vec3DistanceSq(&record->position, &at) > kOnceDistanceSquared)
        {
            // Clearing the once flag makes this an ordinary record, refreshed on later frames
            // until DISP_Light_Snapshot marks it again. A move of 6 by 8 units is exactly 100
            // squared and changes nothing; 6 by 9 gives 117 and gets here.
            record->flags = static_cast<std::uint8_t>((record->flags & ~DISP_OWNER_ONCE) | DISP_OWNER_FADING);
            for (int i = 0; i < record->count; ++i)
            {
                record->fade[i] = 1.0f;
                record->fadeState[i] = DISP_FADE_FULL;
            }
        }
        else
        {
            return;
        }
    }
    const OBJ_Visual* visual = (owner->identityFlags & OBJ_ID_VISUAL) && owner->base ? owner->base->visual : nullptr;
    DISP_Light_RefreshOwner(&context->lightsA, owner, record, visual ? visual->lightMask : 0, nullptr,
                            DISP_ObjectRadius(owner));
    record->ambient = GroundValue(owner, GroundObject(owner, context->attachedWorld), &g_sharedGround);
}

// Freezes the lights already held, or, if the record is still empty, lets the next update fill it
// once. The stored position is what later movement is measured from.
void DISP_Light_Snapshot(OBJ_GameObject* owner)
{
    if (ANI_AnimData* animation = ANI_Get(owner))
    {
        DISP_OwnerLightRecord* record = OwnRecord(animation);
        record->flags |= DISP_OWNER_ONCE;
        record->position = Position(owner);
    }
}

void DISP_Light_FillDirection(const OBJ_GameObject* owner, const MATH_Matrix* inverse, MATH_Vector* out)
{
    const MATH_Matrix& camera = DISP_CurrentContext->camera.placement;
    const MATH_Vector eye{camera.m[3][0], camera.m[3][1], camera.m[3][2]};
    const MATH_Vector at = Position(owner);
    MATH_Vector v;
    MATH_Vec3Sub(&v, &at, &eye);
    MATH_Vec3Normalize(&v);
    // Avoids dividing by zero when the camera looks straight along y; the arctangent then comes
    // out near a quarter turn.
    const float x = v.x == 0.0f ? 1e-7f : v.x;
    // Adding pi turns the horizontal angle round, from the owner back towards the camera. The
    // arctangent cannot tell opposite quadrants apart, so negative x needs another pi: for v = (1,
    // 0) a is pi, for v = (-1, 0) it is 2 pi.
    float a = std::atan(v.y / x) + std::numbers::pi_v<float>;
    if (x < 0.0f)
    {
        a += std::numbers::pi_v<float>;
    }
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The horizontal part has length 1 and kFillSteepness is about 0.0957, the square of tan 0.3,
    // so z is about 3.23: the direction leans 0.3 radians from the z axis.
    MATH_Vector direction{c, s, std::sqrt((c * c + s * s) / kFillSteepness)};
    MATH_Vec3Normalize(&direction);
    MATH_TransformVector(out, inverse, &direction);
    // The matrix may change the length, so the result is made a unit vector again.
    MATH_Vec3Normalize(out);
}

// Accepts null. The owner's pointer to the record is not cleared here, so the caller must drop it.
void DISP_Light_FreeOwnerRecord(DISP_OwnerLightRecord* record)
{
    if (!record)
    {
        return;
    }
    for (int i = 0; i < record->count && i < DISP_OWNER_LIGHTS; ++i)
    {
        LOA_ReleaseHandle(record->lights[i]);
    }
    MEM_Free(record);
}

std::uint32_t DISP_ComputeAmbient(const OBJ_GameObject* object, const DISP_OwnerLightRecord* record,
                                  OBJ_GameObject** applies, OBJ_GameObject** under)
{
    // Looked up even when a record supplies the colour, because both outputs depend on it.
    OBJ_GameObject* ground = GroundObject(object, DISP_CurrentContext->attachedWorld);
    if (under)
    {
        *under = ground;
    }
    if (applies)
    {
        *applies = ground && (DISP_ObjectLight(ground) || DISP_Light_OwnerRecordOf(ground)) ? ground : nullptr;
    }
    // With a record this returns the ambient stored by its last update. Without one, the call
    // itself moves the shared ground blend on.
    return record ? record->ambient : GroundValue(object, ground, &g_sharedGround);
}
