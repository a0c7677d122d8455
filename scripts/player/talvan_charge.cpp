// The fight moves that depend on how long or how often a button is pressed: the charged throw, the charged
// attacks of the main and the second weapon, and the lock struggle against the target. Each is a small
// state machine on the weapon state, run every frame while its move goes on; the pad rumbles with the
// charge.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
namespace weapon
{
// Runs the throw, the two charged attacks and the lock struggle as per-frame steps on
// mi_WeaponState, which they share, so one of these moves at a time can be under way. The charged
// attacks go through UpdateCharge, which both starts and continues them; the throw and the
// struggle only continue a wind-up state that is already set. Button charge is negative while the
// button is down, and its sign after that decides between holding on and letting go. Each update
// clears its result first and fills it while the move goes on.
constexpr std::int32_t ThrowWindUp = 1001;
constexpr std::int32_t ThrowReleased = 1002;
constexpr std::int32_t ThrowCharging = 1003;
constexpr std::int32_t MainCharge = 1006;
constexpr std::int32_t SecondCharge = 1007;
constexpr std::int32_t StruggleWindUp = 1008;
constexpr std::int32_t Struggle = 1009;
constexpr std::int32_t StruggleOver = 1010;
} // namespace weapon

constexpr std::int32_t kMainReleased = 0x00100138;
constexpr std::int32_t kSecondReleased = 0x00100139;
constexpr std::int32_t kStruggleBalance = 0x00100046;
constexpr std::int32_t kThrowButton = 1;
constexpr std::int32_t kStruggleTimer = 25;
constexpr std::int32_t kStruggleWindow = 14;
constexpr float kHoldToCharge = 0.3f;

void Rumble(std::int32_t type, float seconds, float a, float b)
{
    FX_Manager::fn_Rumble_Add(FeedbackObject(), type, seconds, AI_RoundToInt(a), AI_RoundToInt(b));
}

// The charge's rumble grows with the hold: the charge is negative while the button is held.
void ChargeRumble(const AI_Instance* instance, float charge)
{
    const float full = Get(instance, mf_ThrowPowerFull);
    // A full charge of 0 would divide by zero, so it counts as no charge and gives 50 and 25. Held
    // halfway, r is -0.5 and the strengths rise to 90 and 45.
    const float r = full != 0.0f ? charge / full : 0.0f;
    Rumble(1, 0.1f, 50.0f - r * 80.0f, 25.0f - r * 40.0f);
}

void ReleaseRumble()
{
    Rumble(1, 0.05f, 180.0f, 180.0f);
    Rumble(0, 0.05f, 0.0f, 0.0f);
}

AI_Message Tell(ObjRef self, ObjRef receiver, std::int32_t id, float value)
{
    AI_Message message{};
    message.sender = self;
    message.f1 = value;
    message.id = id;
    // The reply starts zeroed, so a receiver that writes nothing leaves id 0, which the struggle
    // reads as a refusal.
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, receiver, &message);
    return reply;
}

float ButtonCharge(ObjRef actor, const AI_Instance* instance, std::int32_t button)
{
    float charge = 0.0f;
    fn_GetButtonCharge(actor, &charge, Get(instance, mi_PadIndex), button, Get(instance, mf_ThrowPowerFull));
    return charge;
}

bool HeldToCharge(ObjRef actor, const AI_Instance* instance, std::int32_t button)
{
    float held = 0.0f;
    fn_IsButtonHeldFor(actor, &held, Get(instance, mi_PadIndex), button, kHoldToCharge);
    return held > 0.0f;
}

bool ActionEnded(OBJ_GameObject* player)
{
    return AI_Act_IsActionEnded(player) != 0;
}

// The start, release and attack kind of a charged attack.
struct Charged
{
    std::int32_t start;
    std::int32_t release;
    std::int32_t kind;
};

// Chooses the actions by the kind of the second weapon; kinds 2 and 4 share a set, and a kind not
// listed, or the initial 0, takes the default one.
Charged SecondWeaponCharge(ObjRef actor, const AI_Instance* instance)
{
    std::int32_t kind = 0;
    fn_GetWeaponObjectKind(actor, &kind, Get(instance, mo_SecondWeapon));
    switch (kind)
    {
    case 1:
        return {800, 801, 31};
    case 3:
        return {796, 797, 29};
    case 2:
    case 4:
        return {798, 799, 30};
    default:
        return {794, 795, 28};
    }
}

// The charge of a weapon on its button: started once held long enough, released as the attack once
// charged past the least time or when the wind-up action ends, back to the stance when let go too early.
struct ChargeMove
{
    std::int32_t button;
    std::int32_t state;
    std::int32_t releasedId;
    Var<std::int32_t> used;
};

