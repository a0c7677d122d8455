// The cinematic control messages (id 7): the freeze that takes the player out of play, the release that
// gives him back with the weapons, life, power and state the cinematic asks for, the record save at a
// checkpoint; and the player's side of a cinematic's set-up, which puts him on his mark.
#include "scripts/player/talvan_cinematic.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/anyobject.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Answers a cinematic's messages by taking the player out of play and later giving him back. A
// freeze stops input and forces the hold behaviour; a release undoes this in stages, as far as its
// options allow. fn_SetupForCinematic takes away gravity and body zone bits, and only a full
// release restores them. Weapon flags mean the same in freeze and release, and a player with no
// life left refuses both.
constexpr std::uint32_t kHoldKey = 0x1E000140; // bhv_CinematicHold, position 997
constexpr std::int32_t kFrozenState = 17;
constexpr std::int32_t kFrozenStep = 1700;
constexpr std::int32_t kCinematicBodyZoneBits = 0x13;
constexpr std::int32_t kSkipSnapFlag = 0x200;
constexpr std::int32_t kCommActionNoSnap = 4;
constexpr std::int32_t kButton0Timer = 35;
constexpr float kButton0Guard = 0.3f;
constexpr float kArmedMoveDelay = 4.0f;
constexpr std::int32_t kHoldZones[] = {8, 9};

// Weapon flags (msg_float1).
constexpr std::int32_t kHideSecond = 0x1;
constexpr std::int32_t kHideMain = 0x2;
constexpr std::int32_t kBothSheathed = 0x8;
constexpr std::int32_t kRestoreLife = 0x10;
constexpr std::int32_t kRefillPower = 0x20;
constexpr std::int32_t kEmptyPower = 0x80;
constexpr std::int32_t kBothDrawn = 0x100;
constexpr std::int32_t kSecondSheathed = 0x400;
constexpr std::int32_t kSecondDrawn = 0x800;
constexpr std::int32_t kMainSheathed = 0x1000;
constexpr std::int32_t kMainDrawn = 0x2000;
constexpr std::int32_t kScaledLife = 0x4000;

// Release options (msg_int2).
constexpr std::int32_t kKeepInputOn = 0x1;
constexpr std::int32_t kKeepInputOff = 0x2;

// Matched against the message's i1; a value not listed here is left unhandled.
enum Command
{
    kSave = 1,
    kFreeze = 2,
    kRelease = 3,
    kAccepted = 5,
};

AI_Function* Hold()
{
    static KeyCache<1> cache({{type::Function, kHoldKey}});
    // Refreshed on each call, before the behaviour is read from the cache.
    cache.Refresh();
    return cache.Function(0);
}

bool Alive(ObjRef actor)
{
    std::int32_t life = 0;
    fni_GetLife(actor, &life);
    return life > 0;
}

// One ordered rule: both weapons together win over either weapon's own pair.
void SnapWeapons(ObjRef actor, std::int32_t flags)
{
    constexpr std::int32_t kMain = 1;
    constexpr std::int32_t kSecond = 2;
    constexpr std::int32_t kBoth = 3;
    if (flags & kBothSheathed)
    {
        fn_SnapSword(actor, 0, kBoth);
        return;
    }
    if (flags & kBothDrawn)
    {
        fn_SnapSword(actor, 1, kBoth);
        return;
    }
    if (flags & kSecondSheathed)
    {
        fn_SnapSword(actor, 0, kSecond);
    }
    else if (flags & kSecondDrawn)
    {
        fn_SnapSword(actor, 1, kSecond);
    }
    if (flags & kMainSheathed)
    {
        fn_SnapSword(actor, 0, kMain);
    }
    else if (flags & kMainDrawn)
    {
        fn_SnapSword(actor, 1, kMain);
    }
}

