// An enemy's blow taken by the player: a parry, deflect or counter when he stands guard with the weapon
// drawn and the block button held, otherwise the hurt reaction the blow's side and variant choose (or the
// reaction of his state: on a column, hanging, on a beam, walling), with the impact's shake and rumble.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Turns one hit message into the player's response. The entry point first cancels his own attack
// if it may be interrupted, then unpacks the message into a Blow that the helpers share read-only.
// Variant 1 ends early as a push; otherwise the player's state sends the blow to Guard, Landing or
// HurtReaction. Guard and Landing can still end in a hurt when the block fails, and each of these
// outcomes closes with its own shake and rumble.
constexpr auto mf_GuardTime = VarOf<float>(kVars, "mf_GuardTime");
constexpr auto mf_LandingLean = VarOf<float>(kVars, "mf_LandingLean");

constexpr std::int32_t kAttackhurtSoundGroup = 2;
constexpr std::int32_t kGuardTimer = 9;
constexpr std::int32_t kBodyZoneBits = 0x13;
constexpr std::int32_t kEventId = 2;
constexpr std::int32_t kQueuedStrikeEvent = 213;
constexpr int kEventsLookedAt = 5;
constexpr std::int32_t kBlockButton = 5;
constexpr std::int32_t kLandingDeathAction = 440;
// Radians: 45 and 135 degrees, the borders between front, side and behind in ByAngle.
constexpr float kFront = 0.785398f;
constexpr float kBehind = 2.356194f;

// These values index the key list in AttackhurtKeys, so both must keep the same order.
enum AttackhurtKey
{
    kGlobal,
    kAttackhurtParrySound,
    kAttackhurtDeflectSound,
    kAttackhurtKeyCount
};

KeyCache<kAttackhurtKeyCount>& AttackhurtKeys()
{
    static KeyCache<kAttackhurtKeyCount> cache(
        {{type::Object, Global::kObjectKey}, {type::SoundEvent, 0xF01700EC}, {type::SoundEvent, 0xF01700EB}});
    // The cache is built on the first call only, but refreshed on every call before a key is read.
    cache.Refresh();
    return cache;
}

std::int32_t Forced(std::int32_t action)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kRestartActionBit);
}

// The blow's reaction by the attacker's side: in front by the hurt word's side, to either side, behind.
std::int32_t ByAngle(float angle, std::int32_t side, const std::int32_t (&front)[3], std::int32_t left,
                     std::int32_t right, std::int32_t behind)
{
    // Positive angles count as left, negative ones as right. 0.2 is in front, 1.0 left, -1.0 right
    // and 3.0 behind; exactly 45 degrees already belongs to a side. The side value matters only in
    // front.
    if (std::fabs(angle) < kFront)
    {
        return side == 1 ? front[1] : side == 2 ? front[2] : front[0];
    }
    if (angle >= kFront && angle < kBehind)
    {
        return left;
    }
    if (angle > -kBehind && angle <= -kFront)
    {
        return right;
    }
    return behind;
}

std::int32_t Reaction(std::int32_t variant, float angle, std::int32_t side)
{
    // Variants 2 to 5 have one action whatever the angle; the others go by direction. In front,
    // side 1 shares 453 with a blow from the right and side 2 shares 451 with one from the left.
    switch (variant)
    {
    case 2:
        return 496;
    case 3:
        return 457;
    case 4:
        return 458;
    case 5:
        return 459;
    default:
        return ByAngle(angle, side, {449, 453, 451}, 451, 453, 455);
    }
}

// One blow, unpacked once in fn_ProcessAttackHurt and passed on by const reference. It refers to
// the caller's message instead of copying it, so it must not outlive that call.
struct Blow
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    const AI_Message& message;
    ObjRef attacker;
    MATH_Vector toward; // the horizontal way to the attacker
    float angle;
    std::int32_t variant;
    std::int32_t side;
    std::int32_t block;
    std::int32_t reaction;
};

