// The boss model's hurt handling. Only the player's hits count; a hit while a duel is due starts the duel
// and costs nothing, and no hit takes the health below 1.
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_hits.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_update.h"
#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/horde/horde_model.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kKindThrown = 2;
constexpr std::int32_t kKindGrab = 6;
constexpr std::int32_t kVisualOnly = 55;
constexpr std::int32_t kPlayerAnswer = 301;
constexpr std::int32_t kAskPlayer = 0x10012E;

ObjRef Combat()
{
    return Keys()[kCombatManager];
}

ObjRef MainActor()
{
    return RefOf(AI_Glob_GetObject(0));
}

bool Knows(const AI_Instance* self, ObjRef actor)
{
    return common::IsOpponent(Combat(), Get(self, mi_AlliedType), actor);
}

bool TimePowerOn()
{
    std::int32_t on = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Combat(), &on);
    return on != 0;
}

bool HurthandlingEvasive(std::int32_t action)
{
    return action >= 126 && action <= 129;
}

bool Is(ObjRef me, void (*test)(ObjRef, std::int32_t*))
{
    std::int32_t yes = 0;
    test(me, &yes);
    return yes != 0;
}

std::int32_t Chosen(ObjRef me, void (*choose)(ObjRef, std::int32_t*))
{
    std::int32_t action = -1;
    choose(me, &action);
    return action;
}

void HurthandlingSetAction(ObjRef me, std::int32_t action)
{
    fn_Action_Change(me, action, -1, 1, 1);
}

// A thrown object's hit: a copy of the template at the attacker's place, facing the hit.
void ThrownHit(AI_Instance* self)
{
    // Position and direction come from the stored hurt fields, so fn_Hurt_GetInfoFromMsg must have
    // run for this hit; without a template or a current object no copy is made.
    OBJ_GameObject* templ = ObjectOf(Get(self, mo_Hurt_Template));
    OBJ_GameObject* now = ObjectOf(Get(self, mo_Now_Me));
    if (!templ || !now)
    {
        return;
    }
    if (OBJ_GameObject* copy = AI_Obj_Duplicate(templ, Get(self, mv_Nav_Position), now))
    {
        AI_Obj_SetWorldToMain(copy);
        AI_Obj_SetPosition(copy, Get(self, mv_AttackerPosition));
        AI_Obj_SetSight(copy, Get(self, mv_HurtDirection));
    }
}

// The reaction to a hit with no duel due.
std::int32_t Reaction(ObjRef me, AI_Instance* self, std::int32_t action, std::int32_t* reply)
{
    // A grab picks its action by the weapon type of the object that hit: 0, 1 or 3 gives action 69
    // and reply 7. Otherwise action 70 leaves the reply as the caller set it, 0 in
    // fni_Hurt_Execute. Neither path calls fn_Weapon_Take.
    if (Get(self, mi_Hurt_Kind) == kKindGrab)
    {
        std::int32_t word = -1;
        Weapon::fni_GetWeaponType(Get(self, mo_HurtObject), &word);
        fn_FX_WoundLevel_Update(me);
        if (Get(self, mo_HurtObject) != kNoObject && (word == 0 || word == 1 || word == 3))
        {
            *reply = 7;
            return 69;
        }
        return 70;
    }
    std::int32_t reaction = -1;
    const bool guarded = Knows(self, Get(self, mo_Attacker)) && (Get(self, mi_Guard_Flags) & 0x800000) != 0;
    if (guarded && Get(self, mi_Hurt_Type) == 5)
    {
        reaction = 70;
    }
    else if (guarded && (action == 75 || action == 76))
    {
        reaction = 71;
    }
    else
    {
        const std::int32_t direction = Get(self, mi_Hurt_Direction);
        const float facing = COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_DirToMe));
        if (Get(self, mo_Target) == kNoObject || facing < 0.0f)
        {
            const std::int32_t strength = Get(self, mi_Hurt_Strength);
            reaction = strength == 4 || strength == 5 ? 70 : direction == 1 ? 74 : direction == 2 ? 73 : 70;
        }
        else
        {
            reaction = 72;
            // From 0 up to 0.610865 the two sides swap against the branch above: direction 1 now
            // gives 73 and 2 gives 74. At 0.610865 or more the reaction stays 72 whatever the
            // direction, and strength has no say in this branch.
            if (facing < 0.610865f)
            {
                reaction = direction == 1 ? 73 : direction == 2 ? 74 : 72;
            }
        }
    }
    fn_Weapon_Take(me, Get(self, mo_Attacker), Get(self, mi_Hurt_Direction), 0);
    fn_FX_WoundLevel_Update(me);
    *reply = 0;
    return reaction;
}
} // namespace

