/*
 * Answers another actor's request to interact with the Pouncer. The entry procedure cuts the
 * request id down to a row number and hands it to one switch, whose rows test the Pouncer's state,
 * place or turn it and fill extra answer fields. The row's Outcome carries the answer id and says
 * whether the shared ending runs, and with which mode. That ending turns the strikes off, sets the
 * mode and starts the fall or the reaction. Rows that pick a behaviour themselves, or start a
 * death, return without the ending, because it would replace their choice.
 */
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_fight.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::uint32_t kInteractionMask = 0xFFFFF;
constexpr std::int32_t kKeepMode = -1;
constexpr float kInteractHoldOffSeconds = 2.5f;

// What a row leaves to the shared ending: nothing, or the held objects' strikes off, the mode (unless
// kept) and the behaviour that follows it.
struct Outcome
{
    std::int32_t answerId;
    bool ending = false;
    std::int32_t mode = kKeepMode;
};

constexpr Outcome Refused()
{
    return {0};
}

constexpr Outcome Done()
{
    return {1};
}

constexpr Outcome Ending(std::int32_t mode = kKeepMode)
{
    return {1, true, mode};
}

MATH_Vector SightOf(ObjRef other)
{
    // Stays the zero vector when the object does not resolve.
    MATH_Vector sight{};
    if (OBJ_GameObject* object = ObjectOf(other))
    {
        AI_Obj_GetSight(object, &sight);
    }
    return sight;
}

MATH_Vector Opposite(const MATH_Vector& v)
{
    return {-v.x, -v.y, -v.z};
}

bool Weak(const AI_Instance* self)
{
    return (Get(self, mi_Flags) & kFlagWeak) != 0;
}

std::int32_t Item(const AI_Instance* self)
{
    return Get(self, mi_Sense) & kItemFlagsMask;
}

bool Dodged(ObjRef me, const AI_Instance* self, float chance)
{
    // The roll is made only while the target has no attackers: with a chance of 0.5, a roll of 0.3
    // goes on to the dodge and 0.7 does not. A won roll is not enough, as fni_TryDodge reports
    // whether the dodge really happened.
    if (Get(self, mi_TargetHasAttackers) != 0 || !(AI_Rand_Float(0.0f, 1.0f) < chance))
    {
        return false;
    }
    std::int32_t dodged = 0;
    fni_TryDodge(me, &dodged);
    return dodged != 0;
}

void StrikesOff(AI_Instance* self)
{
    Set(self, mi_Flags, Get(self, mi_Flags) & ~(kFlagWeaponStrikes | kFlagShieldStrikes));
}

// The ratio the asker shows: how far the hit points lie below the weak band's top (IEEE results kept).
float WeakBandShare(const AI_Instance* self)
{
    const auto hp = static_cast<float>(Get(self, mi_HP));
    const auto weak = static_cast<float>(Get(self, mi_WeakHP));
    const auto most = static_cast<float>(Get(self, mi_MaxHP));
    // With 100 hit points at most and a weak band of 40, 100 gives 0, 70 gives 1 - 30/60 = 0.5,
    // and 40 or less gives 1.
    return hp > weak ? 1.0f - (hp - weak) / (most - weak) : 1.0f;
}