// The queued strike events (id 2, 213) among the newest messages taken out of the queue.
void DropQueuedStrikes(OBJ_GameObject* player)
{
    const int count = static_cast<int>(AI_Msg_GetCount(player));
    // Walks from the highest index down, so taking a message out does not shift those still to be
    // visited. The limit counts messages looked at, not removed: with 8 queued, indices 7 to 3 are
    // checked.
    for (int i = count - 1, looked = 0; i >= 0 && looked < kEventsLookedAt; --i, ++looked)
    {
        const AI_Message* m = AI_Msg_GetAt(player, i);
        if (m && m->id == kEventId && m->i1 == kQueuedStrikeEvent)
        {
            AI_Msg_TakeAt(player, i);
        }
    }
}

void FaceAttacker(const Blow& b)
{
    // Guard has already turned the player through TargetAndFace; a blow that reaches HurtReaction
    // directly is turned only here.
    if (b.variant >= 3 && b.variant <= 5)
    {
        AI_Obj_SetSightAndUp(b.player, b.toward, MATH_ZAxis);
    }
}

void TargetAndFace(const Blow& b)
{
    if (b.variant >= 3 && b.variant <= 5)
    {
        std::int32_t found = 0;
        fn_SelectTarget(b.actor, &found, b.attacker, 1, 0);
        AI_Obj_SetSightAndUp(b.player, b.toward, MATH_ZAxis);
    }
}

void Sparks(const Blow& b)
{
    OBJ_GameObject* weapon = ObjectOf(Get(b.instance, mo_MainWeapon));
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(weapon, &z);
    // The sparks start 0.7 along the weapon's z axis and are sent against the player's sight, so a
    // turn made before this call changes their direction.
    const MATH_Vector point = COL_Add(PositionOf(weapon), COL_Mul(z, 0.7f));
    Global::fn_GenerateEnvironmentParticles(AttackhurtKeys()[kGlobal], 1, 64, point, COL_Mul(SightOf(b.player), -1.0f));
}

void GuardFeedback(const Blow& b)
{
    fn_SayGenericLine(b.actor, 0);
    FX_Manager::fn_Hit(FeedbackObject(), {0.15f, 0.005f, 0.5f}, {1.0f, 0.1f, 160.0f}, -1);
}

void ImpactFeedback(const Blow& b)
{
    fn_EndDialogLine(b.actor);
    std::int32_t slowed = 0;
    fn_IsTimePowerOn(b.actor, &slowed);
    // The last argument is -1 while the time power is on, as for a guarded blow, and 1 otherwise.
    FX_Manager::fn_Hit(FeedbackObject(), {0.15f, 0.005f, 0.5f}, {1.0f, 0.15f, 180.0f}, slowed ? -1 : 1);
}

void Parry(const Blow& b)
{
    // A parry does not turn the player, so the action has to fit the attacker's direction: 517 in
    // front, 519 left, 520 right, 521 behind.
    fn_SetAction(b.actor, Forced(ByAngle(b.angle, b.side, {517, 520, 519}, 519, 520, 521)));
    AI_Snd_PlayEvent(b.player, kAttackhurtSoundGroup, AttackhurtKeys()[kAttackhurtParrySound]);
    Sparks(b);
    fn_EnterFightDefault(b.actor, 1112);
    fn_PlayFigureAction(b.actor, 3, 0.5f);
    GuardFeedback(b);
}

void Deflect(const Blow& b)
{
    std::int32_t found = 0;
    fn_SelectTarget(b.actor, &found, b.attacker, 1, 0);
    // Facing the attacker first lets the single action 516 serve every angle, and Sparks then uses
    // the new sight.
    AI_Obj_SetSightAndUp(b.player, b.toward, MATH_ZAxis);
    AI_Snd_PlayEvent(b.player, kAttackhurtSoundGroup, AttackhurtKeys()[kAttackhurtDeflectSound]);
    Sparks(b);
    // Marks the block press as used and no longer held; Parry leaves both flags alone.
    Set(b.instance, mb_Button5Used, 1);
    Set(b.instance, mb_Button5Held, 0);
    fn_PlayFigureAction(b.actor, 3, 0.5f);
    fn_SetAction(b.actor, 516);
    fn_EnterFightDefault(b.actor, 1110);
    GuardFeedback(b);
}

