// How a hurt reaches the Silhouette: the packed hurt description read, the damage taken with a floor on its
// hit points, and the reaction chosen (a light hit from the front or behind, a throw-down, a weapon caught,
// a kill reaction or a dissolve); the answer tells the sender whether it was taken.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

// Takes a hurt message through refusal, unpacking, damage and reaction. fni_Hurt turns away what
// the actor cannot answer now, fn_Hurt_ReadMessage spreads the packed words over the mi_Hurt
// variables, and the later steps work from those instead of the message. Damage is applied before
// the reaction is chosen, because the choice depends on the hit points left and on whether the
// floor was reached. The chosen reaction is a plain action number whose effects are set by the
// action hooks. A hit that comes while action 62 plays takes a shorter way of its own.
constexpr std::int32_t kKillAction = 62;
// Tested in mi_HurtOptions, which holds the lowest four bits of the message's second word.
constexpr std::int32_t kFinishing = 0x1;
// Contains bit 0x400, one of the two that make KillReaction answer 58. The top bit makes the
// number negative, so test it with masks and not by comparison.
constexpr std::int32_t kTestedFlags = 0x80000400;
constexpr std::int32_t kFloorReached = 0x10000;
constexpr std::int32_t kDissolveAction = 27;

// Also decides whether a hit costs anything, since fn_Hurt_ReadMessage stores a damage of 0 for
// anyone who is no opponent.
bool Enemy(const AI_Instance* self, ObjRef attacker)
{
    return common::IsOpponent(Keys()[kCombatManager], Get(self, mi_AlliedType), attacker);
}

bool Asked(ObjRef me, ObjRef receiver, std::int32_t category, std::int32_t question, std::int32_t parameter)
{
    // Starting from 0 makes a question that gets no answer count as a no.
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, receiver, category, question, parameter);
    return yes != 0;
}

bool FloorQuery(ObjRef me)
{
    std::int32_t yes = 0;
    fni_GetActorInfo(me, &yes, kFloorReached);
    return yes != 0;
}

void TellDialog(ObjRef me, const AI_Instance* self)
{
    std::int32_t done = 0;
    DialogManager::fn_Dialog_OnSpeakerDone(Keys()[kDialogManager], &done, Get(self, mi_DialogId), me);
}

// The light reaction by the side the hit comes from and its direction.
std::int32_t LightReaction(const AI_Instance* self)
{
    const std::int32_t type = Get(self, mi_HurtType);
    const std::int32_t direction = Get(self, mi_HurtDirection);
    // Having no target counts as a hit from behind; a dot product of exactly 0 counts as the
    // front.
    const bool behind =
        Get(self, mo_Target) == kNoObject || COL_Dot(Get(self, mv_Nav_Sight), Get(self, mv_Target_DirToMe)) < 0.0f;
    if (behind)
    {
        if (type == 4 || type == 5)
        {
            return 27;
        }
        if (type == 6)
        {
            return 22;
        }
        // Directions 1 and 2 trade places between the two sides: direction 1 gives 24 from behind
        // and 23 from the front, direction 2 the reverse.
        return direction == 1 ? 24 : direction == 2 ? 23 : 22;
    }
    if (type == 6)
    {
        return 27;
    }
    return direction == 1 ? 23 : direction == 2 ? 24 : 21;
}