// The bits hide, so flags of 0 give the player both weapons. The two variables are written before
// the update flags are worked out again.
void ShowWeapons(ObjRef actor, AI_Instance* instance, std::int32_t flags)
{
    Set(instance, mb_HasSecondWeapon, (flags & kHideSecond) ? 0 : 1);
    Set(instance, mb_HasMainWeapon, (flags & kHideMain) ? 0 : 1);
    fn_UpdateWeaponUpdateFlags(actor);
}

// Drawn weapons go back by their hand positions: 1 into the hand, 3 into the sheath.
void RestoreHands(ObjRef actor, const AI_Instance* instance)
{
    const std::int32_t main = Get(instance, mi_MainWeaponHandPos);
    if (main == 1 || main == 3)
    {
        fn_SnapSword(actor, main == 1 ? 1 : 0, 1);
    }
    const std::int32_t second = Get(instance, mi_SecondWeaponHandPos);
    if (second == 1 || second == 3)
    {
        fn_SnapSword(actor, second == 1 ? 1 : 0, 2);
    }
}

// Answers 0 for a dead player, before anything is touched, and 1 once the freeze is done.
std::int32_t Freeze(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, const AI_Message& message)
{
    if (!Alive(actor))
    {
        return 0;
    }
    fn_SetInputOn(actor, 0);
    fn_SetWeaponActivation(actor, -1, 0, 1);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_ResetInputState(actor);
    fn_StopTimeEffectsForEvent(actor);
    // The light freeze: input, weapon activation and time effects are stopped, but state, weapons
    // shown and behaviour stay as they were.
    if (message.i2 == 1)
    {
        return 1;
    }
    SetupZde(actor, 0);
    fn_ReleaseGrabbedEnemy(actor);
    const std::int32_t flags = AI_RoundToInt(message.f1);
    ShowWeapons(actor, instance, flags);
    fn_PlaceChannel50Object(actor);
    SnapWeapons(actor, flags);
    Set(instance, mb_ObjectLinked, 0);
    Set(instance, mb_ScriptHold, 0);
    // Comes after SnapWeapons, so a recorded hand position of 1 or 3 has the last word on where
    // the weapon is.
    RestoreHands(actor, instance);
    if (AI_Act_GetAction(player) != 0)
    {
        fn_SetBehaviourRestAction(actor);
    }
    fn_SetFootPlacementMode(actor, 0, -1.0f, 0.0f);
    fn_SetHandPlacementMode(actor, 0, -1.0f);
    // State and step are set before the hold behaviour is forced, so it starts with the player
    // already marked as frozen.
    fn_SetState(actor, kFrozenState);
    fn_SetPlayerState(actor, kFrozenStep);
    fn_ForceBehaviour(actor, Hold());
    return 1;
}

// Picks how play goes on. An unknown mode falls back to plain movement; mode 5 returns early, so
// the hang idle skips the body zone resets that the others get.
void Resume(ObjRef actor, std::int32_t mode)
{
    switch (mode)
    {
    case 2:
    case 3:
        fn_EnterFightByAction(actor, mode == 2 ? 522 : 523);
        break;
    case 4:
        fn_EnterState15(actor, 339);
        break;
    case 5:
        fn_EnterHangIdle(actor);
        return;
    default:
        fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
        break;
    }
    fn_ResetBodyZoneSizes(actor);
    fn_ResetBodyZones(actor);
}