// Runs one hit through a fixed chain of checks, each able to end it with its own reply: the gates,
// thrown hits, the running duel, dodge, counter, visual-only, and last damage with a reaction. The
// order matters: a dodge or counter returns before fn_Hurt_Damage, so it costs no health.
void fnm_Hurt(ObjRef actor, AI_Message* reply, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message answer{};
    const auto done = [&](std::int32_t id)
    {
        answer.id = id;
        *reply = answer;
    };
    if (!self || Get(self, mi_Mode) != kModeOnline || CinematicRunning() || Get(self, mi_State) == 1200)
    {
        return done(0);
    }
    // The second test is needed because a missing sender and a missing object 0 would both be null
    // and compare equal.
    if (ObjectOf(message.sender) != AI_Glob_GetObject(0) || !ObjectOf(message.sender))
    {
        Diag_Hook("Real Hurt are NOT supported yet.");
        return done(0);
    }
    OBJ_GameObject* object = frame.object();
    const std::int32_t action = AI_Act_GetAction(object);
    // During action 114 the hit is recorded but neither hurts nor changes the action. This stands
    // before the next gate, so it also records at zero health.
    if (action == 114)
    {
        fn_Hurt_GetInfoFromMsg(actor, message);
        return done(0);
    }
    const std::int32_t state = Get(self, mi_State);
    // These hits are dropped before anything is recorded, so the hurt fields still describe an
    // earlier one.
    if ((state >= 1000 && state <= 1500) || Get(self, mi_HP) == 0 || HurthandlingEvasive(action))
    {
        return done(0);
    }
    fn_Fight_AttackDone(actor, 1);
    fn_Hurt_GetInfoFromMsg(actor, message);
    std::int32_t result = 0;
    if (Get(self, mi_Hurt_Kind) == kKindThrown)
    {
        ThrownHit(self);
        fn_SlowMotion_PresetEnter(actor);
        fni_Hurt_Execute(actor, &result);
        return done(0);
    }
    const ObjRef attacker = Get(self, mo_Attacker);
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        std::int32_t flagged = 0;
        Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &flagged, attacker, 512);
        if (Knows(self, attacker) && flagged == 0)
        {
            fn_CryForHelp_AddZone(actor, attacker);
        }
    }
    else
    {
        Combat_Manager::fn_ActorCounter_Update(Combat(), target, 0);
    }
    fn_FX_Fade(actor, -1);
    // Timer and flags end up exactly as fn_Guard_Update would leave them for event 1024: bit 0x400
    // toggles and other progress is dropped. Either way the flags change before the counter test
    // and Reaction read bit 0x800000.
    if (Answers(actor, attacker, 3, 0x20000000, 3))
    {
        Set(self, mf_Guard_Timer, 3.0f);
        Set(self, mi_Guard_Flags,
            (Get(self, mi_Guard_Flags) & 0x400) != 0 ? 0 : static_cast<std::int32_t>(0x80000400u));
    }
    else
    {
        fn_Guard_Update(actor, 4);
    }
    if (Is(actor, fnb_Hurt_InDuel))
    {
        fn_Hurt_VisualOnly_Toggle(actor, message, 1, 1);
        return done(1);
    }
    OBJ_GameObject* from = ObjectOf(attacker);
    const float x = from ? AI_Obj_GetDistanceSqXY(object, from) : 0.0f;
    std::int32_t dodge = 0;
    fnb_Hurt_DodgeWanted(actor, &dodge, x, action, Get(self, mi_Hurt_Kind));
    if (dodge != 0)
    {
        HurthandlingSetAction(actor, Chosen(actor, fni_Evade_Action));
        return done(0);
    }
    if (Is(actor, fnb_Hurt_CounterDue))
    {
        if (PlayerOwnsSlowMotion() && Get(self, mi_SlowMotion_Owner) == 0)
        {
            fn_SlowMotion_HitReaction(actor, 0.25f);
        }
        HurthandlingSetAction(actor, Chosen(actor, fni_Dodge_Action));
        return done(5);
    }
    // Reaction 55 is visual only, as in the duel, once neither an evasion nor a counter took the hit.
    if (Is(actor, fnb_Hurt_IsVisualOnly))
    {
        fn_Hurt_VisualOnly_Toggle(actor, message, 1, 1);
        return done(1);
    }
    if (state == 162)
    {
        return done(0);
    }
    AI_Col_ChangeZoneMaskB(object, 0, 32);
    if (target != kNoObject)
    {
        Combat_Manager::fn_Strategy_Attackers_SetAttackReady(Combat(), Get(self, mo_Now_Me), target, 0);
    }
    // Damage comes before the reaction because fni_Hurt_Execute may undo it: with a duel due it
    // sets the health back to mi_HP_Previous. The minimum of 1 keeps this hit from taking the last
    // point.
    fn_Hurt_Damage(actor, Get(self, mf_Hurt_Damage), 1, Get(self, mi_Hurt_Flags) & 1);
    fn_Hurt_CountHitTaken(actor);
    fni_Hurt_Execute(actor, &result);
    done(result);
}