// The kill reactions open to an enemy attacker (the choice's third step): -1 when none applies and the
// choice goes on; 0 when the actor dissolved instead.
std::int32_t KillReaction(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t type = Get(self, mi_HurtType);
    const std::int32_t side = Get(self, mi_HurtSide);
    const std::int32_t flags = Get(self, mi_HurtTestFlags);
    const std::int32_t hp = Get(self, mi_HP);
    const bool sideHit = side == 0 || side == 1 || side == 3;
    // Comes before the questions below, so a type 3 hit on another side dissolves the actor
    // whatever the attacker would have answered.
    if (type == 3 && side != 0 && side != 1)
    {
        fn_Dissolve(me, kDissolveAction, 0.0f);
        return 0;
    }
    if (Asked(me, Get(self, mo_Attacker), 4, 0x20000000, 0))
    {
        return 57;
    }
    if ((flags & (0x200000 | 0x400)) != 0)
    {
        return 58;
    }
    if (Get(self, mi_HurtKind) == 6)
    {
        return 57;
    }
    if (FloorQuery(me) || (Get(self, mi_HurtOptions) & kFinishing) != 0)
    {
        if (type == 3)
        {
            const std::int32_t state = Get(self, mi_State);
            const std::int32_t action = CurrentAction(object);
            // 111 and 112 are the states EnterHurt sets for the hurt actions 21 to 27, and 4 to 19
            // are the leaps and attacks: a type 3 hit during one of these gives 58.
            if (state == 51 || state == 111 || state == 112 || InRange(action, 4, 19))
            {
                return 58;
            }
            if (sideHit)
            {
                return -1;
            }
            fn_Dissolve(me, kDissolveAction, 0.0f);
            return 0;
        }
        if (sideHit)
        {
            const std::int32_t direction = Get(self, mi_HurtDirection);
            if (direction == 1 || direction == 2)
            {
                // Compares heights with a margin of 0.1: with the channel at 1.5, an attacker at
                // 1.45 gives 57, since 1.4 is below it, and one at 1.0 gives 59 or 60 by
                // direction.
                if (PositionOf(Get(self, mo_Channel30)).z - 0.1f < Get(self, mv_AttackerPosition).z)
                {
                    return 57;
                }
                return direction == 1 ? 59 : 60;
            }
            // Direction 0 does not occur here because fn_Hurt_ReadMessage turns it into 3; 7 is
            // left over and lets the choice go on.
            return InRange(direction, 3, 6) ? 58 : -1;
        }
        if (FloorQuery(me) || hp <= 0)
        {
            fn_Dissolve(me, kDissolveAction, 0.0f);
        }
        // Unlike the 0 returned above, this number makes fni_Hurt_ChooseReaction play the action
        // as well.
        return kDissolveAction;
    }
    if ((flags & 0x800000) != 0)
    {
        if (side != 5)
        {
            return -1;
        }
        if (FloorQuery(me) || hp == 0)
        {
            fn_Dissolve(me, kDissolveAction, 0.0f);
        }
        return kDissolveAction;
    }
    // The last resort: with no hit points left and no special case met, the plain kill action is
    // used.
    return hp == 0 ? kKillAction : -1;
}
} // namespace