// Outside move.state this can only start the charge; inside it, it carries the charge on.
// startable matters for the start alone, while weaponHeld is tested on every frame of the charge,
// so a weapon lost midway ends the move.
void UpdateCharge(ObjRef actor, AI_Message* out, const ChargeMove& move, const Charged& actions, bool startable,
                  bool weaponHeld)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (Get(instance, mi_WeaponState) != move.state)
    {
        if (!startable || Get(instance, move.used) != 0 || !HeldToCharge(actor, instance, move.button))
        {
            return;
        }
        fn_SetAction(actor, actions.start);
        fn_SetPlayerState(actor, 1000);
        fn_SetWeaponState(actor, move.state);
        fn_SayGenericLine(actor, 2);
        // The state is read back because the move may go on only if the change took effect; if it
        // did, the first charge step runs in this same frame.
        if (Get(instance, mi_WeaponState) != move.state)
        {
            return;
        }
    }
    SetMoveResult(out, 0, 0);
    if (!weaponHeld)
    {
        fn_ReturnToFightStance(actor, 0);
        return;
    }
    const float charge = ButtonCharge(actor, instance, move.button);
    ChargeRumble(instance, charge);
    // Still held and still winding up: nothing to decide yet.
    if (charge < 0.0f && !ActionEnded(player))
    {
        return;
    }
    // With a least time of 0.5, letting go at 0.7 attacks and letting go at 0.3 falls through to
    // the stance. Once the wind-up action has ended the attack comes at any charge, even with the
    // button still down.
    if (charge > Get(instance, mf_ChargeMinTime) || ActionEnded(player))
    {
        Tell(frame.self(), CombatManager(), move.releasedId, 0.0f);
        ReleaseRumble();
        fn_SetPlayerState(actor, 1115);
        // Blocks a new start on this button until the flag is cleared elsewhere, so holding on
        // after the attack does not charge again.
        Set(instance, move.used, 1);
        fn_StartAttackFromTable(actor, actions.release, actions.kind);
        // Marks the frame in which the charge turned into the attack.
        out->i1 = 1;
        return;
    }
    fn_ReturnToFightStance(actor, 0);
}
} // namespace

// Answers 1 while the wind-up or the charging goes on, and 0 on the frame of the throw or in any
// other weapon state.
void fn_UpdateThrowCharge(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const std::int32_t state = Get(instance, mi_WeaponState);
    if (!instance || (state != weapon::ThrowWindUp && state != weapon::ThrowCharging))
    {
        return;
    }
    // The power is read again only while it is negative, so the first value after letting go is
    // kept. A button let go during the wind-up is thus remembered, and the throw follows once the
    // wind-up has ended.
    if (Get(instance, mf_ThrowPower) < 0.0f)
    {
        Set(instance, mf_ThrowPower, ButtonCharge(actor, instance, kThrowButton));
    }
    if (state == weapon::ThrowWindUp)
    {
        if (ActionEnded(player))
        {
            fn_SetWeaponState(actor, weapon::ThrowCharging);
            fn_SetAction(actor, 775);
        }
        *out = 1;
        return;
    }
    const float power = Get(instance, mf_ThrowPower);
    ChargeRumble(instance, power);
    if (power < 0.0f)
    {
        *out = 1;
        return;
    }
    // Starts as no object, so a search that finds nobody clears the old target instead of throwing
    // at it.
    ObjRef found = kNoObject;
    fn_FindActorAroundAt(actor, &found, SightOf(player), 0.785398f, 30.0f, 0x40000001);
    Set(instance, mo_AttackTarget, found);
    fn_SetAction(actor, 776);
    fn_SetWeaponState(actor, weapon::ThrowReleased);
}

// Needs a weapon stat of at least 3. The main weapon is passed as held in every frame, so this
// charge never ends for want of a weapon.
void fn_UpdateChargedAttack(ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, kModel);
    *out = {};
    std::int32_t statA = 0;
    fn_GetWeaponStatA(actor, &statA, 0);
    if (statA < 3)
    {
        return;
    }
    UpdateCharge(actor, out, {2, weapon::MainCharge, kMainReleased, mb_Button2Used}, {802, 803, 27}, true, true);
}

// The same test serves as permission to start and as the weapon check during the charge, so losing
// the second weapon midway returns the player to his stance. The actions are looked up anew each
// frame, so the release follows the weapon held at that moment.
void fn_UpdateChargedSecondAttack(ObjRef actor, AI_Message* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    *out = {};
    const bool held = Get(instance, mb_HasSecondWeapon) != 0 && Get(instance, mo_SecondWeapon) != kNoObject;
    UpdateCharge(actor, out, {3, weapon::SecondCharge, kSecondReleased, mb_Button3Used},
                 SecondWeaponCharge(actor, instance), held, held);
}

