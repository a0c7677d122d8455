/*
 * Carries one hurt from the incoming message to the reaction it causes. fn_Hurt_Receive runs the
 * chain: fn_Hurt_GetInfoFromMsg stores the message in the actor's hurt variables,
 * fn_Hurt_ApplyDamage takes the hit points and fn_Hurt_React chooses an action or a fall. The
 * steps share those variables instead of passing values on, so decoding has to come before the
 * damage, and the damage before the reaction, which reads the hit points left. The reaction
 * helpers hand a Reaction record down to End, which plays the pelvis effect, starts the action and
 * answers 1. Beside this chain, fn_Reaction_Request steps a flag word through a rule table.
 */
#include "scripts/enemies/horde/horde_hurt.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_approach.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_setup.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_slowmotion.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kInteractMainActor = 0x10012E;
constexpr std::int32_t kHurtMainActorAnswer = 301;
constexpr std::int32_t kSlowMotionAnswer = 400;
constexpr std::int32_t kActionState = 0x20000000;
constexpr std::int32_t kTargetTaken = 0x200;
constexpr std::int32_t kHurtTaken = 0x100;
constexpr std::int32_t kHurtRayZoneBit = 0x20;
constexpr std::int32_t kLowHitPoints = 0x10000;
// Message ids are compared by their low 20 bits only, so bits above them in an answer's id do not
// spoil the match.
constexpr std::int32_t kIdWord = 0xFFFFF;
// Number of entries OnTheGround reads from mai_SideMoves; it has to agree with that array's
// length.
constexpr std::int32_t kSideMoves = 10;
constexpr float kHurtReactionTime = 3.0f;

ObjRef Manager()
{
    return Keys()[kCombatManager];
}

// The object a reference designates, as the word of its address (the actor slots resolved).
ObjRef Resolved(ObjRef reference)
{
    return RefOf(ObjectOf(reference));
}

// Asks the combat manager's opponent rule with this actor's allied type. A false answer makes the
// hurt a friendly one, which loses its damage in JudgeAggressor but still gets a reaction.
bool IsFoe(const AI_Instance* self, ObjRef other)
{
    return common::IsOpponent(Manager(), Get(self, mi_AlliedType), other);
}

bool SpecialMode()
{
    std::int32_t on = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Manager(), &on);
    return on != 0;
}

// The main actor's answer to the interaction request about this hurt: its move and the two values before.
void ReadMainActorAnswer(AI_Instance* self)
{
    AI_Message request{};
    Morvek::fn_ActorComm_MakeMessage(kNoObject, &request, kInteractMainActor, 0, 0);
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, Manager(), &request);
    if ((answer.id & kIdWord) == kHurtMainActorAnswer)
    {
        Set(self, mi_AggressorAnswerX, AI_RoundToInt(answer.vec1.x));
        Set(self, mi_AggressorAnswerY, AI_RoundToInt(answer.vec1.y));
        const std::int32_t move = AI_RoundToInt(answer.vec1.z);
        // A move of 0 from the main actor is stored as 1, as is a missing answer. The decoder
        // therefore writes 0 only for hurts sent by others, and OnTheGround treats 0 as a case of
        // its own.
        Set(self, mi_AggressorMove, move == 0 ? 1 : move);
    }
    else
    {
        Set(self, mi_AggressorAnswerX, 0);
        Set(self, mi_AggressorAnswerY, 0);
        Set(self, mi_AggressorMove, 1);
    }
}

// Who struck decides whether the hurt arms a strike back or counts as a friendly hit without damage.
void JudgeAggressor(AI_Instance* self)
{
    const ObjRef aggressor = Get(self, mo_LastAggressor);
    Set(self, mb_StrikeRequest, 0);
    // A hurt from an object running this model is credited to the main actor from here on. Only
    // mo_LastAggressor changes; the message's sender and the move already stored for it stay as
    // they were.
    if (aggressor != kNoObject && RunsModel(aggressor, kPlayerHitModel))
    {
        Set(self, mo_LastAggressor, kMainActor);
        Set(self, mb_StrikeArmed, 0);
        return;
    }
    // Kind 6 becomes kind 4 whether the striker is friend or foe, and the early return keeps the
    // damage. Callers must read mi_HurtKind after the decoding to see the final kind.
    if (Get(self, mi_HurtKind) == 6)
    {
        Set(self, mi_HurtKind, 4);
        Set(self, mb_StrikeArmed, 0);
        return;
    }
    if (IsFoe(self, aggressor))
    {
        Set(self, mb_StrikeArmed, 0);
        return;
    }
    Set(self, mb_StrikeRequest, 1);
    const std::int32_t power = Get(self, mi_AttackPower);
    const std::int32_t hurtPower = Get(self, mi_HurtPower);
    // Tests the style before the next block may clear it, so the order matters. With attack power
    // 3 against hurt power 2 and style 3, the strike is armed and the style then drops to 0; with
    // 2 against 2 it is armed and the style stays 3.
    if (power >= hurtPower && Get(self, mi_HurtStyle) == 3 && !RunsBehaviour(self, mfn_Behaviour_Down))
    {
        Set(self, mb_StrikeArmed, 1);
    }
    if (power > hurtPower)
    {
        Set(self, mi_HurtStyle, 0);
        Set(self, mi_HurtLevel, 0);
        Set(self, mi_HurtExtra, 0);
    }
    // A friendly hit takes no hit points: fn_Hurt_ApplyDamage returns at once on 0, and
    // fn_Hurt_PelvisEffect falls into its lowest step.
    Set(self, mf_HurtDamage, 0.0f);
}

