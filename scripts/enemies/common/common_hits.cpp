/*
 * Supports the moment of a hit: remembers who was struck, passes on the hurt message and throws
 * particles at the impact. The history is a fixed array owned by the caller, whose answer tells a
 * new victim from a known one or a full list. Particles start from one point and normal, taken
 * from a body channel, a collision report or the given position, and stronger hits scatter more
 * bursts around it.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"

namespace scripts::common
{
namespace
{
constexpr MATH_Vector kDown{0.0f, 0.0f, -1.0f};

struct Scatter
{
    int count;
    float share;
};

Scatter ScatterOf(float force)
{
    // A limit belongs to the band above it: a force of 1.9 gives no extra bursts, 2.0 gives two
    // and 8.0 gives six.
    return force < 2.0f   ? Scatter{0, 0.0f}
           : force < 5.0f ? Scatter{2, 0.4f}
           : force < 8.0f ? Scatter{4, 0.6f}
                          : Scatter{6, 0.8f};
}
} // namespace

HistoryEntry History_Record(std::span<ObjRef> history, ObjRef victim)
{
    ObjRef* free = nullptr;
    for (ObjRef& entry : history)
    {
        if (entry == victim)
        {
            return HistoryEntry::Known;
        }
        // The first free entry is only noted, since the victim may stand further on. With {none,
        // A} and victim A the answer is Known and A is not entered twice.
        if (entry == kNoObject && !free)
        {
            free = &entry;
        }
    }
    if (!free)
    {
        // A full history is left unchanged and the victim is not remembered, so the same victim
        // gets this answer again next time.
        Diag_Hook("AI Error: ZDE history is out of bound. Need to use a bigger array");
        return HistoryEntry::Full;
    }
    *free = victim;
    return HistoryEntry::Recorded;
}

void Hurt_Deliver(ObjRef combat, ObjRef victim, const AI_Message& hurt, float delay)
{
    // Without a delay the hurt goes through the combat manager and its answer is discarded. With
    // one it is sent straight to the victim, and is dropped if the handle names no object.
    if (delay == 0.0f)
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorInteraction_Hurt(combat, &answer, victim, hurt);
        return;
    }
    if (OBJ_GameObject* to = ObjectOf(victim))
    {
        AI_Msg_SendDelayed(to, &hurt, delay);
    }
}

void ImpactParticles(OBJ_GameObject* actor, ObjRef global, const MATH_Vector& position, const ImpactBurst& burst)
{
    MATH_Vector point = position;
    MATH_Vector normal = kDown;
    // A channel takes precedence over the report. If it has no object, the given position and the
    // downward normal stand, and the report's point is not used.
    if (burst.channel > 0)
    {
        if (OBJ_GameObject* piece = AI_Ani_GetChannelObject(actor, burst.channel))
        {
            AI_Obj_GetPosition(piece, &point);
        }
    }
    else if (AI_Col_HasReport(actor, burst.mask) != 0)
    {
        AI_Col_GetReportPoint(actor, burst.mask, &point);
        AI_Col_GetReportNormal(actor, burst.mask, &normal);
    }
    // The material byte is never negative here: there is always a burst.
    std::int32_t material = AI_Col_GetReportMaterialByte(actor, burst.mask);
    material = material == 0 ? 1 : material;
    Global::fn_GenerateEnvironmentParticles(global, 0, material, point, normal);
    const Scatter scatter = ScatterOf(burst.force);
    // A force of 6 with scale 0.5 gives 0.6 * 0.5 = 0.3, so four extra bursts fall within 0.3 of
    // the point in x and y, at the same height.
    const float reach = scatter.share * burst.scale;
    for (int i = 0; i < scatter.count; ++i)
    {
        const float x = AI_Rand_Float(-reach, reach);
        const float y = AI_Rand_Float(-reach, reach);
        Global::fn_GenerateEnvironmentParticles(global, 0, material, {point.x + x, point.y + y, point.z}, normal);
    }
}

} // namespace scripts::common
