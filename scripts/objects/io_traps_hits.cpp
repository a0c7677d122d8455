// The trap's hits: who touches its hurting zones, the victim slots, and the hurt message of each kind.
#include "scripts/kit/vectors.h"
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::IO_Traps
{
namespace
{
// Finds the objects touching the trap or its parts, records them in the victim slots and, for
// kinds other than 13, sends each newly recorded one a hurt message. fn_DetectHits tests the
// trap's own zone first and the parts only if that zone listed nothing; fn_AddVictim decides
// whether a touch is new, and fn_SendHurt builds the message by kind. The push direction is not
// put in the message but left in mv_HurtDirection on the trap before the send. A victim is not
// hurt again while it holds a slot, so whatever frees the slots sets how often it can be hurt.
constexpr std::int32_t kHurtId = 1;
constexpr std::int32_t kHurtable = 0x43;
constexpr std::uint32_t kFound = 16;

MATH_Vector Neg(const MATH_Vector& a)
{
    return {-a.x, -a.y, -a.z};
}
bool IsNull(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
MATH_Vector ToWorld(OBJ_GameObject* object, const MATH_Vector& local)
{
    MATH_Vector world{};
    AI_Obj_DirToWorld(object, &local, &world);
    return world;
}
MATH_Vector SightOf(OBJ_GameObject* object)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    return sight;
}
// The vector or its negation, the one that does not point against the reference (strictly along it when
// `strict`).
MATH_Vector Facing(const MATH_Vector& v, const MATH_Vector& reference, bool strict)
{
    const float d = COL_Dot(v, reference);
    return (strict ? d > 0.0f : d >= 0.0f) ? v : Neg(v);
}
// The vector turned a quarter about the vertical axis, towards the reference.
MATH_Vector QuarterTowards(const MATH_Vector& v, const MATH_Vector& reference)
{
    // For v (1, 0, 0) this is (0, -1, 0); with a reference of (0, 1, 0) the dot product is -1, so
    // the opposite turn (0, 1, 0) is returned. z is kept in both.
    const MATH_Vector r{v.y, -v.x, v.z};
    return COL_Dot(r, reference) > 0.0f ? r : MATH_Vector{-v.y, v.x, v.z};
}

// Squared horizontal reach for the proximity gate, which spares a square root: 4 means 2 units, 16
// means 4 and 100 means 10.
float RadiusSquared(std::int32_t kind)
{
    switch (kind)
    {
    case 1:
    case 9:
        return 4.0f;
    case 5:
        return 35.0f;
    case 8:
    case 14:
    case 15:
        return 16.0f;
    default:
        return 100.0f;
    }
}

// The objects touching the zone that can be hurt; empty entries are reported. Whether the zone listed
// anything at all.
template <class Each> bool ForEachHurtable(OBJ_GameObject* object, std::int32_t selector, Each each)
{
    std::uint32_t found[kFound] = {};
    const std::int32_t count = AI_Col_CollectObjectsInZone(object, {found, kFound}, 3, 2, 3, 0, selector);
    // A negative count becomes 0 and one above the buffer size is cut to 16, so the loop stays
    // inside found.
    const std::uint32_t listed = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(count, 0)), kFound);
    for (std::uint32_t i = 0; i < listed; ++i)
    {
        OBJ_GameObject* victim = ObjectOf(found[i]);
        if (!victim)
        {
            Diag_Hook("Invalid object");
            continue;
        }
        if ((AI_Col_GetZoneUserByte(victim, 2) & kHurtable) != 0)
        {
            each(victim);
        }
    }
    // True also when nothing listed was hurtable; fn_DetectHits then still skips the parts.
    return listed > 0;
}
} // namespace

void fn_AddVictim(ObjRef trap, std::int32_t* added, ObjRef victim)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    *added = 0;
    if (!self)
    {
        return;
    }
    if (victim == kNoObject)
    {
        Diag_Hook("Invalid Actor");
    }
    // The whole array is searched before a free slot is taken, or a victim in slot 1 would be
    // entered again in a freed slot 0. kNoObject matches a free slot here, so it is never
    // recorded.
    for (std::uint32_t i = 0; i < mao_Victims.count; ++i)
    {
        if (GetAt(self, mao_Victims, i) == victim)
        {
            return;
        }
    }
    for (std::uint32_t i = 0; i < mao_Victims.count; ++i)
    {
        if (GetAt(self, mao_Victims, i) == kNoObject)
        {
            SetAt(self, mao_Victims, i, victim);
            SetAt(self, maf_VictimTimes, i, AI_Time_GetCurrent());
            *added = 1;
            return;
        }
    }
    // Not recorded, so not hurt either: a third actor waits for a slot instead of being hurt every frame.
    Diag_Hook("No more place in the array");
}