// The reaction word's rules in order: the first whose condition holds decides, F := (F AND keep) OR set.
struct ReactionRule
{
    // Bits that must all be set in the word; 0 asks for nothing.
    std::uint32_t has;
    // The request must equal this value exactly; it is not tested as a mask.
    std::uint32_t request;
    // Bits that must all be clear, which stops a rule from firing again once its own bit is set.
    std::uint32_t lacks;
    // Bits of the old word that survive; 0 starts the word afresh.
    std::uint32_t keep;
    std::uint32_t set;
};
// As a keep mask it leaves the old word whole, so the rule only adds its bit.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Four bits of which a rule leaves just one: its keep mask clears the other three. For 0x80 the
// bits 0x20, 0x40 and 0x100 are cleared, together 0x160.
constexpr std::uint32_t kKinds = 0x20 | 0x40 | 0x80 | 0x100;
// Order is part of the meaning, since follow-up rules stand before the general ones for the same
// request. From 0, request 0x10000000 gives 0x90000000; a request 4 then gives 0x90008000 and a
// second one 0x9000A000. A third finds both follow-ups blocked by their lacks bits and falls to
// the general rule for 4, giving 0x9000A080. Moving a general rule up would hide the ones after
// it.
constexpr ReactionRule kReactionRules[] = {
    {0x40000, 4, 0x10000, kAll, 0x10000},
    {0x20000000, 4, 0x40000, kAll, 0x40000},
    {0x20000000, 8, 0x20000, kAll, 0x20000},
    {0, 0x20000000, 0x20000000, 0, 0xA0000000},
    {0x800000, 4, 0x200000, kAll, 0x200000},
    {0x800000, 8, 0x100000, kAll, 0x100000},
    {0x400000, 4, 0x80000, kAll, 0x80000},
    {0x40000000, 4, 0x800000, kAll, 0x800000},
    {0x40000000, 0x10, 0x400000, kAll, 0x400000},
    {0, 0x40000000, 0, 0, 0xC0000000},
    {0x8000, 4, 0x2000, kAll, 0x2000},
    {0x8000, 8, 0x1000, kAll, 0x1000},
    {0x4000, 4, 0x800, kAll, 0x800},
    {0x10000000, 4, 0x8000, kAll, 0x8000},
    {0x10000000, 0x10, 0x4000, kAll, 0x4000},
    {0x10004000, 0x10, 0, 0, 0},
    {0x10000000, 0x10000000, 0, 0, 0},
    {0, 0x10000000, 0, 0, 0x90000000},
    {0x400, 0x400, 0, 0, 0},
    {0, 0x400, 0, 0, 0x80000400},
    {0, 0x80, 0, ~(kKinds & ~0x80u), 0x80000080},
    {0, 4, 0, ~(kKinds & ~0x80u), 0x80000080},
    {0, 0x40, 0, ~(kKinds & ~0x40u), 0x80000040},
    {0, 0x20, 0, ~(kKinds & ~0x20u), 0x80000020},
    {0, 0x100, 0, ~(kKinds & ~0x100u), 0x80000100},
};

// The reaction's choice as it goes: the action (-1: none), whether the actor fell instead, the answer.
struct Reaction
{
    ObjRef actor;
    AI_Instance* self;
    // Stays -1 when Pick finds no side; End then starts no action but still plays the effect and
    // answers 1.
    std::int32_t action = -1;
    // Set once fn_Fall_Die has been given the action, so that End does not start an action over
    // the fall.
    bool fell = false;
};