// The state's own reaction, first match winning, then the impact.
void HurtReaction(const Blow& b)
{
    const float damage = b.message.f1;
    const std::int32_t state = Get(b.instance, mi_State);
    std::int32_t onBeam = 0;
    fn_bOnBeamElement(b.actor, &onBeam);
    // The order decides when several conditions hold: a player who is hanging and also on a beam
    // element gets the hang reaction.
    if (state == state::ColumnOrStrand)
    {
        fn_Hurt_FromColumn(b.actor, damage);
    }
    else if (state == state::Hanging || state == 8 || Get(b.instance, mb_AirFlag1396) ||
             Get(b.instance, mb_AirFlag928) || Get(b.instance, mi_CurrentAction) == Get(b.instance, mi_HangAction144))
    {
        fn_Hurt_InHang(b.actor, damage);
    }
    else if (state == state::Stance15 || onBeam)
    {
        fn_Hurt_OnBeam(b.actor, b.angle, damage);
    }
    else if (state == state::Walling)
    {
        fn_StartWallingKnockBack(b.actor, damage);
    }
    else
    {
        // Only this last case uses the reaction chosen from the blow; the special states above
        // pick their own from the damage, and on a beam also the angle.
        FaceAttacker(b);
        fn_Hurt_Apply(b.actor, damage, Forced(b.reaction), kLandingDeathAction, b.message.vec2, 0);
    }
    ImpactFeedback(b);
}

bool Blocking(const Blow& b)
{
    const std::int32_t step = Get(b.instance, mi_SubState);
    const bool guardStep = step == 1124 || step == 1126 || step == 1112 || step == 1801 || step == 1802;
    std::int32_t held = 0;
    fn_IsButtonDown(b.actor, &held, Get(b.instance, mi_PadIndex), kBlockButton);
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(b.actor, &drawn);
    // All four must hold together: a guard step, a main weapon, the button down now, and the
    // weapon drawn and idle.
    return guardStep && Get(b.instance, mb_HasMainWeapon) && held && drawn == 1;
}

void Guard(const Blow& b)
{
    if (!Blocking(b))
    {
        TargetAndFace(b);
        HurtReaction(b);
        return;
    }
    // The message's block value decides what a good guard achieves. Both 0 and 3 parry, but 0
    // starts the guard timer and keeps the attacker as preset target, while 3 stops the timer and
    // clears that target. A value of 2 falls to the default and hurts despite the guard.
    switch (b.block)
    {
    case 0:
        AI_Time_StartRealTimer(kGuardTimer, Get(b.instance, mf_GuardTime));
        Set(b.instance, mo_PresetTarget, b.attacker);
        Parry(b);
        return;
    case 3:
        AI_Time_StopTimer(kGuardTimer);
        Set(b.instance, mo_PresetTarget, kNoObject);
        Parry(b);
        return;
    case 1:
        Deflect(b);
        return;
    default:
        TargetAndFace(b);
        HurtReaction(b);
        return;
    }
}