// Chooses the push direction from four cases: with or without push anchors, and with the trap
// still travelling or at its target. It works on unit vectors: a from trap to victim, anchorsAway
// from the anchors to the victim, and m along the travel. mb_PushAlongTravel is cleared first, so
// it speaks for this call alone.
void fn_ComputePushDirection(ObjRef trap, ObjRef victim)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mb_PushAlongTravel, 0);
    const MATH_Vector at = PositionOf(victim);
    const MATH_Vector a = Unit(COL_Sub(at, PositionOf(frame.self())));
    MATH_Vector sum{};
    bool anchors = false;
    for (std::uint32_t i = 0; i < mao_PushAnchors.count; ++i)
    {
        const ObjRef anchor = GetAt(self, mao_PushAnchors, i);
        if (anchor != kNoObject)
        {
            anchors = true;
            sum = COL_Add(sum, COL_Sub(at, PositionOf(anchor)));
        }
    }
    const MATH_Vector anchorsAway = Unit(sum);
    const MATH_Vector push = Get(self, mv_PushDirection);
    const bool hasPush = !IsNull(push);
    const MATH_Vector pa = Facing(push, a, true);
    // What is left of the leg, with its sign. Target 5 and offset 2 give 3 and local (0, -3, 0);
    // on the way back target 0 and offset 2 give -2 and (0, 2, 0).
    const float v = Get(self, mf_TravelTarget) - Get(self, mf_TravelOffset);
    const bool moving = v != 0.0f;
    const MATH_Vector m = moving ? Unit(ToWorld(frame.object(), {0.0f, -v, 0.0f})) : MATH_Vector{};
    const bool withTravel = Get(self, mb_PushWithTravel) != 0;
    MATH_Vector g{};
    if (anchors && !moving)
    {
        // Without a configured push the two directions are blended. With one, anchorsAway wins
        // unless the push points against it; then the push is turned a quarter towards it.
        g = !hasPush ? Unit(COL_Add(a, anchorsAway))
                     : (COL_Dot(pa, anchorsAway) < 0.0f ? QuarterTowards(pa, anchorsAway) : anchorsAway);
    }
    else if (anchors)
    {
        // Away from the anchors and against the travel. If that would send the victim back towards
        // the trap, a is turned a quarter instead, or the travel direction is taken when
        // mb_PushWithTravel allows it.
        g = Unit(COL_Add(anchorsAway, Neg(m)));
        if (!hasPush && COL_Dot(a, g) < 0.0f)
        {
            g = QuarterTowards(a, g);
            if (withTravel)
            {
                g = m;
                Set(self, mb_PushAlongTravel, 1);
            }
        }
    }
    else if (!moving)
    {
        g = hasPush ? pa : a;
    }
    else
    {
        const bool ahead = COL_Dot(m, a) > 0.0f;
        // A victim ahead is pushed onward, one behind the opposite way; a configured push keeps
        // its own line and takes just the sign from this.
        g = ahead ? m : Neg(m);
        if (ahead && withTravel)
        {
            Set(self, mb_PushAlongTravel, 1);
        }
        if (hasPush)
        {
            g = Facing(push, g, true);
        }
    }
    if (Get(self, mi_Kind) == 5)
    {
        Set(self, mv_HurtDirection, g);
    }
}

void fn_SendHurt(ObjRef trap, ObjRef victim, ObjRef part)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* victimObject = ObjectOf(victim);
    if (!self || !victimObject)
    {
        return;
    }
    OBJ_GameObject* me = frame.object();
    OBJ_GameObject* hurting = ObjectOf(part);
    const std::int32_t kind = Get(self, mi_Kind);
    const MATH_Vector push = Get(self, mv_PushDirection);
    const bool hasPush = !IsNull(push);
    AI_Message message{};
    message.sender = RefOf(AI_Obj_GetCurrent());
    message.object = part;
    float amount = 0.0f;
    bool usePush = true;
    switch (kind)
    {
    case 1:
    case 9:
    case 13:
    case 14:
        message.vec1 = PositionOf(frame.self());
        message.vec2 = SightOf(me);
        amount = kind == 13 ? 50.0f : 30.0f;
        break;
    case 3:
        message.vec1 = PositionOf(part);
        message.vec2 = ToWorld(me, {1, 0, 0});
        // The vector points to opposite sides: along local x for the part in slot 0, against it
        // for other parts.
        if (!Designates(GetAt(self, mao_Parts, 0), part))
        {
            message.vec2 = Neg(message.vec2);
        }
        amount = 40.0f;
        break;
    case 4:
        message.vec1 = PositionOf(part);
        message.vec2 = ToWorld(hurting, {1, 0, 0});
        // The direction flips halfway through the animation. The halving is done on integers, so
        // with 31 frames it flips past frame 15.
        if (!(AI_Ani_GetFrame(me, 0) <= static_cast<float>(AI_Ani_GetFrameCount(me, 0) / 2)))
        {
            message.vec2 = Neg(message.vec2);
        }
        amount = 50.0f;
        break;
    case 5:
        message.vec1 = PositionOf(part);
        message.vec2 = SightOf(hurting);
        amount = 20.0f;
        // fn_ComputePushDirection writes mv_HurtDirection itself, so the configured push must not
        // overwrite it below.
        usePush = false;
        fn_ComputePushDirection(trap, victim);
        break;
    case 6:
        message.vec1 = PositionOf(part);
        message.vec2 = ToWorld(hurting, {1, 0, 0});
        // Has to come before the packing below, which reads mi_HurtSide.
        Set(self, mi_HurtSide, Get(self, mb_ActionOnce) ? 1 : 2);
        amount = 75.0f;
        break;
    case 8:
    case 15:
    {
        message.vec1 = PositionOf(frame.self());
        message.vec2 = SightOf(me);
        amount = 35.0f;
        usePush = false;
        const MATH_Vector away = COL_Sub(PositionOf(victim), PositionOf(frame.self()));
        Set(self, mv_HurtDirection, hasPush ? Facing(push, away, false) : away);
        break;
    }
    default:
        // Other kinds still send the message, with an amount of 0.
        usePush = false;
        break;
    }
    if (usePush && hasPush)
    {
        Set(self, mv_HurtDirection, push);
    }
    message.f1 = amount;
    // The packed hurt word in the operators' 32-bit arithmetic: data may hold any type and side.
    const std::uint32_t packed = 1u + 16u * static_cast<std::uint32_t>(Get(self, mi_HurtType)) +
                                 2048u * (static_cast<std::uint32_t>(Get(self, mi_HurtSide)) + 512u);
    // Type 2 and side 1 give 1 + 32 + 2048 * 513 = 1050657. Unsigned wrap-around keeps negative
    // data defined: side -1 becomes 511 once 512 is added.
    message.i1 = static_cast<std::int32_t>(packed);
    message.i2 = kind == 3 || kind == 8 || kind == 15 ? Get(self, mi_HurtInfo) : 0;
    message.id = kHurtId;
    AI_Msg_Send(victimObject, &message);
}

