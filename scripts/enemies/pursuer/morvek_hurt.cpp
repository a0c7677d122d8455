// Morvek's hurts in the final fight: one hurt per 0.2 s from the main actor, its damage on the hit points
// and then on the head's, and what it brings about; the death behaviour.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_sides.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Morvek
{
namespace
{
// Takes a hurt message through filtering, storing, damage and reaction, and plays the death that
// may follow. The steps pass their data through the instance: the message's fields are stored
// first, the damage is taken from them, and the reaction is chosen from the points that remain.
// The reaction steers the fight by writing the phase and state that the fight's behaviour reads on
// its turn. When the head's life is gone, it switches to the death behaviour, which goes on from
// the state set here.
constexpr auto mi_Hurt_Pending = V<std::int32_t>("mi_Hurt_Pending");
constexpr auto mi_Hurt_Sub = V<std::int32_t>("mi_Hurt_Sub");
constexpr auto mi_Hurt_WeaponId = V<std::int32_t>("mi_Hurt_WeaponId");
constexpr auto mi_Hurt_Flags2 = V<std::int32_t>("mi_Hurt_Flags2");
constexpr auto mi_Hurt_Flags3 = V<std::int32_t>("mi_Hurt_Flags3");
constexpr auto kHurtHurtAux = V<std::int32_t>("mi_Hurt_Aux");
constexpr auto mo_Hurt_Attacker = V<ObjRef>("mo_Hurt_Attacker");
constexpr auto mo_Event_Death = V<ObjRef>("mo_Event_Death");
constexpr auto mo_Event_Torveli_Attack = V<ObjRef>("mo_Event_Torveli_Attack");
constexpr auto kHurtCineLinkState = V<std::int32_t>("mi_CineLink_State");
constexpr auto kHurtAttackCooldown = V<float>("mf_Attack_Cooldown");
constexpr auto mf_Death_Time = V<float>("mf_Death_Time");
constexpr float kHurtInterval = 0.2f;
constexpr float kDamageCap = 1200.0f;
constexpr std::int32_t kStateDown = 52;
constexpr std::int32_t kStateGettingUp = 54;
constexpr std::int32_t kStateLeapAway = 80;
constexpr std::int32_t kStateReact = 110;
constexpr std::int32_t kStateSideReact = 73;
constexpr std::int32_t kStateDying = 170;
constexpr std::int32_t kStateDeathMessage = 172;
constexpr std::int32_t kStateDead = 173;
constexpr std::int32_t kStateRemove = 174;
constexpr std::int32_t kMusicEndRow = 9;

void Tell(ObjRef to, ObjRef me)
{
    AI_Message message{};
    message.id = 110;
    message.sender = me;
    message.object = me;
    AI_Msg_Send(ObjectOf(to), &message);
}

// Either starts the lying phase, when the hit points are gone, or plays a reaction if the current
// action allows one. It runs after the tier check in fn_Hurt_Execute, so a state set here replaces
// the leap away set there.
void PhaseZero(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_HP) <= 0)
    {
        const ObjRef me = Get(self, mo_Now_Me);
        const ObjRef torveli = Get(self, mo_Event_Torveli_Attack);
        if (torveli == kNoObject)
        {
            Diag_Hook("Morvek persuit: mo_Event_Torveli_Attack is not set!");
        }
        else
        {
            Tell(torveli, me);
        }
        fn_BodyLight_Toggle(actor, 0);
        // Cleared before the phase changes, because state 52 of FightDown waits for the link to
        // report 5 for this fall.
        Set(self, kHurtCineLinkState, 0);
        Set(self, mi_FinalFight_Phase, 1);
        Set(self, mi_State, kStateDown);
        // Fits zone 2 to the lying body; GetUp sets the upright values again.
        AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 1.2f});
        AI_Col_SetZoneSize(object, 2, {0.9f, 2.9f, 0.9f});
        return;
    }
    std::int32_t react = 0;
    fnb_Hurt_CanReact(actor, &react);
    if (react != 0)
    {
        fn_Action_Change(actor, 133, -1, 1, 1);
        Set(self, mi_State, kStateReact);
    }
}
} // namespace