void fni_Hurt(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    // Each of these leaves the answer at 0 before the message is read, so a refused hurt does not
    // disturb the values of the previous one.
    if (!self || Get(self, mi_ActorMode) != kModeFighting || CinematicRunning() || Get(self, mi_State) == 113 ||
        Get(self, mi_State) == kStateDead || RunsBehaviour(self, mfn_Bhv_Hold))
    {
        return;
    }
    // Has to come before the hit point test below: entering action 62 sets the hit points to 0,
    // and that test would refuse each further hit.
    if (CurrentAction(object) == kKillAction)
    {
        fn_Hurt_ReadMessage(actor, message);
        fni_Hurt_DuringKill(actor, out);
        return;
    }
    if (InRange(Get(self, mi_State), 165, 168) || Get(self, mi_HP) == 0)
    {
        return;
    }
    fn_Fight_AttackDone(actor, 1);
    fn_Hurt_ReadMessage(actor, message);
    const std::int32_t kind = Get(self, mi_HurtKind);
    const ObjRef combat = Keys()[kCombatManager];
    // This kind skips the damage step and keeps the reaction's answer to itself, so the sender
    // gets 0 although a reaction may play.
    if (kind == 2)
    {
        fn_SlowMotion_PresetEnter(actor);
        std::int32_t reaction = 0;
        fni_Hurt_ChooseReaction(actor, &reaction);
        return;
    }
    const bool dissolving = kind == 1 || kind == 7;
    // A hit from an opponent makes it the target if there was none, unless the fight manager has
    // flag 512 on the sender.
    if (!dissolving && Get(self, mo_Target) == kNoObject)
    {
        std::int32_t flagged = 0;
        Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &flagged, message.sender, 512);
        if (Enemy(self, message.sender) && flagged == 0)
        {
            fn_Target_Engage(actor, message.sender);
        }
    }
    if (Get(self, mo_Target) == kNoObject)
    {
        Combat_Manager::fn_ActorCounter_Update(combat, kNoObject, 0);
    }
    fn_Hurt_Push(actor);
    fn_Flags16_Change(actor, 0x100, 0);
    if (!dissolving)
    {
        if (Asked(actor, Get(self, mo_Attacker), 3, 0x20000000, 3))
        {
            // Successive hits of this sort alternate: the first stores kTestedFlags, which holds
            // 0x400, and the next finds that bit and stores 0.
            Set(self, mf_Timer12, 3.0f);
            Set(self, mi_HurtTestFlags, (Get(self, mi_HurtTestFlags) & 0x400) != 0 ? 0 : kTestedFlags);
        }
        else
        {
            fn_Guard_Update(actor, 4);
        }
    }
    if (dissolving)
    {
        // Recovery comes first so that the dissolve starts with collision and grid back in order.
        // No damage is taken off on this path.
        fn_Hurt_Recover(actor, 1);
        fn_Dissolve(actor, 21, 0.0f);
        *out = 1;
        return;
    }
    std::int32_t yes = 0;
    // A moving leap refuses the hit here, after the push, the target and the guard have already
    // been dealt with.
    fnb_IsLeapMoving(actor, &yes, -1);
    if (yes != 0)
    {
        return;
    }
    const std::int32_t finishing = Get(self, mi_HurtOptions) & kFinishing;
    fnb_Hurt_IsFromHeld(actor, &yes, message);
    if (yes != 0)
    {
        // A hit from the one it holds costs hit points but brings no reaction. The last 0 in the
        // next call tells it not to apply the damage a second time.
        fn_HP_Damage(actor, Get(self, mf_Hurt_Damage), 0, finishing);
        fn_Hurt_VisualOnly_Toggle(actor, message, 1, 1, 0);
        *out = 1;
        return;
    }
    // Turned on for the damage steps; fni_Hurt_ChooseReaction turns it off again as it starts.
    std::int32_t zone = 0;
    fn_ZoneB32_Set(actor, &zone, 1);
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    if (Get(self, mo_Target) != kNoObject)
    {
        Combat_Manager::fn_Strategy_Attackers_SetAttackReady(combat, Get(self, mo_Now_Me), Get(self, mo_Target), 0);
    }
    float damage = Get(self, mf_Hurt_Damage);
    // While it runs the watch behaviour the damage may be changed by the back-hit rule;
    // mf_Hurt_Damage itself keeps the amount from the message.
    if (RunsBehaviour(self, mfn_Bhv_Watch))
    {
        fnf_Hurt_BackHitDamage(actor, &damage, Get(self, mo_Attacker), damage);
    }
    fn_HP_Damage(actor, damage, 0, finishing);
    fn_Hurt_CountHitTaken(actor);
    fni_Hurt_ChooseReaction(actor, out);
}

// Unpacks two words of bit fields, each read by its start and width. For example, a first word of
// 0x10B14 gives kind 4, power 1, type 3, direction 1, push 0 and side 1.
void fn_Hurt_ReadMessage(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A message from the actor itself is dropped, and the variables keep what the last hurt left
    // in them.
    if (!self || ObjectOf(message.sender) == frame.object())
    {
        return;
    }
    const std::int32_t a = message.i1;
    const std::int32_t b = message.i2;
    Set(self, mi_HurtKind, AI_List_GetBitField(a, 0, 4));
    Set(self, mi_HurtPower, AI_List_GetBitField(a, 4, 4));
    Set(self, mi_HurtType, AI_List_GetBitField(a, 8, 3));
    const std::int32_t direction = AI_List_GetBitField(a, 11, 3);
    // An unset direction becomes 3, so the reactions need no case for 0.
    Set(self, mi_HurtDirection, direction == 0 ? 3 : direction);
    Set(self, mi_HurtPush, AI_List_GetBitField(a, 14, 2));
    Set(self, mi_HurtSide, AI_List_GetBitField(a, 16, 3));
    Set(self, mi_HurtExtra1, AI_List_GetBitField(a, 19, 2));
    Set(self, mi_HurtOptions, AI_List_GetBitField(b, 0, 4));
    Set(self, mi_HurtExtra2, AI_List_GetBitField(b, 16, 3));
    Set(self, mi_HurtExtra3, AI_List_GetBitField(b, 19, 2));
    Set(self, mi_HurtExtra4, AI_List_GetBitField(b, 21, 2));
    ObjRef attacker = message.sender;
    // A hit sent by the player's proxy is charged to the main actor, so positions and opponent
    // tests use the real attacker.
    if (RunsModel(attacker, kPlayerProxyModel))
    {
        attacker = kMainActor;
    }
    Set(self, mo_Attacker, attacker);
    Set(self, mo_HandWeapon, message.object);
    const MATH_Vector from = PositionOf(attacker);
    Set(self, mv_AttackerPosition, from);
    Set(self, mv_HurtFromBody, Unit(COL_Sub(from, PositionOf(Get(self, mo_Bone_Pelvis)))));
    // For anyone but an opponent the damage is 0, and fn_HP_Damage then returns at once.
    Set(self, mf_Hurt_Damage, Enemy(self, attacker) ? message.f1 : 0.0f);
}