// The push moves in steps, once per window, and the balance follows it smoothly; the balance
// decides the struggle at exactly 1 or -1. Answers 1 while it goes on, and also on the frame in
// which the target drops out.
void fn_UpdateLockStruggle(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    const std::int32_t state = Get(instance, mi_WeaponState);
    if (!instance)
    {
        return;
    }
    if (state == weapon::StruggleWindUp)
    {
        if (ActionEnded(player))
        {
            // The clock, push and balance are set up before the first struggle frame, so nothing
            // carries over from an earlier struggle.
            fn_StartRealTimer(actor, kStruggleTimer, 7.0f);
            fn_SetWeaponState(actor, weapon::Struggle);
            fn_SetAction(actor, 501);
            Set(instance, mf_LockStrugglePush, 0.0f);
            Set(instance, mf_LockStruggleBalance, 0.0f);
        }
        *out = 1;
        return;
    }
    if (state != weapon::Struggle)
    {
        return;
    }
    // Past the struggle's clock the windows shrink the longer it lasts (the time left is negative).
    float period = Get(instance, mf_LockStrugglePeriod);
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kStruggleTimer);
    if (left < 0.0f)
    {
        // With a period of 0.5, 10 seconds past the clock leave 0.3, and 25 seconds leave 0.
        period = std::clamp(period + 0.02f * left, 0.0f, 1.0f);
    }
    float push = Get(instance, mf_LockStrugglePush);
    float window = 0.0f;
    fn_GetTimerLeft(actor, &window, kStruggleWindow);
    // At 0 no press is read any more and the drift is taken off every frame instead of once per
    // window, which forces an end.
    if (period == 0.0f)
    {
        push -= Get(instance, mf_LockStruggleDrift);
    }
    else if (window <= 0.0f)
    {
        fn_StartRealTimer(actor, kStruggleWindow, period);
        std::int32_t pressed = 0;
        fn_WasButtonPressedWithin(actor, &pressed, Get(instance, mi_PadIndex), 2, period);
        if (pressed)
        {
            // Spends the press, so that the next window needs a new one.
            SetAt(instance, maf_ButtonPressTime, 2, 0.0f);
            push += Get(instance, mf_LockStruggleGain);
        }
        else
        {
            push -= Get(instance, mf_LockStruggleDrift);
        }
    }
    float balance = Get(instance, mf_LockStruggleBalance);
    // Closes a quarter of the gap each frame: push 0.4 moves a balance of 0 to 0.1, then to 0.175.
    // It must use the push before the clamp: from 0.95 a push of 1.2 gives 1.0125, clamped to 1,
    // whereas a push held at 1 would only creep towards it.
    balance += (push - balance) * 0.25f;
    push = std::clamp(push, -1.0f, 1.0f);
    balance = std::clamp(balance, -1.0f, 1.0f);
    Set(instance, mf_LockStrugglePush, push);
    Set(instance, mf_LockStruggleBalance, balance);
    if (balance >= 0.75f)
    {
        fn_SayGenericLine(actor, 4);
    }
    // The target hears the balance every frame and must answer id 1 to stay in the struggle. This
    // comes before the win and loss tests, so a target that has dropped out can be neither beaten
    // nor lost to.
    if (Tell(frame.self(), Get(instance, mo_Target), kStruggleBalance, balance).id != 1)
    {
        fn_ReturnToFightStance(actor, 0);
        *out = 1;
        return;
    }
    // The exact comparison works because the clamp returns the bound itself.
    if (balance == 1.0f)
    {
        fn_SetWeaponState(actor, weapon::StruggleOver);
        fn_StartAttackFromTable(actor, 503, 82);
        return;
    }
    if (balance == -1.0f)
    {
        fn_SetWeaponState(actor, weapon::StruggleOver);
        fn_SetAction(actor, 502);
        return;
    }
    // Both layers are cleared first, so a balance that changes sign never leaves the two sides
    // blended together.
    AI_Ani_SetLayerWeight(player, 1, 0.0f);
    AI_Ani_SetLayerWeight(player, 2, 0.0f);
    if (balance < 0.0f)
    {
        AI_Ani_SetLayerWeight(player, 1, -balance);
    }
    else if (balance > 0.0f)
    {
        Rumble(1, 0.1f, balance * 80.0f + 50.0f, balance * 40.0f + 25.0f);
        AI_Ani_SetLayerWeight(player, 2, balance);
    }
    *out = 1;
}

} // namespace scripts::Talvan