// Chooses between the two mirrored actions by the side of the wall. Sides other than 1 and 2 give
// -1, which callers have to handle as no action available.
std::int32_t Pick(const AI_Instance* self, std::int32_t side1, std::int32_t side2)
{
    const std::int32_t side = Get(self, mi_WallSide);
    return side == 1 ? side1 : side == 2 ? side2 : -1;
}

// The heavy reaction is 124 for a boosted charger and a random light action for the others.
std::int32_t Heavy(const Reaction& r)
{
    if (BoostedCharger(r.self))
    {
        return 124;
    }
    std::int32_t light = 118;
    fni_Hurt_LightAction(r.actor, &light);
    return light;
}

void Fell(Reaction& r, std::int32_t action)
{
    fn_Fall_Die(r.actor, action, 0.0f);
    r.fell = true;
}

void Sparks(const Reaction& r)
{
    fn_Hurt_Sparks(r.actor, Get(r.self, mo_LastAggressor), Get(r.self, mi_HurtDirection), 0);
}

// Every finished reaction: the pelvis effect, the chosen action unless the actor fell; answer 1.
void End(const Reaction& r, std::int32_t* out)
{
    fn_Hurt_PelvisEffect(r.actor);
    if (r.action != -1 && !r.fell)
    {
        fn_Action_Set(r.actor, r.action, -1, 1, 1);
    }
    *out = 1;
}

// Dead from the hit: no hit points, the fall, the sparks.
void Knocked(Reaction& r, std::int32_t action, std::int32_t* out)
{
    fn_HitPoints_Set(r.actor, 0);
    Fell(r, action);
    Sparks(r);
    End(r, out);
}

// Kinds 2 and 3 on a wall, on a spot or on the ground; kind 2 above 0.7 of the maximum kills (a charger
// keeps 1).
void ReactToKind(Reaction& r, std::int32_t kind, std::int32_t* out)
{
    AI_Instance* self = r.self;
    const bool spot = Get(self, mi_SpawnMode) == 2;
    const bool wall = Get(self, mi_Surface) == 2;
    if (kind == 2)
    {
        const std::int32_t maximum = Get(self, mi_HitPointsMax);
        // Judged on the hurt's full damage, not on what fn_Hurt_ApplyDamage took off before. With
        // a maximum of 100, a damage of 71 kills and one of 70 does not; a maximum of 0 skips the
        // test and avoids the division.
        if (maximum > 0 && Get(self, mf_HurtDamage) / static_cast<float>(maximum) > 0.7f)
        {
            fn_HitPoints_Set(r.actor, Get(self, mb_Charger) != 0 ? 1 : 0);
        }
        // Read after the kill above, so it covers both that case and hit points already used up by
        // the damage. A charger left with 1 counts as alive.
        const bool dead = Get(self, mi_HitPoints) == 0;
        if (spot || (wall && dead))
        {
            r.action = Pick(self, 140, 142);
        }
        else if (wall)
        {
            r.action = Pick(self, 127, 128);
        }
        else
        {
            fn_Sight_Set(r.actor, Get(self, mo_LastAggressor), 1.0f, 0);
            r.action = 124;
        }
        // With no side to pick, a dead actor gets neither fall nor action here, only the End
        // steps.
        if (dead && r.action != -1)
        {
            Fell(r, r.action);
        }
    }
    else
    {
        r.action = spot ? Pick(self, 140, 142) : wall ? Pick(self, 127, 128) : 124;
    }
    End(r, out);
}

// Reeling sideways: away from the hit's side, by whether the target stands behind the actor.
void Sideways(Reaction& r, std::int32_t* out)
{
    AI_Instance* self = r.self;
    const std::int32_t direction = Get(self, mi_HurtDirection);
    const std::int32_t style = Get(self, mi_HurtStyle);
    // A dot product of 0 or more means the actor faces away from its target, so left and right
    // swap: direction 1 gives 122 here but 123 when facing it. Styles 4 and 5 matter only when
    // facing the target, where they force the middle reel 120.
    if (Get(self, mo_Target) != kNoObject && COL_Dot(Get(self, mv_Forward), Get(self, mv_FromTargetDir)) >= 0.0f)
    {
        r.action = direction == 1 ? 122 : direction == 2 ? 123 : 121;
    }
    else if (style == 4 || style == 5)
    {
        r.action = 120;
    }
    else
    {
        r.action = direction == 1 ? 123 : direction == 2 ? 122 : 120;
    }
    Sparks(r);
    End(r, out);
}