// Works down a list of cases until one decides: the special mode, kinds 2 and 3, a kill by an
// opponent, a kill by anyone else, then the reactions of a survivor. The answer is 1, or 7 when a
// weapon is caught. The flags play and takeWeapon let a case do its own work and hold back the
// common steps at the end.
void fni_Hurt_ChooseReaction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 1;
    if (!self)
    {
        return;
    }
    std::int32_t reaction = -1;
    bool play = true;
    bool takeWeapon = true;
    const bool enemy = Enemy(self, Get(self, mo_Attacker));
    const std::int32_t kind = Get(self, mi_HurtKind);
    std::int32_t zone = 0;
    fn_ZoneB32_Set(actor, &zone, 0);
    if (Get(self, mi_HP) > 0)
    {
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    }
    const ObjRef combat = Keys()[kCombatManager];
    std::int32_t timePower = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(combat, &timePower);
    std::int32_t ownedByPlayer = 0;
    Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(combat, &ownedByPlayer);
    bool decided = false;
    if (timePower != 0)
    {
        // In the special mode an opponent's kind 4 gives 58, kinds 1 and 7 give 62 and kind 6
        // gives 57, each ending the hit points at once. Other kinds get the smaller boost and go
        // on to the cases below.
        const std::int32_t moment = kind == 4 && enemy ? 58 : kind == 1 || kind == 7 ? 62 : kind == 6 ? 57 : -1;
        if (moment != -1)
        {
            fn_SlowMotion_HitBoost(actor, 0.5f);
            Set(self, mi_HP, 0);
            fn_Weapon_Take(actor, Get(self, mo_Attacker), Get(self, mi_HurtDirection), 0);
            reaction = moment;
            // The weapon was taken just above; without this it would be taken twice.
            takeWeapon = false;
            decided = true;
        }
        else
        {
            fn_SlowMotion_HitBoost(actor, 0.25f);
        }
    }
    else if (ownedByPlayer != 0)
    {
        fn_SlowMotion_HitReaction(actor, 0.25f);
    }
    else if (kind == 2 || kind == 3)
    {
        const std::int32_t most = Get(self, mi_HPMax);
        // A maximum of 0 counts as a full share and avoids the division. With a maximum of 100,
        // damage of 60 gives 0.6 and action 27, while 80 gives 0.8 and dissolves the actor.
        const float share = most != 0 ? Get(self, mf_Hurt_Damage) / static_cast<float>(most) : 1.0f;
        if (share < 0.7f)
        {
            reaction = kDissolveAction;
            takeWeapon = false;
            decided = true;
        }
        else
        {
            // Dissolved: the choice goes on (the attacker's weapon is still taken), no reaction is played.
            Set(self, mi_HP, 0);
            TellDialog(actor, self);
            fn_Dissolve(actor, kDissolveAction, 0.0f);
            fn_FX_WoundLevel_Update(actor);
            Set(self, mo_Remains_Template, kNoObject);
            play = false;
        }
    }
    // Reaching the floor is enough for an opponent to kill, even with hit points left, which is
    // why they are set to 0 once a reaction is found.
    if (!decided && enemy && (FloorQuery(actor) || Get(self, mi_HP) == 0))
    {
        const std::int32_t kill = KillReaction(actor, self, object);
        // 0 means the dissolve is already started and nothing more may be played; -1 leaves the
        // choice to the cases below.
        if (kill == 0)
        {
            Set(self, mi_HP, 0);
            play = false;
            decided = true;
        }
        else if (kill != -1)
        {
            reaction = kill;
            Set(self, mi_HP, 0);
            decided = true;
        }
    }
    if (!decided && !enemy && Get(self, mi_HP) <= 0)
    {
        reaction = kKillAction;
        decided = true;
    }
    // If KillReaction found nothing and the hit points are 0, this is skipped too, and no action
    // is played.
    if (!decided && Get(self, mi_HP) > 0)
    {
        if (kind == 6)
        {
            std::int32_t word = 0;
            Weapon::fni_GetWeaponType(Get(self, mo_HandWeapon), &word);
            // Word values 0, 1 and 3 can be caught: an opponent's then gives 57 and anyone else's
            // gives 30, the action that puts the weapon in its hand, with the answer 7.
            const bool catchable = word == 0 || word == 1 || word == 3;
            if (enemy)
            {
                reaction = catchable ? 57 : kKillAction;
            }
            else
            {
                reaction = catchable ? 30 : kDissolveAction;
                *out = catchable ? 7 : 1;
            }
            takeWeapon = false;
        }
        else if (enemy && (Get(self, mi_HurtTestFlags) & 0x800000) != 0 && Get(self, mi_HurtSide) == 5)
        {
            reaction = kDissolveAction;
        }
        else if (enemy && (Get(self, mi_HurtTestFlags) & 0x800000) != 0 &&
                 (CurrentAction(object) == 25 || CurrentAction(object) == 26))
        {
            // A further marked hit during 25 or 26 starts 25 again and does not drop to a light
            // reaction.
            reaction = 25;
        }
        else if (enemy && (Get(self, mi_HurtTestFlags) & 0x800000) == 0 &&
                 (Asked(actor, Get(self, mo_Attacker), 3, 0x20000000, 3) || Get(self, mi_HurtType) == 3))
        {
            reaction = kDissolveAction;
        }
        else
        {
            reaction = LightReaction(self);
        }
    }
    if (takeWeapon)
    {
        fn_Weapon_Take(actor, Get(self, mo_Attacker), Get(self, mi_HurtDirection), 0);
    }
    fn_FX_WoundLevel_Update(actor);
    if (reaction != -1 && play)
    {
        // Recovery has to precede the action change, since it uses the start height of the old
        // hurt, which entering a new hurt action overwrites.
        fn_Hurt_Recover(actor, 1);
        TellDialog(actor, self);
        fn_Action_Change(actor, reaction, -1, 1, 1);
    }
}

