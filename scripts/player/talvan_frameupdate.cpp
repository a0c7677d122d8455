// The player's frame update: every frame it records what the behaviours compare with last frame's (action,
// item, stick, speed, idle time, carrier motion), gives up on a player that has fallen for 15 s, runs the
// per-frame services in their fixed order, drives the water splashes and applies scripted pushes.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Passes the frame's data along through the player's instance variables: the recording steps fill
// them first, and the fall check, the splashes and the push then work from them or from the live
// object. The order matters, because the fall check reads the action that RecordLastFrame has just
// stored, and a player who has fallen too long leaves before the services run. ApplyPush acts on
// track 2 and the speed as they stand after those services. Objects and behaviour functions come
// from one key cache that is refreshed once per update.
constexpr float kIdleDistance2 = 0.0025f;
constexpr float kFallTimeout = 15.0f;
constexpr std::int32_t kFrameupdateFallAction = 44;
constexpr std::int32_t kLongFallAction = 433;
constexpr std::int32_t kCarrierBit = 0x1;
constexpr std::int32_t kFrameupdateGroundReport = 0x40;
constexpr std::int32_t kFrameupdateWaterMaterial = 53;
constexpr std::int32_t kParticlesOff = 0x40000;
constexpr float kSplashHeight = 0.4f;
constexpr float kRunningSplashSpeed = 0.5f;
constexpr std::int32_t kFidgetlessMoveMode = 17;
constexpr float kFrequencyPerStep = 15.0f;
constexpr std::int32_t kPushVector = 1;
constexpr std::int32_t kPushForceField = 2;
constexpr std::uint32_t kPushedBehaviourKey = 0x057CCB4D;
constexpr float kFreeLimit = 2147483648.0f;
constexpr float kTimedLimit = 10.0f;

// These values index the cache built in FrameupdateKeys, so the enumerators and the initialiser
// list there must stay in the same order.
enum FrameupdateKey : std::size_t
{
    kFrameupdateGlobal,
    kRunningSplash,
    kStandingSplash,
    kGround,
    kPushed,
    kAir,
    kWalling,
    kFrameupdateKeyCount
};

KeyCache<kFrameupdateKeyCount>& FrameupdateKeys()
{
    static KeyCache<kFrameupdateKeyCount> cache({{type::Object, Global::kObjectKey},
                                                 {type::Object, 0x2E005B8B},
                                                 {type::Object, 0x2E005B8D},
                                                 {type::Function, kGroundMoveKey},
                                                 {type::Function, kPushedBehaviourKey},
                                                 {type::Function, kAirKey},
                                                 {type::Function, kWallingKey}});
    cache.Refresh();
    return cache;
}

// Each previous value is copied before the current one is overwritten; swapping the two action
// lines would make both equal and hide every change. If the stored action is 10 and the player is
// now in 44, this leaves 10 as previous and 44 as current. The stick values are only saved here,
// not refreshed. The speed is stored on every update, whatever the action.
void RecordLastFrame(AI_Instance* instance, OBJ_GameObject* player)
{
    Set(instance, mi_ActionItem, AI_Act_GetActionItem(player));
    Set(instance, mi_PrevAction, Get(instance, mi_CurrentAction));
    Set(instance, mi_CurrentAction, AI_Act_GetAction(player));
    Set(instance, mf_PrevStickStrength, Get(instance, mf_StickStrength));
    Set(instance, mv_PrevStickDir, Get(instance, mv_StickDir));
    Set(instance, mf_PrevStickAmount, Get(instance, mf_StickAmount));
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    Set(instance, mv_AirLeaveSpeed, speed);
}

// The limit is a squared distance, so a step shorter than 0.05 counts as standing still. The
// reference position moves along each time, which makes this a test of movement per frame and not
// of total drift: steps of 0.04 never end the idle time, however far they add up.
void UpdateIdleClock(AI_Instance* instance, const MATH_Vector& position)
{
    const MATH_Vector last = Get(instance, mv_LastPos);
    const float dx = position.x - last.x;
    const float dy = position.y - last.y;
    const float dz = position.z - last.z;
    if (dx * dx + dy * dy + dz * dz < kIdleDistance2)
    {
        // Zero means "not idle", so the clock is stamped only on the first still frame and keeps
        // that start time until the player moves.
        if (Get(instance, mf_IdleSince) == 0.0f)
        {
            Set(instance, mf_IdleSince, AI_Time_GetRealTime());
        }
    }
    else
    {
        Set(instance, mf_IdleSince, 0.0f);
    }
    Set(instance, mv_LastPos, position);
}

// A father counts as a carrier only with the extended bit set. Without one both positions are
// zeroed, so on the first frame aboard the previous position is still zero and the difference
// between the two gives a usable motion only from the second frame.
void UpdateCarrier(AI_Instance* instance, OBJ_GameObject* player)
{
    OBJ_GameObject* father = AI_Obj_GetFather(player);
    if (father && AI_Obj_TestExtendedBits(father, kCarrierBit))
    {
        Set(instance, mv_CarrierPrevPos, Get(instance, mv_CarrierPos));
        Set(instance, mv_CarrierPos, PositionOf(father));
        return;
    }
    Set(instance, mv_CarrierPrevPos, MATH_Vector{});
    Set(instance, mv_CarrierPos, MATH_Vector{});
}

// The flag is an off switch, so turning the generator on passes it as the third argument and
// turning it off passes it as the second. A missing generator is skipped.
void SetParticles(OBJ_GameObject* generator, bool on)
{
    if (generator)
    {
        AI_PartGen_ChangeFlags(generator, on ? 0 : kParticlesOff, on ? kParticlesOff : 0);
    }
}