// An ordinary hurt on the ground: a heavy reaction, the fall of a late jump, or a reel.
void OnTheGround(Reaction& r, bool foe, std::int32_t* out)
{
    AI_Instance* self = r.self;
    OBJ_GameObject* object = ObjectOf(r.actor);
    if (!foe || SpecialMode())
    {
        Sideways(r, out);
        return;
    }
    if (Get(self, mi_HurtKind) == 6)
    {
        r.action = 124;
        End(r, out);
        return;
    }
    const std::int32_t style = Get(self, mi_HurtStyle);
    if (style == 3 || style == 6 || (Get(self, mi_HurtFlags) & 1) != 0)
    {
        r.action = Heavy(r);
        Sparks(r);
        End(r, out);
        return;
    }
    if (AI_Act_GetAction(object) == 69 && (Progress(object) > 0.77f || AI_Act_GetActionItem(object) == 1))
    {
        r.action = 124;
        Sparks(r);
        End(r, out);
        return;
    }
    const std::int32_t move = Get(self, mi_AggressorMove);
    bool sideways = false;
    // Moves 1 to 84 reel only if listed in mai_SideMoves. Outside that range only move 0 can reel,
    // and only if the aggressor is not in the action state; a move of 85, for example, gives the
    // heavy reaction.
    if (move >= 1 && move <= 84)
    {
        // A plain run: the list native would read an AI array's size word before it, which the run lacks.
        for (std::int32_t i = 0; i < kSideMoves && !sideways; ++i)
        {
            sideways = GetAt(self, mai_SideMoves, i) == move;
        }
    }
    else
    {
        const bool acting = Asks(r.actor, Get(self, mo_LastAggressor), 3, kActionState, 3);
        sideways = !acting && style != 3 && move == 0;
    }
    // A charger never reels because of the move; it can still reel through the friendly or special
    // mode branch at the top.
    if (Get(self, mb_Charger) != 0)
    {
        sideways = false;
    }
    if (sideways)
    {
        Sideways(r, out);
        return;
    }
    r.action = Heavy(r);
    Sparks(r);
    End(r, out);
}

// The knock-down of a low or dead actor, then what its spawn mode and surface allow.
void KnockDownOrReel(Reaction& r, bool foe, std::int32_t* out)
{
    AI_Instance* self = r.self;
    const std::int32_t spawnMode = Get(self, mi_SpawnMode);
    const bool wall = Get(self, mi_Surface) == 2;
    std::int32_t low = 0;
    fni_GetInfo(r.actor, &low, kLowHitPoints);
    // Runs after the damage, so the hit that brings the actor low can knock it down at once. Being
    // low is enough: the actor dies even with hit points left. Friendly hits and chargers are kept
    // out.
    if (foe && Get(self, mb_Charger) == 0 && (low == 1 || Get(self, mi_HitPoints) == 0))
    {
        if (spawnMode == 2 || (spawnMode == 1 && wall))
        {
            const std::int32_t picked = Pick(self, 140, 142);
            // Without a usable wall side the knock-down is dropped and control goes on to the
            // checks below.
            if (picked != -1)
            {
                Knocked(r, picked, out);
                return;
            }
        }
        else
        {
            Knocked(r, 124, out);
            return;
        }
    }
    if (Get(self, mi_HitPoints) <= 0)
    {
        Diag_Hook("ERROR: Not Done");
        Sparks(r);
        End(r, out);
        return;
    }
    if (spawnMode == 2 || (spawnMode == 1 && wall))
    {
        r.action = spawnMode == 2 ? Pick(self, 140, 142) : Pick(self, 127, 128);
        // The one way out that skips End: no sparks, no pelvis effect, and the striker is told 0.
        if (r.action == -1)
        {
            *out = 0;
            return;
        }
        Sparks(r);
        End(r, out);
        return;
    }
    // Spawn modes other than 1 and 2 get the sparks and the pelvis effect but no action.
    if (spawnMode != 1)
    {
        Sparks(r);
        End(r, out);
        return;
    }
    OnTheGround(r, foe, out);
}
} // namespace