// Works in stages: the attack guard and armed delay are set on every release, input comes next,
// and the weapons, life, body and state only when neither input option is given.
std::int32_t Release(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, const AI_Message& message)
{
    if (!Alive(actor))
    {
        return 0;
    }
    if (message.vec1.x > 0.0f)
    {
        // The attack press that ended the cinematic is no attack.
        Set(instance, mb_Button0Used, 1);
        // The button 0 timer runs for 0.3 seconds alongside the used flag.
        AI_Time_StartRealTimer(kButton0Timer, kButton0Guard);
    }
    std::int32_t guard = 0;
    fn_IsMainWeaponDrawnIdle(actor, &guard);
    // The start time is renewed only with the main weapon drawn and idle; the delay below is set
    // in either case.
    if (guard)
    {
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_ArmedMoveStart, now);
    }
    Set(instance, mf_ArmedMoveDelay, kArmedMoveDelay);
    // Tested before input is turned on, so with both options set (i2 of 3) input stays off.
    if (message.i2 & kKeepInputOff)
    {
        return 1;
    }
    fn_SetInputOn(actor, 1);
    // Input alone comes back; weapons, gravity and state are not touched.
    if (message.i2 & kKeepInputOn)
    {
        return 1;
    }
    const std::int32_t flags = AI_RoundToInt(message.f1);
    ShowWeapons(actor, instance, flags);
    if (flags & kRestoreLife)
    {
        fn_RestoreLife(actor);
    }
    // Comes after the full restore, so with both flags set the scaled value is the one that stays.
    if (flags & kScaledLife)
    {
        std::int32_t life = 0;
        fn_GetScaledValue25(actor, &life);
        Set(instance, mi_Life, life);
    }
    if (flags & kRefillPower)
    {
        fn_RefillPower(actor);
    }
    // Likewise, emptying comes after refilling and wins when both are asked for.
    if (flags & kEmptyPower)
    {
        fn_EmptyPower(actor);
    }
    fn_PlaceChannel50Object(actor);
    SnapWeapons(actor, flags);
    // Reverses fn_SetupForCinematic, which passes the same bits in the other argument; the gravity
    // it zeroed is set again just below.
    AI_Col_ChangeZoneMaskA(player, kCinematicBodyZoneBits, 0);
    const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
    AI_Dyn_SetGravity(player, &gravity);
    fn_SetFootPlacementMode(actor, 1, 1.0f, 0.0f);
    fn_ReapplyShape(actor);
    // The two zones are freed before play resumes.
    for (const std::int32_t zone : kHoldZones)
    {
        ClearFreeZone(zone);
    }
    // Last, so the new state starts with weapons, gravity and zones already back in place.
    Resume(actor, AI_RoundToInt(message.f2));
    return 1;
}
} // namespace

// Reports 0 unless a command was carried out, so a refused freeze or release looks the same to the
// caller as an unknown command.
void fnb_ProcessCinematicMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message)
{
    *handled = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    switch (message.i1)
    {
    case kSave:
        fn_SavePlayerRecord(actor);
        *handled = 1;
        return;
    case kFreeze:
        *handled = Freeze(actor, instance, player, message);
        return;
    case kRelease:
        *handled = Release(actor, instance, player, message);
        return;
    // Acknowledged without doing anything.
    case kAccepted:
        *handled = 1;
        return;
    default:
        return;
    }
}

// Stops the player dead: zone bits changed, speed and gravity zero. He is then moved to his mark
// if the cinematic has one; without a cinematic or a mark he stays where he stands.
void fn_SetupForCinematic(ObjRef actor, std::int32_t flags, ObjRef cinematic)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    AI_Col_ChangeZoneMaskA(player, 0, kCinematicBodyZoneBits);
    fn_SetSpeed(actor, MATH_Vector{});
    const MATH_Vector still{};
    AI_Dyn_SetGravity(player, &still);
    if (cinematic != kNoObject)
    {
        ObjRef placement = kNoObject;
        camera::fno_GetPlacementForActor(cinematic, &placement, RefOf(player));
        if (OBJ_GameObject* mark = ObjectOf(placement))
        {
            AI_Obj_CopyPlacement(player, mark);
            MATH_Vector position{};
            AI_Obj_GetPosition(mark, &position);
            // The collision zones are moved along with the body, so that they do not stay behind
            // at the old position.
            AI_Col_SetZoneMatrixPosition(player, position);
        }
    }
    // Runs after the move, so the snap is to the ground at the mark. Either the flag or the comm
    // action is enough to prevent it.
    if (!(flags & kSkipSnapFlag) && Get(instance, mi_CommAction) != kCommActionNoSnap)
    {
        fn_SnapToGround(actor);
    }
}

} // namespace scripts::Talvan
