// The Ashwave's hits: the objects its growing zone touches, each hit once per wave with a damage that
// falls off with its distance from the wave's centre.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/ashwave_vars.h"

#include <algorithm>

namespace scripts::Ashwave
{
namespace
{
// The same zone that bhv_Start first sizes to the core's scale.
constexpr std::int32_t kHitZone = 3;
constexpr std::int32_t kHittableZone = 2;
// A mask: one of its bits in the zone's user byte is enough for the object to be hit.
constexpr std::int32_t kHittable = 0x43;
constexpr std::int32_t kHitMessage = 1;

// Looks through all the list's slots, not just the first mi_HitCount.
bool AlreadyHit(AI_Instance* instance, ObjRef object)
{
    for (std::uint32_t i = 0; i < mao_HitObjects.count; ++i)
    {
        if (GetAt(instance, mao_HitObjects, i) == object)
        {
            return true;
        }
    }
    return false;
}

MATH_Vector HitsPositionOf(OBJ_GameObject* object)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    return p;
}
} // namespace

// Runs in each frame of the expansion, so an object that stays inside the zone is found again and
// again; the list in the instance is what limits it to one hit.
void fn_CollectHits(ObjRef wave)
{
    Procedure frame(wave, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* self = frame.object();
    if (!instance || Get(instance, mi_HitFlags) == -1)
    {
        return;
    }
    float r = 0.0f;
    fn_GetRamp1(wave, &r);
    // The zone must get this frame's size before the objects in it are collected.
    AI_Col_SetZoneSize(self, kHitZone, {r, r, r});
    std::uint32_t found[kHitListSize] = {};
    const std::int32_t count = AI_Col_CollectObjectsInZone(self, {found, kHitListSize}, kHitZone, 2, -1, 0, 0);
    // Keeps the loop inside the local array, whatever count comes back.
    const std::int32_t listed = std::clamp<std::int32_t>(count, 0, kHitListSize);
    OBJ_GameObject* mainActor = AI_Glob_GetObject(0);
    const MATH_Vector centre = HitsPositionOf(self);
    for (std::int32_t i = 0; i < listed; ++i)
    {
        OBJ_GameObject* object = ObjectOf(found[i]);
        const ObjRef ref = RefOf(object);
        if (!object || (AI_Col_GetZoneUserByte(object, kHittableZone) & kHittable) == 0 || object == self ||
            object == mainActor || AlreadyHit(instance, ref))
        {
            continue;
        }
        // A count from the data at or past the list's end counts as full: it would index past the list.
        const std::int32_t hits = Get(instance, mi_HitCount);
        // With 25 slots, the 25th object goes into slot 24 and raises the count to 25; from then
        // on new objects get neither a slot nor a message.
        if (hits < 0 || hits >= static_cast<std::int32_t>(kHitListSize))
        {
            Diag_Hook("Ashwave : Too many objects hit during attack. Ignoring excedent ones");
            continue;
        }
        // Measured between the two positions, not to the edge of the object's zone.
        const float d = COL_Length(COL_Sub(HitsPositionOf(object), centre));
        // The object takes its slot whatever the damage turns out to be, so one that was hit for 0
        // is not hit again later.
        SetAt(instance, mao_HitObjects, hits, ref);
        Set(instance, mi_HitCount, hits + 1);
        // With 50 and a falloff of 5, distance 4 gives 30, while distance 12 would give -10 and is
        // raised to 0. The message goes out even with 0.
        const float damage =
            std::max(static_cast<float>(Get(instance, mi_HitParam)) - d * Get(instance, mf_HitParam2), 0.0f);
        Diag_Hook(" Damage ", {damage});
        AI_Message hit{};
        AI_Msg_Reset(&hit);
        // The sender is the owner set by fn_SetHitParams, not the wave object.
        hit.sender = Get(instance, mo_Owner);
        hit.id = kHitMessage;
        hit.i1 = Get(instance, mi_HitFlags);
        hit.f1 = damage;
        AI_Msg_Send(object, &hit);
    }
}

} // namespace scripts::Ashwave