void fn_Hurt_Receive(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const std::int32_t state = Get(self, mi_State);
    // Refusals come before the first change, so a hurt not taken leaves the attack, the target and
    // the hurt variables untouched. Both ends of the state range, 1000 and 1500, are refused.
    if (!self || Get(self, mi_Mode) != kModeEngaged || CinematicRunning() || (state >= 1000 && state <= 1500) ||
        Get(self, mi_HitPoints) == 0)
    {
        return;
    }
    fn_Attack_Release(actor, 1);
    // A copy, because the decoding may replace the sender and the caller's message is const. The
    // sender read further down is the corrected one.
    AI_Message hurt = message;
    fn_Hurt_GetInfoFromMsg(actor, hurt);
    if (Get(self, mo_ApproachObject) != kNoObject)
    {
        fn_Approach_End(actor, Get(self, mo_ApproachObject), 0);
    }
    // Read after the decoding, which may turn kind 6 into 4.
    const std::int32_t kind = Get(self, mi_HurtKind);
    const std::int32_t mayKill = Get(self, mi_HurtFlags) & 1;
    // Kind 2 goes a short way: slow motion first, then damage and reaction, without touching the
    // target, the reaction word or the hurt count. The reaction's own answer is dropped, so out
    // stays 0.
    if (kind == 2)
    {
        fn_SlowMotion_Start(actor);
        fn_Hurt_ApplyDamage(actor, Get(self, mf_HurtDamage), 0, mayKill);
        std::int32_t ignored = 0;
        fn_Hurt_React(actor, &ignored);
        return;
    }
    const ObjRef sender = hurt.sender;
    // An actor without a target takes a hostile sender as its target, unless the fight manager has
    // that sender flagged 0x200. Kinds 1 and 7 are left out, as they end in a fall a few lines
    // below.
    if (kind != 1 && kind != 7 && Get(self, mo_Target) == kNoObject && IsFoe(self, sender))
    {
        std::int32_t taken = 0;
        Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &taken, sender, kTargetTaken);
        if (taken == 0)
        {
            fn_FightTarget_Set(actor, sender);
        }
    }
    // Read only now, so that a target adopted just above is the one used by the counter, the
    // reaction request and the attack-ready call.
    const ObjRef target = Get(self, mo_Target);
    if (target != kNoObject)
    {
        Combat_Manager::fn_ActorCounter_Update(Manager(), target, 0);
    }
    fn_HitWindow_Close(actor, -1);
    Set(self, mi_ActorFlags, Get(self, mi_ActorFlags) | kHurtTaken);
    // Kinds 1 and 7 fell the actor outright: no damage is computed and fn_Hurt_React is not
    // called. A charger first ends its boost and leaves the boost's end effect behind.
    if (kind == 1 || kind == 7)
    {
        if (Get(self, mb_Charger) != 0)
        {
            fn_Charger_BoostFall(actor);
            fn_BoostEnd_Spawn(actor);
            fn_Attack_Release(actor, 0);
        }
        fn_Fall_Die(actor, 124, 0.0f);
        *out = 1;
        return;
    }
    const ObjRef aggressor = Get(self, mo_LastAggressor);
    // Only a hurt from the current target steps the reaction word, with 0x400 if it is in the
    // action state and 4 if not. Any other striker clears the word, yet the 3 s timer restarts
    // either way.
    if (target != kNoObject && Resolved(target) == Resolved(aggressor))
    {
        fn_Reaction_Request(actor, Asks(actor, aggressor, 3, kActionState, 3) ? 0x400 : 4);
    }
    else
    {
        Set(self, mi_ReactionFlags, 0);
        Set(self, mf_Reaction_Timer, kHurtReactionTime);
    }
    AI_Col_ChangeZoneMaskB(frame.object(), 0, kHurtRayZoneBit);
    if (target != kNoObject)
    {
        Combat_Manager::fn_Strategy_Attackers_SetAttackReady(Manager(), Get(self, mo_Self), target, 0);
    }
    // Has to precede fn_Hurt_React, which tells a knock-down from a reel by the hit points left.
    fn_Hurt_ApplyDamage(actor, Get(self, mf_HurtDamage), 0, mayKill);
    if (IsFoe(self, aggressor))
    {
        Set(self, mi_HurtCount, Get(self, mi_HurtCount) + 1);
    }
    fn_Hurt_React(actor, out);
}

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_HurtKind,  mi_HurtSubKind, mi_HurtStyle, mi_HurtDirection, mi_HurtSize,
                                            mi_HurtExtra, mi_HurtFlags,   mi_HurtLevel, mi_HurtExtra2,    mi_HurtPower};