void fn_DetectHits(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* me = frame.object();
    const std::int32_t kind = Get(self, mi_Kind);
    const MATH_Vector d = COL_Sub(PositionOf(kMainActor), PositionOf(frame.self()));
    // The gate measures to the main actor, whoever else may be in the zone. An offset of (3, 4)
    // gives 25, which is within 35 for kind 5 but outside 16 for kind 8.
    if (Get(self, mb_ProximityGate) && !(d.x * d.x + d.y * d.y < RadiusSquared(kind) && std::fabs(d.z) < 10.0f))
    {
        return;
    }
    const bool touched = ForEachHurtable(me, 1,
                                         [&](OBJ_GameObject* victim)
                                         {
                                             std::int32_t added = 0;
                                             fn_AddVictim(trap, &added, RefOf(victim));
                                             if (!added)
                                             {
                                                 return;
                                             }
                                             // Kind 13 only records the victim; fn_Check_Catch
                                             // finds the main actor in the slots and holds it.
                                             if (kind != 13)
                                             {
                                                 fn_SendHurt(trap, RefOf(victim), trap);
                                             }
                                             if (kind != 14)
                                             {
                                                 return;
                                             }
                                             const ObjRef owner = Get(self, mo_HoleOwner);
                                             // A hit starts the wait over. Without an owner, or
                                             // with a hole mode of its own, the trap does so in
                                             // its own variables; otherwise the owner restarts its
                                             // warm-up.
                                             if (Get(self, mi_HoleMode) || owner == kNoObject)
                                             {
                                                 Set(self, mf_RestTime, Get(self, mf_RehitDelay));
                                                 Set(self, mf_WarmUpTime, Get(self, mf_HoleWaitTime));
                                                 Set(self, mf_ModeTime, AI_Time_GetCurrent());
                                                 fn_ClearHoleQueue(trap);
                                             }
                                             else
                                             {
                                                 fn_RestartHoleWarmUp(owner);
                                             }
                                         });
    if (touched)
    {
        return;
    }
    for (std::uint32_t p = 0; p < mao_Parts.count; ++p)
    {
        const ObjRef part = GetAt(self, mao_Parts, p);
        OBJ_GameObject* partObject = ObjectOf(part);
        if (!partObject)
        {
            continue;
        }
        ForEachHurtable(partObject, 0,
                        [&](OBJ_GameObject* victim)
                        {
                            // Comes before the slot test, so the attach is also made for an object
                            // that is already recorded.
                            if (Get(self, mb_AttachVictims))
                            {
                                AI_Obj_AttachToFather(victim, me);
                            }
                            std::int32_t added = 0;
                            // An actor touching two parts in one pass is hurt by the first one
                            // only, as the second finds it already in a slot.
                            fn_AddVictim(trap, &added, RefOf(victim));
                            if (added)
                            {
                                fn_SendHurt(trap, RefOf(victim), part);
                            }
                        });
    }
}

// Called on the owner of a hole trap after a hit: the owner's own mf_RehitDelay becomes its
// warm-up, counted from now.
void fn_RestartHoleWarmUp(ObjRef line)
{
    Procedure frame(line, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_WarmUpTime, Get(self, mf_RehitDelay));
    Set(self, mf_ModeTime, AI_Time_GetCurrent());
    fn_ClearHoleQueue(line);
}

} // namespace scripts::IO_Traps