void fni_Hurt_Dispatch(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    AI_Message reply{};
    fnm_Hurt(actor, &reply, message);
    *out = reply.id;
}

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_Hurt_Kind,      mi_Hurt_Sub,      mi_Hurt_Strength, mi_Hurt_Direction,
                                            mi_Hurt_Bits14,    mi_Hurt_Bits19,   mi_Hurt_Flags,    mi_Hurt_Type,
                                            mi_Hurt_Bits44_19, mi_Hurt_Bits44_21};

// Fills the hurt fields in steps that build on each other: raw fields, sender, the player's
// answer, direction, then the damage, which is scaled for the time power, capped and finally
// zeroed for a non-opponent.
void fn_Hurt_GetInfoFromMsg(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef sender = message.sender;
    if (Designates(sender, actor))
    {
        sender = MainActor();
        Diag_Hook("FOR DEBUG ONLY: GetInfoFromMsg");
    }
    if (Designates(Get(self, mo_Now_Me), sender))
    {
        return;
    }
    common::Hurt_StoreFields(self, kHurtFields, message);
    Set(self, mo_Attacker, sender);
    Set(self, mo_HurtObject, message.object);
    Set(self, mv_AttackerPosition, message.vec1);
    float damage = message.f1;
    if (ObjectOf(sender) && ObjectOf(sender) == AI_Glob_GetObject(0))
    {
        AI_Message request{};
        fn_ActorComm_Build(actor, &request, kAskPlayer, 0, 0);
        request.sender = Get(self, mo_Now_Me);
        AI_Message answer{};
        Combat_Manager::fnm_ActorComm(&answer, sender, &request);
        // Only the low 20 bits of the id are compared, so higher bits may vary. The values cross
        // over: f2 goes to mi_Hurt_Answer1 and f1 to mi_Hurt_Answer2.
        if ((answer.id & 0xFFFFF) == kPlayerAnswer)
        {
            Set(self, mi_Hurt_Answer1, AI_RoundToInt(answer.f2));
            Set(self, mi_Hurt_Answer2, AI_RoundToInt(answer.f1));
            // i1 carries the bits of a float, not an integer, so it is reinterpreted before
            // rounding. 0.0 becomes 1, while 55.0 gives 55, the value fnb_Hurt_IsVisualOnly looks
            // for.
            const float reaction = std::bit_cast<float>(answer.i1);
            Set(self, mi_Hurt_Reaction, reaction == 0.0f ? 1 : AI_RoundToInt(reaction));
        }
        else
        {
            Set(self, mi_Hurt_Answer1, 0);
            Set(self, mi_Hurt_Answer2, 0);
            Set(self, mi_Hurt_Reaction, 1);
        }
        if (TimePowerOn())
        {
            // Scaling comes before the cap: a hit of 200 becomes 40, then 30 where the cap is 30.
            // Capping first would leave 6.
            damage *= 0.2f;
        }
    }
    else
    {
        Set(self, mi_Hurt_Answer1, 0);
        Set(self, mi_Hurt_Answer2, 0);
        Set(self, mi_Hurt_Reaction, 0);
        const MATH_Vector at = Get(self, mv_AttackerPosition);
        if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f)
        {
            Diag_Hook("Sivrena:: The Position in {msg_vec1} is invalid. Check the sender hurt message");
            Set(self, mv_AttackerPosition, PositionOf(sender));
        }
    }
    Set(self, mv_HurtDirection, Unit(COL_Sub(Get(self, mv_AttackerPosition), Get(self, mv_Nav_Position))));
    fnf_Hurt_CapDamage(actor, &damage, damage);
    // A hit by an object running the horde's player-hit model is credited to the main actor. This
    // must precede the opponent test, which would otherwise judge that object instead.
    if (RunsModel(Get(self, mo_Attacker), Horde::kPlayerHitModelKey))
    {
        Set(self, mo_Attacker, MainActor());
    }
    if (!Knows(self, Get(self, mo_Attacker)))
    {
        damage = 0.0f;
    }
    Set(self, mf_Hurt_Damage, damage);
    // Reaction matches only directions 1 and 2, so 3 sends a hit without a direction to the
    // fallback of each branch.
    if (Get(self, mi_Hurt_Direction) == 0)
    {
        Diag_Hook("No Direction found in the Hurt Message");
        Set(self, mi_Hurt_Direction, 3);
    }
}