// Judges a hit by how far action 62 has played: before 0.5 a marked finishing hit can still change
// the kill, before 0.75 a hit still shows some effect, and later hits are refused with 0.
void fni_Hurt_DuringKill(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const float f = common::Progress(frame.object());
    const bool finishing = (Get(self, mi_HurtOptions) & kFinishing) != 0;
    const std::int32_t flags = Get(self, mi_HurtTestFlags);
    const bool marked = (flags & (0x800000 | 0x40000)) != 0;
    const std::int32_t side = Get(self, mi_HurtSide);
    if (f < 0.5f && finishing && marked && (side == 0 || side == 1 || side == 3))
    {
        fn_SetSight(actor, Get(self, mo_Attacker), 1.0f, 1);
        Play(actor, 58);
        *out = 1;
        return;
    }
    // The same early window for sides 2 and 5, which end in a dissolve and not in action 58.
    if (f < 0.5f && finishing && marked && (side == 2 || side == 5))
    {
        Play(actor, kDissolveAction);
        fn_Dissolve(actor, kDissolveAction, 0.0f);
        *out = 1;
        return;
    }
    if (f >= 0.75f)
    {
        return;
    }
    if (finishing && (flags & 0x800000) != 0)
    {
        Play(actor, 58);
    }
    else
    {
        // Direction 1 has its own key and every other direction shares key 2, so hits from the two
        // groups do not replace each other.
        const std::int32_t key = Get(self, mi_HurtDirection) == 1 ? 1 : 2;
        std::int32_t held = 0;
        fnb_Player_Float_Exists(actor, &held, key);
        // Whatever still runs under this key is removed first, so the three new entries do not mix
        // with older ones.
        if (held != 0)
        {
            fn_Player_Float_Remove(actor, key);
        }
        fn_Player_Float_Set(actor, key, 0, 0.4f, 0.0f, 0.1f);
        fn_Player_Float_Set(actor, key, 1, 0.4f, 0.4f, 0.5f);
        fn_Player_Float_Set(actor, key, 2, 0.0f, 0.4f, 0.4f);
        fn_SetSight(actor, Get(self, mo_Attacker), 1.0f, 1);
        fn_FX_WoundLevel_Update(actor);
    }
    *out = 1;
}