// Landing (state 18) past its first two steps: a counter with the guard button late in the landing, else
// the landing's own hurt.
void Landing(const Blow& b)
{
    const std::int32_t step = Get(b.instance, mi_SubState);
    const float damage = b.message.f1;
    std::int32_t held = 0;
    fn_IsButtonDown(b.actor, &held, Get(b.instance, mi_PadIndex), kBlockButton);
    // Step 1806 guards without the button; step 1805 needs both the main weapon and the button
    // held. Block value 2 defeats either one.
    const bool guarding = step == 1806 || (step == 1805 && Get(b.instance, mb_HasMainWeapon) && held);
    if (guarding && b.block != 2)
    {
        fn_PlayFigureAction(b.actor, 3, 0.5f);
        AI_Snd_PlayEvent(b.player, kAttackhurtSoundGroup, AttackhurtKeys()[kAttackhurtParrySound]);
        Sparks(b);
        Set(b.instance, mf_LandingLean, 0.0f);
        fn_SetActionWithParams(b.actor, Forced(471), 472, 16, 0);
        GuardFeedback(b);
        return;
    }
    // Step 1806 gets here only with block value 2. The landing steps listed take action 473 in
    // place of the blow's own reaction.
    const bool landingStep = step == 1803 || step == 1804 || step == 1805 || step == 1806;
    fn_Hurt_Apply(b.actor, damage, Forced(landingStep ? 473 : b.reaction), kLandingDeathAction, b.message.vec2, 0);
    ImpactFeedback(b);
}
} // namespace

void fn_ProcessAttackHurt(ObjRef actor, const AI_Message& message)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    std::int32_t interrupt = 0;
    fn_Hurt_CanInterrupt(actor, &interrupt, kNoAction);
    // This runs before the sender is checked, so an interruptible attack is cancelled even when
    // the sender is gone and no hurt follows. When interruption is refused, the attack stays up
    // but the blow is still processed.
    if (interrupt)
    {
        fn_ResetBodyZones(actor);
        AI_Col_ChangeZoneMaskA(player, kBodyZoneBits, 0);
        DropQueuedStrikes(player);
        fn_SetWeaponActivation(actor, -1, 0, 1);
        fn_SetObjectTrailActivation(actor, -1, 0);
        fn_ResetCombo(actor);
    }
    OBJ_GameObject* sender = ObjectOf(message.sender);
    if (!sender)
    {
        return;
    }
    MATH_Vector toward = COL_Sub(PositionOf(sender), PositionOf(player));
    toward.z = 0.0f;
    // With both at the same spot there is no direction to normalise; taking the sight instead
    // makes the blow count as coming from the front.
    if (toward.x == 0.0f && toward.y == 0.0f)
    {
        toward = SightOf(player);
    }
    else
    {
        AI_Vec_NormalizeXY(&toward);
    }
    const MATH_Vector sight = SightOf(player);
    // The message word holds the variant in bits 8-10, the side in bits 11-13 and the block value
    // in bits 19-20. For example 0x80C00 gives variant 4, side 1 and block 1, hence reaction 458.
    const std::int32_t variant = AI_List_GetBitField(message.i1, 8, 3);
    const std::int32_t side = AI_List_GetBitField(message.i1, 11, 3);
    const float angle = AI_Vec_SignedAngle(&sight, &toward, &MATH_ZAxis);
    const Blow b{actor,
                 instance,
                 player,
                 message,
                 RefOf(sender),
                 toward,
                 angle,
                 variant,
                 side,
                 AI_List_GetBitField(message.i1, 19, 2),
                 Reaction(variant, angle, side)};
    // Recorded before any branch below, so the cause is already set when damage is applied.
    fn_SetDeathCauseFromActor(actor, b.attacker);
    // A push skips the guard, the state reactions and the impact feedback, and leaves the grab
    // point as it was.
    if (variant == 1)
    {
        fn_StartPushBack(actor, message.vec2, b.attacker);
        fn_Hurt_Simple(actor, message.f1, kNoAction, kNoAction);
        return;
    }
    fn_SetGrabPoint(actor, {});
    const std::int32_t state = Get(instance, mi_State);
    const std::int32_t step = Get(instance, mi_SubState);
    // Landing steps 1801 and 1802 go to Guard, matching the guard steps Blocking accepts; later
    // landing steps are left to Landing.
    if (state == state::Fight || state == state::EnemyVault || state == 19 ||
        (state == state::Landing && (step == 1801 || step == 1802)))
    {
        Guard(b);
        return;
    }
    if (state == state::Landing)
    {
        Landing(b);
        return;
    }
    HurtReaction(b);
}

} // namespace scripts::Talvan
