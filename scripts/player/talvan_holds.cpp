// The player's short registered functions that hold or prepare him: the registration at start-up, the
// script and cinematic holds, the rewind's start and the two upkeeps of the body and its zones.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_footplacement.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
// Runs as behaviours on the player: one registers him, two hold him in place, one starts the
// rewind and two do recurring upkeep. They share a small run object that opens the procedure
// frame, and they answer with a track result, kGoOn or that of StopTrack. The holds and upkeeps
// take their orders from variables set elsewhere, such as mi_HoldFlags and mi_ZdeMode. The rewind
// spans two of them: bhv_RewindStart asks the VCR manager for it, and bhv_ZoneUpkeep ends it and
// sets up again what depends on the rewound values.
constexpr std::int32_t kTimerCount = 40;
constexpr std::int32_t kSheatheOnHold = 0x10;
constexpr std::int32_t kHoldAction = 1;
constexpr std::uint32_t kPowerGeneratorKey = 0x2E005825;
constexpr std::int32_t kGeneratorParked = 0x40000;
constexpr std::int32_t kPowerChannel = 4;
constexpr std::int32_t kCrowdZone = 9;
constexpr std::int32_t kHoldsHoldZone = 8;
constexpr auto kHoldsFootPlacementOn = VarOf<std::int32_t>(kVars, "mb_FootPlacementOn");
constexpr auto kHoldsHandPlacementOn = VarOf<std::int32_t>(kVars, "mb_HandPlacementOn");

// The order of the members matters: they are initialised as declared, the frame from the actor,
// and the instance and player from the frame. Moving the frame below them would read it before it
// is built.
struct HoldsRun
{
    HoldsRun() : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object()) {}
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

} // namespace

int bhv_Register()
{
    HoldsRun r;
    // The bound is exclusive, so timers 0 to 39 are stopped.
    for (std::int32_t timer = 0; timer < kTimerCount; ++timer)
    {
        AI_Time_StopTimer(timer);
    }
    static KeyCache<1> cache({{type::Object, Global::kObjectKey}});
    cache.Refresh();
    Global::fn_RegisterPlayer(cache[0], RefOf(r.player));
    Set(r.instance, mb_InitDone, 0);
    return kGoOn;
}

int bhv_ScriptHold()
{
    HoldsRun r;
    if (!r.instance)
    {
        return StopTrack();
    }
    Set(r.instance, mb_ScriptHold, 1);
    const std::int32_t flags = Get(r.instance, mi_HoldFlags);
    // Tested as a bit, so other hold flags may be set with it: 0x12 still stops the layer action
    // and snaps the sword, 0x02 alone does not.
    if (flags & kSheatheOnHold)
    {
        fn_StopLayerAction(r.actor, 0);
        fn_SnapSword(r.actor, 0, 3);
    }
    fn_SetAction(r.actor, kHoldAction);
    // Speed is kept apart from the action, so it is zeroed too; otherwise he could carry on with
    // the speed he had before the hold.
    fn_SetSpeed(r.actor, MATH_Vector{});
    // Held once: the track runs nothing more until the player's next behaviour is put on it. The stop that
    // hold flag 0x02 asks for before the action is this same stop, the run going on after it.
    AI_Flow_StopCurrentTrack();
    return kGoOn;
}

int bhv_CinematicHold()
{
    HoldsRun r;
    if (!r.player)
    {
        return kGoOn;
    }
    static KeyCache<1> cache({{type::Object, Enemies_FightManager::kObjectKey}});
    cache.Refresh();
    const MATH_Vector at = PositionOf(r.player);
    const ObjRef self = RefOf(r.player);
    // Read once, so that the choice of zones and the restart below go by the same action.
    const std::int32_t action = AI_Act_GetAction(r.player);
    // Action 0 adds zone 9 with the larger value 5.0 to the zone 8 entry that is made in both
    // cases. Any other action leaves just the zone 8 entry with 1.375.
    if (action == 0)
    {
        Enemies_FightManager::fn_FreeZone_Insert(cache[0], self, kNoObject, 1, kCrowdZone, at, 5.0f, {}, 0, 1.0f, 1.0f);
    }
    Enemies_FightManager::fn_FreeZone_Insert(cache[0], self, kNoObject, 1, kHoldsHoldZone, at, 1.375f, {}, 0, 1.0f,
                                             0.0f);
    // An action that has ended is set again with the restart bit, so it repeats for as long as the
    // hold runs. Action 0 is left alone.
    if (action != 0 && AI_Act_IsActionEnded(r.player))
    {
        fn_SetAction(r.actor, static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kRestartActionBit));
    }
    return kGoOn;
}

int bhv_RewindStart()
{
    HoldsRun r;
    fn_UpdateBehaviourLock(r.actor);
    static KeyCache<1> cache({{type::Object, VCR_Manager::kObjectKey}});
    cache.Refresh();
    std::int32_t started = 0;
    VCR_Manager::fn_StartRewind(cache[0], &started, 0.0f, 1, 0);
    // When the manager refuses the rewind, the behaviour saved in mp_BehaviourBeforeRewind is
    // forced back, so the player is not left in the rewind's start. The variable holds a 32-bit
    // address, hence the conversion to a function pointer.
    if (!started && r.instance)
    {
        fn_ForceBehaviour(r.actor, ADDR32_ToPtrAs<AI_Function>(Get(r.instance, mp_BehaviourBeforeRewind)));
    }
    return kGoOn;
}

int bhv_BodyUpkeep()
{
    HoldsRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    if (Get(r.instance, kHoldsFootPlacementOn))
    {
        fn_UpdateFootPlacement(r.actor);
    }
    if (Get(r.instance, kHoldsHandPlacementOn))
    {
        fn_UpdateHandPlacement(r.actor);
    }
    static KeyCache<1> cache({{type::Object, kPowerGeneratorKey}});
    cache.Refresh();
    OBJ_GameObject* generator = cache.Object(0);
    OBJ_GameObject* channel = AI_Ani_GetChannelObject(r.player, kPowerChannel);
    // The generator follows the object in channel 4 unless its parked flag is set. Either of the
    // two may be absent, and then it stays where it is.
    if (generator && channel && !(AI_PartGen_GetFlags(generator) & kGeneratorParked))
    {
        AI_Obj_SetPosition(generator, PositionOf(channel));
    }
    fn_DripAfterSplash(r.actor);
    fn_SplashWhileActing(r.actor);
    return kGoOn;
}

int bhv_ZoneUpkeep()
{
    HoldsRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    SetupZde(r.actor, Get(r.instance, mi_ZdeMode));
    fn_ApplyBodyZones(r.actor);
    fn_ApplyZonePulse(r.actor);
    // The climb subtype and hang type are set again from their own stored values, so that what
    // these calls derive, such as the fifteen hang actions, agrees with the values the rewind
    // left. This comes before fn_EndRewind, while the rewind still counts as finishing.
    if (AI_Vcr_IsRewindFinishing())
    {
        fn_SetClimbSubtype(r.actor, Get(r.instance, mi_WeaponSet));
        fn_SetupHangType(r.actor, Get(r.instance, mi_LedgeKind));
        fn_EndRewind(r.actor);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