// Off water both generators are turned off; on water exactly one of the two states is on, chosen
// by speed.
void UpdateSplashes(OBJ_GameObject* player, const MATH_Vector& position, const KeyCache<kFrameupdateKeyCount>& keys)
{
    OBJ_GameObject* running = keys.Object(kRunningSplash);
    OBJ_GameObject* standing = keys.Object(kStandingSplash);
    if (!AI_Col_HasReport(player, kFrameupdateGroundReport) ||
        AI_Col_GetReportMaterialIndex(player, kFrameupdateGroundReport) != kFrameupdateWaterMaterial)
    {
        SetParticles(running, false);
        SetParticles(standing, false);
        return;
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    // Compares squares to avoid a root, with vertical speed included. A speed of (0.4, 0.4, 0)
    // gives 0.32, above 0.25, and picks the running splash; (0.3, 0.3, 0) gives 0.18 and picks the
    // standing one.
    const bool moving =
        speed.x * speed.x + speed.y * speed.y + speed.z * speed.z > kRunningSplashSpeed * kRunningSplashSpeed;
    OBJ_GameObject* active = moving ? running : standing;
    // The chosen generator is moved to the player before it is switched on, while the other stays
    // where it was.
    if (active)
    {
        AI_Obj_SetPosition(active, {position.x, position.y, position.z + kSplashHeight});
    }
    SetParticles(running, moving);
    SetParticles(standing, !moving);
}

void ApplyPush(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, const KeyCache<kFrameupdateKeyCount>& keys)
{
    const std::int32_t mode = Get(instance, mi_PushMode);
    if (mode == 0)
    {
        return;
    }
    std::int32_t input = 0;
    fn_IsInputAllowed(actor, &input);
    AI_Function* track2 = AI_Flow_GetTrackFunction(2);
    // The null test keeps an empty track from matching a key that resolves to no function.
    const bool walling = track2 && track2 == keys.Function(kWalling);
    // A push needs allowed input and one of four behaviours on track 2; in any other case speed
    // and limit are left untouched.
    if (!input || !track2 ||
        !(walling || track2 == keys.Function(kGround) || track2 == keys.Function(kPushed) ||
          track2 == keys.Function(kAir)))
    {
        return;
    }
    MATH_Vector push{};
    if (mode == kPushVector)
    {
        push = Get(instance, mv_PushVector);
    }
    else if (mode == kPushForceField)
    {
        AI_Obj_GetForce(player, &push);
    }
    // While walling, only the part of the push along the player's sight is kept. The copy gives
    // the projection an input separate from its output.
    if (walling)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        const MATH_Vector raw = push;
        AI_Vec_ProjectOnDir(&raw, &sight, &push);
    }
    const float strength = Get(instance, mf_PushStrength);
    float scale = strength;
    // Player mode 0 gets the full strength in a single frame, under a limit of 2 to the power 31.
    // Other modes get it spread over time under a limit of 10: with strength 6 and a unit push,
    // the first case adds 6 at once, the second about 0.2 in a frame of 1/30 s.
    if (AI_Ani_GetPlayerMode(player, 0) == 0)
    {
        AI_Dyn_SetFirstLimit(player, kFreeLimit);
    }
    else
    {
        AI_Dyn_SetFirstLimit(player, kTimedLimit);
        scale = AI_Time_GetFrameTime() * strength;
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    // The push is added to the present speed, so it builds up for as long as the mode stays set.
    fn_SetSpeed(actor, {speed.x + scale * push.x, speed.y + scale * push.y, speed.z + scale * push.z});
}
} // namespace

int bhv_FrameUpdate()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    const KeyCache<kFrameupdateKeyCount>& keys = FrameupdateKeys();
    RecordLastFrame(instance, player);
    const MATH_Vector position = PositionOf(player);
    UpdateIdleClock(instance, position);
    UpdateCarrier(instance, player);

    const float now = AI_Time_GetRealTime();
    const std::int32_t action = Get(instance, mi_CurrentAction);
    // Any action but the two falling ones restarts the timer, so only an unbroken fall counts. If
    // it was last stamped at 100.0, the update at 115.0 reports the death and stops the track.
    if (action != kFrameupdateFallAction && action != kLongFallAction)
    {
        Set(instance, mf_LastGroundedTime, now);
    }
    if (now - Get(instance, mf_LastGroundedTime) >= kFallTimeout)
    {
        Global::fn_OnPlayerDeath(keys[kFrameupdateGlobal]);
        return StopTrack();
    }

    fn_DetectWeaponHits(actor);
    fn_UpdateBodyModifiers(actor);
    fn_UpdateBodyZones(actor);
    fn_UpdateZonePulse(actor);
    fn_RegenerateLife(actor);
    if (Get(instance, mi_State) != kFidgetlessMoveMode)
    {
        fn_UpdateFigureIdle(actor);
    }
    UpdateSplashes(player, position, keys);
    const std::int32_t steps = Get(instance, mi_AnimSpeedSteps);
    // Counts of 0 and 1 leave the animation frequency alone; 2 gives 30 and 3 gives 45.
    if (steps > 1)
    {
        fn_SetAnimFrequency(actor, 0, kFrequencyPerStep * static_cast<float>(steps));
    }
    ApplyPush(actor, instance, player, keys);
    fn_DeactivateIdleWeapons(actor);
    fn_UpdateCommLife(actor);
    fn_CheckAttackEnd(actor);
    fn_MoveFreeZone(actor);
    return kGoOn;
}

} // namespace scripts::Talvan