// Limits one hit by boss and fight: Sivrena's cap is 120 in fight 0 and 30 in others, Torveli's
// 300 and 600. An actor that is neither keeps a cap of 0 and so takes no damage; negative damage
// also becomes 0.
void fnf_Hurt_CapDamage(ObjRef actor, float* out, float damage)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const bool first = Get(self, mi_Fight) == 0;
    float cap = 0.0f;
    if (IsSivrena(self))
    {
        cap = first ? 120.0f : 30.0f;
    }
    else if (IsTorveli(self))
    {
        cap = first ? 300.0f : 600.0f;
    }
    *out = std::clamp(damage, 0.0f, cap);
}

void fn_Hurt_Damage(ObjRef actor, float damage, std::int32_t minimum, std::int32_t)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Written as a negation so that a NaN is turned away along with zero and negative damage.
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    const std::int32_t hp = Get(self, mi_HP);
    if (hp > minimum)
    {
        // With 40 health, damage 60 and minimum 1, left is -20 and 1 is stored. The subtraction is
        // in 64 bits so that large damage cannot overflow.
        const std::int64_t left = std::int64_t{hp} - AI_RoundToInt(damage);
        fn_HP_Set(actor, static_cast<std::int32_t>(std::max<std::int64_t>(left, minimum)));
    }
}

void fn_Hurt_VisualOnly_Toggle(ObjRef actor, const AI_Message& message, std::int32_t minimum, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (on == 0)
    {
        Diag_Hook("fn_Hurt_VisualOnly_Toggle: NOT DOne");
        return;
    }
    // Takes the amount straight from the message, so the time-power scaling and the cap held in
    // mf_Hurt_Damage play no part here.
    fn_Hurt_Damage(actor, message.f1, minimum, Get(self, mi_Hurt_Flags) & 1);
    fn_Hurt_CountHitTaken(actor);
    fn_Weapon_Take(actor, message.sender, Get(self, mi_Hurt_Direction), 0);
    fn_FX_WoundLevel_Update(actor);
}