void fn_Hurt_GetInfoFromMsg(ObjRef actor, AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Compared through Resolved, since two different references can designate the same object.
    const ObjRef me = Resolved(Get(self, mo_Self));
    if (Resolved(message.sender) == me)
    {
        message.sender = kMainActor;
        Diag_Hook("Horde:: FOR DEBUG ONLY: GetInfoFromMsg");
        // If the main actor's slot leads back to this same actor, the message is dropped with no
        // field stored.
        if (Resolved(message.sender) == me)
        {
            return;
        }
    }
    common::Hurt_StoreFields(self, kHurtFields, message);
    Set(self, mo_LastAggressor, message.sender);
    Set(self, mo_HurtObject, message.object);
    // The hurt comes from where the sender stands; the message's own vector is not read.
    const MATH_Vector from = PositionOf(message.sender);
    if (from.x == 0.0f && from.y == 0.0f && from.z == 0.0f)
    {
        Diag_Hook("Horde:: AI Error: The Position in {msg_vec1} is invalid. Check the sender hurt message");
    }
    Set(self, mv_HurtPos, from);
    const MATH_Vector here = Get(self, mv_Position);
    Set(self, mv_HurtDir, Unit(COL_Sub(from, here)));
    Set(self, mf_HurtDamage, message.f1);
    if (Resolved(message.sender) == Resolved(kMainActor))
    {
        ReadMainActorAnswer(self);
        Set(self, mb_StrikeRequest, 0);
        Set(self, mb_StrikeArmed, 0);
        // The main actor's marked hit: a damage that only a hurt from the actor's own place keeps.
        if ((Get(self, mi_HurtFlags) & 2) != 0)
        {
            Set(self, mf_HurtDamage, 1316134912.0f);
        }
    }
    else
    {
        Set(self, mi_AggressorAnswerX, 0);
        Set(self, mi_AggressorAnswerY, 0);
        Set(self, mi_AggressorMove, 0);
    }
    // A hurt from exactly the actor's own position stops here: JudgeAggressor does not run, so
    // kind 6 stays 6, and a direction of 0 is not replaced by 3.
    if (from.x == here.x && from.y == here.y && from.z == here.z)
    {
        return;
    }
    Set(self, mv_HurtDir, Unit(COL_Sub(from, here)));
    // Written before JudgeAggressor, which may set it to 0 for a friendly hit; the other way round
    // the friendly hit would hurt.
    Set(self, mf_HurtDamage, message.f1);
    JudgeAggressor(self);
    if (Get(self, mi_HurtDirection) == 0)
    {
        Diag_Hook("Horde:: No Direction found in the Hurt Message");
        Set(self, mi_HurtDirection, 3);
    }
}

// Full damage counts down to mi_HitPointsLow, and only a tenth of it below, at least 1. With 100
// points, threshold 40 and damage 70, 60 points bring the actor to 40 and the remaining 10 cost 1
// more, leaving 39. From 30 points a damage of 50 costs 5. Damage that is not above 0, NaN
// included, changes nothing.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage, std::int32_t floor, std::int32_t mayKill)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    // The smallest value the hit points may end at. A charger always keeps 1, whatever floor and
    // mayKill say.
    const std::int32_t least = (floor != 0 && mayKill == 0) || Get(self, mb_Charger) != 0 ? 1 : 0;
    std::int32_t h = Get(self, mi_HitPoints);
    const std::int32_t low = Get(self, mi_HitPointsLow);
    bool crossed = false;
    if (h > low)
    {
        if (static_cast<float>(h) - damage > static_cast<float>(low))
        {
            fn_HitPoints_Set(actor, WrappingDifference(h, AI_RoundToInt(damage)));
            return;
        }
        damage -= static_cast<float>(h - low);
        h = low;
        crossed = true;
    }
    if (damage > 0.0f)
    {
        // With mayKill a crossing hit kills when the rest reaches the threshold: 100 points,
        // threshold 40 and damage 100 leave a rest of 40, so the actor dies. An actor already at
        // or below the threshold has not crossed it and still loses only a tenth.
        if (crossed && mayKill != 0 && damage >= static_cast<float>(low))
        {
            h = 0;
        }
        else
        {
            h = WrappingDifference(h, AI_RoundToInt(std::fmax(0.1f * damage, 1.0f)));
        }
    }
    fn_HitPoints_Set(actor, h > least ? h : least);
    // Only the hit that passes or exactly reaches the threshold from above starts the low stage;
    // later hits below it do not restart the boost.
    if (crossed)
    {
        fn_LowStage_Start(actor);
    }
}

void fn_LowStage_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    DialogManager::fn_Music_RequestRow7(Keys()[kDialogManager]);
    fn_LowStage_Mark(actor, 1);
    Set(self, mi_LowStage, 1);
    Set(self, mb_Boost, 1);
    Set(self, mf_Boost_Timer, Get(self, mf_Boost_Duration));
}

void fn_LowStage_Mark(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* pelvis = ObjectOf(Get(frame.instance(), mo_Pelvis));
    if (flag != 0 && pelvis)
    {
        AI_Mdf_SetType28Option(pelvis, 1, 3, 1);
    }
}