// The answer is 1 only for a hurt that went through all the steps; each early return leaves it at
// 0.
void fnm_Hurt(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const float now = AI_Time_GetCurrent();
    if (now - Get(self, mf_Hurt_LastTime) < kHurtInterval)
    {
        return;
    }
    // Stamped before the remaining checks, so a hurt refused below still opens a new 0.2 s
    // interval. One dropped by the interval itself does not: after a hurt at 10.0, one at 10.1 is
    // ignored and one at 10.25 is still measured from 10.0.
    Set(self, mf_Hurt_LastTime, now);
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kCinematic], &cinematic);
    if (Get(self, mi_ActorMode) != kModeOnline || cinematic != 0 || Get(self, mi_HeadHP) == 0 ||
        message.sender == kNoObject || !Designates(message.sender, kMainActor))
    {
        return;
    }
    // The order matters: the damage is read from the field that the first call fills, the reaction
    // needs the reduced points, and the type is cleared once the reaction is done.
    fn_Hurt_GetInfoFromMsg(actor, message);
    fn_Hurt_ApplyDamage(actor, Get(self, mf_Hurt_Damage));
    fn_Hurt_Execute(actor);
    fn_Hurt_ClearType(actor);
    *out = 1;
}

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_Hurt_Type,   mi_Hurt_Kind,   mi_Hurt_Strength, mi_Hurt_Direction,
                                            std::nullopt,   mi_Hurt_Flags1, mi_Hurt_Sub,      mi_Hurt_WeaponId,
                                            mi_Hurt_Flags2, mi_Hurt_Flags3};

// A message sent by the Morvek itself is ignored and leaves the stored fields as they were.
void fn_Hurt_GetInfoFromMsg(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Designates(Get(self, mo_Now_Me), message.sender))
    {
        return;
    }
    common::Hurt_StoreFields(self, kHurtFields, message);
    // A missing direction is reported and replaced by 3, so the hurt goes on.
    if (Get(self, mi_Hurt_Direction) == 0)
    {
        Diag_Hook("AI ERROR: No Direction found in the Hurt Message");
        Set(self, mi_Hurt_Direction, 3);
    }
    Set(self, mo_Hurt_Attacker, message.sender);
    const MATH_Vector attacker = PositionOf(message.sender);
    Set(self, mv_Hurt_AttackerPosition, attacker);
    // Points from the Morvek to the attacker, not along the blow.
    const MATH_Vector to = COL_Sub(attacker, Get(self, mv_Nav_Position));
    MATH_Vector direction3{};
    AI_Vec_Normalize(&to, &direction3);
    Set(self, mv_Hurt_Direction, direction3);
    Set(self, mf_Hurt_Damage, message.f1);
    Set(self, mi_Hurt_Pending, -1);
}

// Takes the damage from one pool, the hit points while there are some, else the head's. The
// negated test also turns away a damage that is not a number.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    const float d = std::min(damage, kDamageCap);
    // The pool is chosen once and nothing spills over: 300 damage on 100 hit points leaves 0 and
    // the head untouched, and the next hurt goes to the head. A damage of 5000 counts as 1200.
    const Var<std::int32_t> life = Get(self, mi_HP) > 0 ? mi_HP : mi_HeadHP;
    const std::int32_t points = Get(self, life);
    if (points > 0)
    {
        Set(self, life, AI_RoundToInt(std::max(static_cast<float>(points) - d, 0.0f)));
    }
}