void fn_Hurt_Push(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Push is a field of two bits, and just its highest value moves the actor.
    if (Get(self, mi_HurtPush) != 3)
    {
        return;
    }
    // The cross product with the up axis is horizontal and at right angles to the line to the
    // attacker: an attacker along +x gives (0, -1, 0). It is not brought back to unit length, so
    // it gets shorter the more the attacker stands above or below.
    const MATH_Vector away =
        COL_Cross(Unit(COL_Sub(Get(self, mv_AttackerPosition), Get(self, mv_Nav_Position))), {0.0f, 0.0f, 1.0f});
    fn_Reaction_Slide_Set(actor, 1, 2, away, 0.1f, 200.0f, 400.0f);
}

// Brings collision, gravity, grid and height back to normal before a new reaction. The parts that
// belong to a living actor are guarded by the hit points; the rest runs for a dead one too.
void fn_Hurt_Recover(ObjRef actor, std::int32_t force)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // In states 130 to 158 the held actor is sent interaction 37; state 136 is left out unless the
    // caller forces it.
    if (Get(self, mi_HP) > 0 && InRange(state, 130, 158) && (state != 136 || force != 0))
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Get(self, mo_Held), 37);
        AI_Col_ChangeZoneMaskA(object, 0, 0x2);
    }
    if (Get(self, mi_HP) > 0)
    {
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(object, &gravity);
        // Gravity is eased back over a float entry when it differs from (0, 0, -25) by more than
        // 0.01 on some axis, and not set in one step.
        if (std::fabs(gravity.x) > 0.01f || std::fabs(gravity.y) > 0.01f || std::fabs(gravity.z + 25.0f) > 0.01f)
        {
            fn_Player_Float_Set(actor, 4, 0, gravity.z, -25.0f, 0.25f);
        }
    }
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    AI_Col_ChangeZoneMaskA(object, 0x1, 0);
    std::int32_t zone = 0;
    fn_ZoneB32_Set(actor, &zone, 0);
    AI_Dyn_SetFlags(object, 0x40000000, 0);
    Set(self, mb_HoldLinked, 0);
    // Smaller height differences are ignored, so no movement is started for rounding noise.
    if (std::fabs(Get(self, mf_HurtStartZ) - Get(self, mf_PositionZ)) >= 0.01f)
    {
        fn_Player_Float_Set(actor, 3, 0, Get(self, mf_PositionZ), Get(self, mf_HurtStartZ), 0.25f);
    }
    Set(self, mb_KeepOnGrid, 1);
}

void fnb_Hurt_IsFromHeld(ObjRef actor, std::int32_t* out, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // Holds in states 151 and 154 alone. The handles are compared by the object they lead to, and
    // an empty hold is ruled out first so that it cannot match.
    const std::int32_t state = Get(self, mi_State);
    const ObjRef held = Get(self, mo_Held);
    *out = (state == 151 || state == 154) && held != kNoObject && ObjectOf(held) == ObjectOf(message.sender) ? 1 : 0;
}