// Chooses the action that answers a recorded hit and writes the reply id: 6 when the duel starts,
// 7 for a grab with certain weapon types, otherwise 0.
void fni_Hurt_Execute(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    Knows(self, Get(self, mo_Attacker));
    fn_Dialog_SpeakerDone(actor);
    // The order decides what a thrown hit does: while the time power is on, or the player owns the
    // slow motion and mi_SlowMotion_Owner is 0, it goes on to the duel and reaction below; only
    // otherwise does it end in the thrown branch.
    if (TimePowerOn())
    {
        fn_SlowMotion_HitBoost(actor, 0.5f);
    }
    else if (PlayerOwnsSlowMotion() && Get(self, mi_SlowMotion_Owner) == 0)
    {
        fn_SlowMotion_HitReaction(actor, 0.25f);
    }
    else if (Get(self, mi_Hurt_Kind) == kKindThrown)
    {
        if (IsTorveli(self))
        {
            fn_SlowMotion_HitReaction(actor, 0.25f);
            HurthandlingSetAction(actor, 35);
        }
        else if (!IsSivrena(self))
        {
            fn_FX_WoundLevel_Update(actor);
        }
        return;
    }
    if (Get(self, mi_HP) <= 0)
    {
        Diag_Hook("ERROR: fni_Hurt_Execute: Not Done");
        return;
    }
    const std::int32_t action = AI_Act_GetAction(frame.object());
    if (Is(actor, fnb_Duel_IsDue))
    {
        if (Get(self, mi_Hurt_Kind) != kKindGrab && Is(actor, fnb_Hurt_DuelAllowed))
        {
            std::int32_t relay = 0;
            std::int32_t extra = 0;
            fnb_Relay_IsDue(actor, &relay);
            fnb_Relay_Extra(actor, &extra);
            if (relay != 0 && extra != 0)
            {
                fn_Relay_Send(actor);
            }
            // Gives back the health fnm_Hurt took just before, so the hit that starts the duel is
            // free.
            fn_HP_Set(actor, Get(self, mi_HP_Previous));
            HurthandlingSetAction(actor, 91);
            *out = 6;
            return;
        }
        if (!HurthandlingEvasive(action))
        {
            HurthandlingSetAction(actor, Chosen(actor, fni_Evade_Action));
        }
        fn_HP_Set(actor, Get(self, mi_HP_Previous));
        return;
    }
    HurthandlingSetAction(actor, Reaction(actor, self, action, out));
}

void fnb_Hurt_DuelAllowed(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(actor, &sector, Get(self, mv_Nav_Sight), Get(self, mv_Target_DirXY), 0);
    *out =
        self && Is(actor, fnb_Event_IsFree) && Answers(actor, Get(self, mo_Attacker), 16, 0x2000000, 0) && sector == 1
            ? 1
            : 0;
}

// Says whether the boss should dodge this hit instead of taking it. x is the attacker's squared
// distance and serves only the tornado test; the range check further down measures the target
// instead.
void fnb_Hurt_DodgeWanted(ObjRef actor, std::int32_t* out, float x, std::int32_t action, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    std::int32_t tornado = 0;
    fnb_Tornado_IsDue(actor, &tornado, x);
    const bool due = tornado != 0 || Is(actor, fnb_Duel_IsDue);
    if (kind == kKindGrab)
    {
        *out = due ? 1 : 0;
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    const std::int32_t state = Get(self, mi_State);
    float distance = 0.0f;
    fnf_GetTargetDistanceSq(actor, &distance, target, 0);
    // The distance is squared, so 9 means 3 units. The target test is needed as well, since the
    // distance starts at 0. Only kind 4 gets past, and only with a tornado or duel due or
    // mi_SlowMotion_Owner set.
    if (target == kNoObject || distance >= 9.0f || (state >= 350 && state <= 375) || kind != 4 ||
        (!due && Get(self, mi_SlowMotion_Owner) == 0) || HurthandlingEvasive(action))
    {
        return;
    }
    if (!Answers(actor, Combat(), 8, 0x2000000, 0))
    {
        return;
    }
    // There are two ways to a dodge: the main actor fails the Answers check, or
    // mi_SlowMotion_Owner is set and the sector is not 2. With the owner at 0 the first alone
    // decides.
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(actor, &sector, Get(self, mv_Target_DirToMe), Get(self, mv_Target_Sight), 1);
    *out =
        !Answers(actor, MainActor(), 16, 0x2000000, 0) || (Get(self, mi_SlowMotion_Owner) != 0 && sector != 2) ? 1 : 0;
}

// Due once enough hits have come since the mark: 12 taken, mark 9 and mi_Counter_Hits 3 give 3 >=
// 3. fnm_Hurt calls fn_Hurt_CountHitTaken only after this test. A grab or a set guard bit 0x800000
// rules the counter out.
void fnb_Hurt_CounterDue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out =
        self && Get(self, mi_Hurt_Kind) != kKindGrab &&
                WrappingDifference(Get(self, mi_Hits_Taken), Get(self, mi_Hits_MarkA)) >= Get(self, mi_Counter_Hits) &&
                (Get(self, mi_Guard_Flags) & 0x800000) == 0 && !Answers(actor, Get(self, mo_Attacker), 3, 0x20000000, 3)
            ? 1
            : 0;
}