void fn_Hurt_React(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    Reaction r{.actor = actor, .self = self};
    const bool foe = IsFoe(self, Get(self, mo_LastAggressor));
    const std::int32_t kind = Get(self, mi_HurtKind);
    // The special mode is asked first and overrides the player's slow motion and kinds 2 and 3,
    // which are looked at only when it is off.
    if (SpecialMode())
    {
        if (Get(self, mi_SpawnMode) == 2 && foe)
        {
            const std::int32_t picked = Pick(self, 140, 142);
            if (picked != -1)
            {
                fn_HitPoints_Set(actor, 0);
                Fell(r, picked);
                fn_HitStop(actor, 0.5f);
                Sparks(r);
                End(r, out);
                return;
            }
        }
        else if (kind == 1 || kind == 7 || kind == 6)
        {
            std::int32_t action = 124;
            if (kind != 6)
            {
                fni_Hurt_LightAction(actor, &action);
            }
            fn_HitPoints_Set(actor, 0);
            Fell(r, action);
            fn_HitStop(actor, 0.5f);
            Sparks(r);
            End(r, out);
            return;
        }
        fn_HitStop(actor, 0.25f);
        KnockDownOrReel(r, foe, out);
        return;
    }
    // While the player owns the slow motion, even kinds 2 and 3 take the ordinary path and skip
    // ReactToKind.
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Manager(), &owned);
    if (owned != 0)
    {
        fn_HitStop_PlayerSlowMotion(actor, 0.25f);
        KnockDownOrReel(r, foe, out);
        return;
    }
    if (kind == 2 || kind == 3)
    {
        ReactToKind(r, kind, out);
        return;
    }
    KnockDownOrReel(r, foe, out);
}

void fni_Hurt_LightAction(ObjRef, std::int32_t* out)
{
    *out = 118 + AI_Rand_Int(0, 2);
}

void fni_Charger_IsBoosted(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = BoostedCharger(frame.instance()) ? 1 : 0;
}

void fn_Charger_BoostFall(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (BoostedCharger(frame.instance()))
    {
        fn_Fall_Die(actor, -1, 0.0f);
    }
}

void fn_BoostEnd_Spawn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (OBJ_GameObject* effect = ObjectOf(Get(self, mo_BoostEndEffect)))
    {
        AI_Obj_Duplicate(effect, Get(self, mv_Position), ObjectOf(Get(self, mo_Self)));
    }
}

void fn_HitStop(ObjRef actor, float duration)
{
    Procedure frame(actor, kModel);
    struct Entry
    {
        float duration;
        float factor;
    };
    // Three steps in order: a short one at factor 0.1, the given duration at 2, and a 0.1 tail at
    // 2.
    const Entry entries[] = {{0.05f, 0.1f}, {duration, 2.0f}, {0.1f, 2.0f}};
    if (!SpecialMode())
    {
        for (const Entry& e : entries)
        {
            fn_SlowMotion_Push(actor, e.duration, e.factor);
        }
    }
    else if (Get(frame.instance(), mi_SlowMotion_Count) >= 2)
    {
        for (std::int32_t i = 0; i < 3; ++i)
        {
            fn_SlowMotion_SetEntry(actor, 2 + i, entries[i].duration, entries[i].factor);
        }
    }
}

void fn_HitStop_PlayerSlowMotion(ObjRef actor, float duration)
{
    Procedure frame(actor, kModel);
    // Factor 1 serves when the stored message is not the slow motion answer.
    float s = 1.0f;
    AI_Message stored{};
    Combat_Manager::fn_CommunicationStorage_Get(Manager(), &stored, 2);
    if ((stored.id & kIdWord) == kSlowMotionAnswer)
    {
        s = stored.f1;
        fn_SlowMotion_Sync(actor, 1, s);
    }
    const float durations[] = {0.05f, duration, 0.1f};
    // The steps scale with the player's factor: with s at 0.2 they run at 0.2, 0.6 and 1.2.
    const float factors[] = {s, 3.0f * s, 6.0f * s};
    // Decided once, after the sync and before the loop, so that pushes raising the count cannot
    // switch the loop to rewriting halfway through.
    const bool rewrite = Get(frame.instance(), mi_SlowMotion_Count) >= 2;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        if (rewrite)
        {
            fn_SlowMotion_SetEntry(actor, 1 + i, durations[i], factors[i]);
        }
        else
        {
            fn_SlowMotion_Push(actor, durations[i], factors[i]);
        }
    }
}