// Takes damage in full down to the floor and at a tenth below it. With 100 points and a floor of
// 30, damage of 50 leaves 50; damage of 90 stops at 30 with 20 over, of which a tenth, 2, is
// taken, leaving 28.
void fn_HP_Damage(ObjRef actor, float damage, std::int32_t keepOne, std::int32_t finishing)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Written as a negated comparison so that a damage that is not a number is turned away along
    // with 0 and negative amounts.
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    const std::int32_t hp = Get(self, mi_HP);
    const std::int32_t floor = Get(self, mi_HPFloor);
    std::int32_t next = hp;
    bool floorReached = false;
    float rest = damage;
    if (floor < hp)
    {
        // Landing exactly on the floor counts as reaching it: 100 points less 70 with a floor of
        // 30 takes the other branch with nothing over.
        if (static_cast<float>(hp) - damage > static_cast<float>(floor))
        {
            next = AI_RoundToInt(static_cast<float>(hp) - damage);
            rest = 0.0f;
        }
        else
        {
            next = floor;
            floorReached = true;
            rest = damage - static_cast<float>(hp - floor);
        }
    }
    if ((floorReached || hp <= floor) && rest > 0.0f)
    {
        // A finishing hit kills outright when the part over is at least the floor: with a floor of
        // 30, 40 over gives 0, while 20 over takes the reduced loss.
        if (floorReached && finishing != 0 && rest >= static_cast<float>(next))
        {
            next = 0;
        }
        else
        {
            // The loss is at least 1, so small hits below the floor still wear the actor down: 4
            // over would be 0.4 and costs 1.
            next -= AI_RoundToInt(std::max(0.1f * rest, 1.0f));
        }
        next = std::max(next, keepOne != 0 && finishing == 0 ? 1 : 0);
    }
    if (!floorReached)
    {
        // A zero span keeps the fractions as the division gives them: no mark is passed.
        const float span = static_cast<float>(Get(self, mi_HPMax) - floor);
        const float before = static_cast<float>(hp) / span;
        const float after = static_cast<float>(next) / span;
        OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
        const std::pair<float, std::int32_t> marks[] = {{0.75f, 41}, {0.5f, 42}, {0.25f, 43}};
        for (const auto& [mark, entry] : marks)
        {
            // One hit can pass several marks. With a maximum of 100 and a floor of 20 the span is
            // 80; going from 70 to 30 points is 0.875 to 0.375 and triggers entries 41 and 42.
            if (before >= mark && after <= mark)
            {
                AI_Mdf_TriggerType47Entry(pelvis, entry);
            }
        }
    }
    // Stored before the death is started, so that whatever fn_Death_Start runs finds the new
    // value.
    Set(self, mi_HP, next);
    // True just for the hit that crosses the floor; later hits start at or below it and do not
    // start the death again.
    if (floorReached)
    {
        AI_Mdf_TriggerType47Entry(ObjectOf(Get(self, mo_Bone_Pelvis)), 44);
        fn_Death_Start(actor);
    }
}

void fn_Hurt_VisualOnly_Toggle(ObjRef actor, const AI_Message& message, std::int32_t keepOne, std::int32_t flag,
                               std::int32_t applyDamage)
{
    Procedure frame(actor, kModel);
    if (flag == 0)
    {
        Diag_Hook("fn_Hurt_VisualOnly_Toggle: NOT DOne");
        return;
    }
    if (applyDamage != 0)
    {
        fn_HP_Damage(actor, message.f1, keepOne, 1);
    }
    fn_Hurt_CountHitTaken(actor);
    // The direction comes from the last message read, not from the one passed in, so
    // fn_Hurt_ReadMessage has to run first.
    fn_Weapon_Take(actor, message.sender, Get(frame.instance(), mi_HurtDirection), 0);
    fn_FX_WoundLevel_Update(actor);
}

void fn_Flags16_Change(ObjRef actor, std::int32_t set, std::int32_t clear)
{
    Procedure frame(actor, kModel);
    // Clearing happens before setting, so a bit given in both masks ends up set: 0x101 with 0x100
    // in both stays 0x101.
    Set(frame.instance(), mi_Flags16, set | (Get(frame.instance(), mi_Flags16) & ~clear));
}

} // namespace scripts::Silhouette