void fnb_Hurt_InDuel(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_State) == 450 ? 1 : 0;
}

void fnb_Hurt_IsVisualOnly(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_Hurt_Reaction) == kVisualOnly ? 1 : 0;
}

// Advances the guard flags by one event and restarts the timer at 3.0. The first matching branch
// wins; an event that no branch takes falls to the switch. From 0, event 0x20000000 gives
// 0xA0000000, a first event 4 gives 0xA0040000, a second 0xA0050000, and a third finds no branch
// and gives 0xA0050080 through the switch.
void fn_Guard_Update(ObjRef actor, std::int32_t event)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mf_Guard_Timer, 3.0f);
    const std::uint32_t w = static_cast<std::uint32_t>(Get(self, mi_Guard_Flags));
    const auto has = [&](std::uint32_t bits) { return (w & bits) != 0; };
    const auto keepAdd = [&](std::uint32_t keepOut, std::uint32_t add) { return (w & ~keepOut) | add; };
    const std::uint32_t e = static_cast<std::uint32_t>(event);
    std::uint32_t next = w;
    bool matched = true;
    if (e == 4 && has(0x40000) && !has(0x10000))
    {
        next = w | 0x10000;
    }
    else if (has(0x20000000) && ((e == 4 && !has(0x40000)) || (e == 8 && !has(0x20000))))
    {
        next = e == 4 ? w | 0x40000 : w | 0x20000;
    }
    else if (!has(0x20000000) && e == 0x20000000)
    {
        // Opening this sequence replaces the word, so progress in any other is lost. Sent again
        // while its bit is set, the event matches no branch and the default case clears
        // everything.
        next = 0xA0000000u;
    }
    else if (has(0x800000) && ((e == 4 && !has(0x200000)) || (e == 8 && !has(0x100000))))
    {
        next = e == 4 ? w | 0x200000 : w | 0x100000;
    }
    else if (e == 4 && has(0x400000) && !has(0x80000))
    {
        next = w | 0x80000;
    }
    else if (has(0x40000000) && ((e == 4 && !has(0x800000)) || (e == 16 && !has(0x400000))))
    {
        // Event 4 here sets bit 0x800000, which Reaction and fnb_Hurt_CounterDue test: 0xC0000000
        // becomes 0xC0800000.
        next = e == 4 ? w | 0x800000 : w | 0x400000;
    }
    else if (e == 0x40000000)
    {
        next = 0xC0000000u;
    }
    else if (has(0x8000) && ((e == 4 && !has(0x2000)) || (e == 8 && !has(0x1000))))
    {
        next = e == 4 ? w | 0x2000 : w | 0x1000;
    }
    else if (e == 4 && has(0x4000) && !has(0x800))
    {
        next = w | 0x800;
    }
    else if (has(0x10000000) && (e == 4 || e == 16))
    {
        // Event 4 takes 0x90000000 to 0x90008000, then to 0x9000A000 by the 0x8000 branch above,
        // then back here to 0x9000A080. A second event 16 clears the whole word.
        if (e == 4)
        {
            next = !has(0x8000) ? w | 0x8000 : keepAdd(0x160, 0x80000080u);
        }
        else
        {
            next = !has(0x4000) ? w | 0x4000 : 0;
        }
    }
    else
    {
        matched = false;
    }
    if (!matched)
    {
        // Bits 0x20, 0x40, 0x80 and 0x100 exclude one another: each mask clears the other three,
        // so 0x80000020 with event 64 becomes 0x80000040.
        switch (e)
        {
        case 4:
        case 128:
            next = keepAdd(0x160, 0x80000080u);
            break;
        case 32:
            next = keepAdd(0x1C0, 0x80000020u);
            break;
        case 64:
            next = keepAdd(0x1A0, 0x80000040u);
            break;
        case 256:
            next = keepAdd(0xE0, 0x80000100u);
            break;
        case 1024:
            next = has(0x400) ? 0 : 0x80000400u;
            break;
        case 0x10000000:
            next = has(0x10000000) ? 0 : 0x90000000u;
            break;
        default:
            // Events 8 and 16 also land here when no branch takes them, and wipe the word.
            next = 0;
            break;
        }
    }
    Set(self, mi_Guard_Flags, static_cast<std::int32_t>(next));
}

} // namespace scripts::Sivrena