void fn_Hurt_Sparks(ObjRef actor, ObjRef aggressor, std::int32_t, std::int32_t weaponId)
{
    Procedure frame(actor, kModel);
    ObjRef weapon = kNoObject;
    // The weapon comes from the combat manager's record for the aggressor; without one, or without
    // an effect template on this actor, no sparks appear.
    Combat_Manager::fno_ActorInteraction_TakeWeapon(Manager(), &weapon, aggressor, weaponId);
    if (weapon != kNoObject && Get(frame.instance(), mo_HitEffectTemplate) != kNoObject)
    {
        fn_HitEffect_Show(actor, weapon);
    }
}

void fn_HitEffect_Show(ObjRef actor, ObjRef weapon)
{
    constexpr std::int32_t kNoTrailWeapon = 5;
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* hitTemplate = ObjectOf(Get(self, mo_HitEffectTemplate));
    // The effect object is duplicated on first use and kept in mo_HitEffect, so later hits move
    // the same copy.
    if (hitTemplate && Get(self, mo_HitEffect) == kNoObject)
    {
        OBJ_GameObject* copy = AI_Obj_Duplicate(hitTemplate, {}, AI_Obj_GetCurrent());
        if (copy)
        {
            AI_Obj_SetWorldToMain(copy);
        }
        Set(self, mo_HitEffect, RefOf(copy));
    }
    MATH_Vector offset{};
    std::int32_t type = 0;
    const ObjRef effect = Get(self, mo_HitEffect);
    if (effect != kNoObject)
    {
        // Default point 0.5 along the weapon's own z axis; a weapon running the weapon model
        // replaces it with its tip. Without an effect object the offset stays zero and the type 0,
        // so the sparks start at the weapon's origin.
        offset = {0.0f, 0.0f, 0.5f};
        bool place = true;
        if (RunsModel(weapon, kWeaponModel))
        {
            Weapon::fnv_GetTipOffset(weapon, &offset);
            Weapon::fni_GetWeaponType(weapon, &type);
            place = type != kNoTrailWeapon;
        }
        // Weapon type 5 only skips the attached effect; the spark generators below still fire for
        // it.
        if (place)
        {
            Enemies_FXCarrier::fn_Attach(effect, Get(self, mo_Self), weapon, offset, 0.08f, -1, 0);
        }
    }
    OBJ_GameObject* w = ObjectOf(weapon);
    if (!w)
    {
        return;
    }
    MATH_Vector turned{};
    AI_Obj_DirToWorld(w, &offset, &turned);
    const MATH_Vector p = COL_Add(PositionOf(weapon), turned);
    const MATH_Vector v = FlatUnit(COL_Sub(Get(self, mv_Position), p));
    // Each weapon type owns a pair of generators at row + 2 * column: type 2 uses 0 and 1, type 1
    // uses 2 and 3, and the other types 4 and 5. Empty slots are passed over.
    const std::int64_t column = type == 2 ? 0 : type == 1 ? 1 : 2;
    for (std::int64_t row = 0; row < 2; ++row)
    {
        if (OBJ_GameObject* generator = ObjectOf(GetAt(self, mao_HitSparkGen, row + 2 * column)))
        {
            AI_PartGen_AddEntry(generator, p, v, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
        }
    }
}

void fn_Hurt_PelvisEffect(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t maximum = Get(self, mi_HitPointsMax);
    const float r = maximum != 0 ? Get(self, mf_HurtDamage) / static_cast<float>(maximum) : 0.0f;
    // The entry grows with the damage as a share of the maximum: 30 of 100 is 0.3 and gives entry
    // 2, while exactly 0.25 already counts as 2. A maximum of 0 gives entry 1.
    PelvisEntry(self, r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4);
}

void fn_Reaction_Request(ObjRef actor, std::int32_t request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mf_Reaction_Timer, kHurtReactionTime);
    const auto f = static_cast<std::uint32_t>(Get(self, mi_ReactionFlags));
    const auto r = static_cast<std::uint32_t>(request);
    // Stays 0 when no rule matches, so an unexpected request clears the word. Request 8 on an
    // empty word does this, and so does a second 0x400 in a row, through its own rule.
    std::uint32_t next = 0;
    for (const ReactionRule& rule : kReactionRules)
    {
        if ((f & rule.has) == rule.has && r == rule.request && (f & rule.lacks) == 0)
        {
            next = (f & rule.keep) | rule.set;
            break;
        }
    }
    Set(self, mi_ReactionFlags, static_cast<std::int32_t>(next));
}

} // namespace scripts::Horde