// Chooses what a hurt brings about after its damage is taken. Death is tested before the phases,
// so it wins in any of them; phases 0 and 1 have reactions of their own, while the others keep
// their state.
void fn_Hurt_Execute(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    if (!InFinalBossMode(self))
    {
        Diag_Hook("fn_Hurt_Execute:  Supposed to be in Final Boss mode when receiving hits");
    }
    // Stops the Morvek's own hits even when no reaction follows.
    fn_Hit_Disable(actor, -1);
    // A reaction in state 54 would replace it, and GetUp would not get to restore the hit points
    // and start the hunt.
    if (RunsBehaviour(Get(self, mo_Bhv_Death)) || Get(self, mi_State) == kStateGettingUp)
    {
        return;
    }
    const std::int32_t phase = Get(self, mi_FinalFight_Phase);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, (phase == 1 ? 2 : 4) + AI_Rand_Int(0, 2));
    }
    if (Get(self, mi_HeadHP) <= 0)
    {
        AI_Snd_MusicRequest(object, kMusicEndRow, GetAt(self, ma_Music_Events, 3));
        // Set before the switch, as bhv_Death picks its first step from this state.
        Set(self, mi_State, kStateDying);
        fn_Behaviour_Switch(actor, Get(self, mo_Bhv_Death));
        return;
    }
    std::int32_t tier = 1;
    fni_Life_GetTier_Body(actor, &tier);
    // The tier rises as life falls. Going from level 1 to tier 2 stores 2, so further hurts within
    // that tier do not trigger another leap; outside phase 0 the tier is only recorded.
    if (tier > Get(self, mi_HP_Level))
    {
        Set(self, mi_HP_Level, tier);
        if (phase == 0)
        {
            Set(self, mi_State, kStateLeapAway);
        }
    }
    if (phase == 0)
    {
        PhaseZero(actor, self, object);
    }
    else if (phase == 1)
    {
        std::int32_t side = 0;
        fni_GetHurtSide(actor, &side);
        // Any side but 1, the starting 0 included, takes action 135. State 73 then leads back to
        // lying.
        fn_Action_Change(actor, side == 1 ? 134 : 135, -1, 1, 1);
        Set(self, mi_State, kStateSideReact);
    }
}

// Tells from the current action whether a reaction may interrupt it. Action 95 allows one at a
// ratio of 0.8 but not at 0.6; action 80 allows one with 0.5 s of cooldown left but not with 0.2.
void fnb_Hurt_CanReact(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = frame.object();
    const std::int32_t a = AI_Act_GetAction(object);
    const bool cooling = Get(frame.instance(), kHurtAttackCooldown) > 0.3f;
    *out = (a >= 86 && a <= 89) || (a >= 119 && a <= 122) || (a >= 92 && a <= 97 && ActionRatio(object) > 0.7f) ||
                   ((a == 80 || (a >= 132 && a <= 136)) && cooling)
               ? 1
               : 0;
}

// Moves one state per turn from 170 through 172 to 173, where it stays.
int bhv_Death()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (Get(self, mi_ActorMode) == kModeRemoved)
    {
        Diag_Hook("Morvek::bhv_Death");
    }
    switch (Get(self, mi_State))
    {
    case kStateDying:
        if (InFinalBossMode(self))
        {
            fn_Camera_Death(me, Keys()[kCamera]);
        }
        Set(self, mi_State, kStateDeathMessage);
        break;
    case kStateDeathMessage:
        // The state moves on whether or not there is an event object, so the message is sent once
        // and a missing one is reported once.
        if (const ObjRef event = Get(self, mo_Event_Death); event != kNoObject)
        {
            Tell(event, Get(self, mo_Now_Me));
        }
        else
        {
            Diag_Hook("Morvek::bhv_Death");
        }
        Set(self, mi_State, kStateDead);
        break;
    case kStateDead:
        Set(self, mf_Death_Time, 0.0f);
        break;
    case kStateRemove:
    {
        // Built as the model has it; nothing of the model sets this state.
        std::int32_t listed = 0;
        camera::fnb_IsNonPlayableWorld(kNoObject, &listed);
        if (listed != 0 || Get(self, mf_Death_Time) == 0.0f)
        {
            Diag_Hook("Morvek::bhv_Death: the actor is destroyed");
            AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
            AI_Col_ChangeZoneMaskA(object, 0, -1);
            // An answer other than kGoOn is handed straight to the caller in place of the usual
            // one.
            if (const std::int32_t answer = AI_Obj_Destroy(object); answer != kGoOn)
            {
                return answer;
            }
        }
        break;
    }
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Morvek