Outcome Interact(ObjRef me, OBJ_GameObject* actor, AI_Instance* self, std::int32_t i, const AI_Message& request,
                 AI_Message* answer)
{
    const ObjRef other = request.sender;
    switch (i)
    {
    case 1:
        if (!(Item(self) & kItemInterruptible))
        {
            return Refused();
        }
        // A successful dodge also answers 1, but leaves mode and behaviour to the dodge.
        if (!Dodged(me, self, Get(self, mf_InteractDodgeChance)))
        {
            // The mode depends on the weapon strike flag, so it must be chosen before StrikesOff
            // clears that flag.
            fn_SetMode(me, (Get(self, mi_Flags) & kFlagWeaponStrikes) ? 27 : 28);
            StrikesOff(self);
            SwitchTo(Behaviour::Reaction);
        }
        return Done();
    case 3:
    case 4:
    case 5:
    {
        const std::int32_t mode = Get(self, mi_Mode);
        if (mode == 1 || mode == 4 || mode == 22)
        {
            return Refused();
        }
        Set(self, mi_Sense, Get(self, mi_Sense) | kSenseHoldOff);
        // An absolute time on the Pouncer's own clock: asked at 10.0, the hold-off runs to 12.5.
        // The behaviour and the mode stay as they are.
        Set(self, mf_HoldOffTime, Get(self, mf_Now) + kInteractHoldOffSeconds);
        return Done();
    }
    case 15:
        if (!(Item(self) & kItemAcceptsInteraction))
        {
            return Refused();
        }
        // The slow motion is looked at first, so that a refused dodge is never half started.
        if (!(Get(self, mi_Sense) & kSenseSlowMotion) && Dodged(me, self, Get(self, mf_BackInteractChance)))
        {
            return Refused();
        }
        // Turned against the sender's sight, so the two look in opposite directions; row 17 takes
        // the same sight instead.
        AI_Obj_SetSight(actor, Opposite(SightOf(other)));
        return Ending(31);
    case 16:
        if (!(Item(self) & kItemAcceptsInteraction))
        {
            return Refused();
        }
        AI_Obj_SetSight(actor, Opposite(SightOf(other)));
        return Ending(30);
    case 17:
        AI_Obj_SetSight(actor, SightOf(other));
        return Ending(29);
    case 18:
    case 38:
        return Done();
    case 20:
        return Ending(34);
    case 24:
        return Ending(33);
    case 31:
        return Ending(43);
    case 36:
        return Ending(41);
    case 21:
        return Ending(46);
    case 22:
        return Ending(47);
    case 28:
        return Ending(48);
    case 29:
        return Ending(49);
    case 23:
        if (Weak(self))
        {
            // Done rather than Ending: the ending would switch to the reaction behaviour over the
            // death just begun. Rows 25, 32 and 30 follow the same rule.
            fn_Die(me, 70);
            return Done();
        }
        return Ending(32);
    case 25:
    case 32:
        if (!Weak(self))
        {
            return Refused();
        }
        fn_Die(me, 69);
        // The asker is handed the reference to the weapon along with the answer.
        answer->object = Get(self, mo_Weapon);
        answer->i1 = 0;
        return Done();
    case 26:
        Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagClingSent);
        // No mode is given, so the ending goes by the mode already set and can still lead to the
        // fall.
        return Ending();
    case 30:
        if (Weak(self))
        {
            fn_Die(me, 74);
            return Done();
        }
        return Ending(56);
    case 37:
        // Three conditions must hold together: the current item does not itself end the reaction,
        // hit points are left, and the reaction behaviour is running.
        if (!(Item(self) & kItemEndsReaction) && Get(self, mi_HP) != 0 && RunsBehaviour(Behaviour::Reaction))
        {
            return Ending(42);
        }
        return Refused();
    case 39:
        // This row carries the position in vec2 and the sight in vec1, while row 40 carries its
        // position in vec1.
        AI_Obj_SetPosition(actor, request.vec2);
        AI_Obj_SetSight(actor, request.vec1);
        return Done();
    case 40:
        AI_Obj_SetPosition(actor, request.vec1);
        return Ending();
    case 41:
    case 44:
        return Ending(39);
    case 42:
    {
        // 0 to 3 select modes 35 to 38, so 2 gives 37; any other value keeps the current mode.
        const std::int32_t mode = request.i2 >= 0 && request.i2 <= 3 ? 35 + request.i2 : kKeepMode;
        if (request.i1 != 0)
        {
            fn_TakeDamage(me, static_cast<float>(Get(self, mi_InteractDamage)), 0);
        }
        // Measured after the damage, so the asker sees the share as this hit leaves it.
        answer->f1 = WeakBandShare(self);
        return Ending(mode);
    }
    case 43:
        return Ending(35);
    case 50:
        if (Item(self) & kItemAcceptsInteraction)
        {
            fn_Camera_Notify(me, 77, 0);
            fn_Dialog_RandomPlay(me, 2);
            StrikesOff(self);
            fn_SetMode(me, 24);
            SwitchTo(Behaviour::Reaction);
            // The answer id is 0 on both paths here; only i1 tells the asker that the request was
            // taken up.
            answer->i1 = 1;
        }
        return Refused();
    case 51:
        if (RunsBehaviour(Behaviour::KnockDown))
        {
            // The id is 1 either way, and i1 adds whether the Pouncer is knocked down.
            answer->i1 = 1;
        }
        return Done();
    case 60:
    {
        const MATH_Vector target = Get(self, mv_TargetPos);
        const MATH_Vector here = Get(self, mv_Pos);
        const MATH_Vector sight = Get(self, mv_Sight);
        const float ahead =
            (target.x - here.x) * sight.x + (target.y - here.y) * sight.y + (target.z - here.z) * sight.z;
        // The sign of the dot product tells front from back: with the sight along x, a target 3
        // units further along x gives 3 and mode 59. A target behind, or exactly to the side (0),
        // gives mode 62.
        return Ending(ahead > 0.0f ? 59 : 62);
    }
    case 14:
    case 19:
    case 27:
    case 33:
    case 34:
    case 35:
        return Ending();
    default:
        return Refused();
    }
}

// Thrown flight (modes 46 to 53) leaves the cell with an empty hit list for the rams; any other mode is
// a reaction.
void Finish(ObjRef me, AI_Instance* self, std::int32_t mode)
{
    StrikesOff(self);
    if (mode != kKeepMode)
    {
        fn_SetMode(me, mode);
    }
    // Read back from the instance rather than taken from the argument, so that a kept mode is
    // sorted by the same range.
    const std::int32_t now = Get(self, mi_Mode);
    if (now >= 46 && now <= 53)
    {
        Set(self, mi_HitCount, 0);
        Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagOnCell) | kFlagClinging);
        SwitchTo(Behaviour::Fall);
        return;
    }
    SwitchTo(Behaviour::Reaction);
}
} // namespace

void fnm_ActorComm_Interact(ObjRef pouncer, AI_Message* answer, AI_Message* request)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    AI_Msg_Reset(answer);
    // Only the low 20 bits number the row: 0x100000F becomes 15. The caller's request is changed
    // in place, even when there is no instance.
    request->id = static_cast<std::int32_t>(static_cast<std::uint32_t>(request->id) & kInteractionMask);
    if (!self)
    {
        return;
    }
    answer->sender = pouncer;
    const Outcome outcome = Interact(pouncer, frame.object(), self, request->id, *request, answer);
    // Written before the ending, so the answer is complete by the time the behaviour is switched.
    answer->id = outcome.answerId;
    if (outcome.ending)
    {
        Finish(pouncer, self, outcome.mode);
    }
}

} // namespace scripts::Pouncer
