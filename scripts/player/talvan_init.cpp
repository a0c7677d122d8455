// The player's start-up, which every load begins with on track 0: the body and its form, the managers,
// the saved state or fresh values, the input held off for the first seconds while the picture comes out of
// black, then the tracks handed to the running behaviours (track 0 among them, so it runs once).
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mv_UpVectorA = VarOf<MATH_Vector>(kVars, "mv_UpVectorA");
constexpr auto mv_UpVectorB = VarOf<MATH_Vector>(kVars, "mv_UpVectorB");
// These two belong to the game state object, not to the player, so they are read through
// GameStateOf and not from his instance.
constexpr auto kGameStateForm = CrossOf<std::int32_t>(kWrites, "GameStateForm");
constexpr auto kGameStateBits = CrossOf<std::int32_t>(kWrites, "GameStateBits");

constexpr std::uint32_t kInitPowerGeneratorKey = 0x2E005825;
constexpr std::uint32_t kSlot2WeaponKey = 0x33000A12;
constexpr std::int32_t kInitGeneratorParked = 0x40000;
// The game state's bit that shows the main weapon.
constexpr std::int32_t kMainWeaponShown = 2;
// Real-time stamps far enough back that a test of elapsed time against them passes at once.
constexpr float kLongAgo = -15.0f;
constexpr float kFigureIdleDelay = 5.0f;
constexpr float kFadeSeconds = 2.0f;
constexpr float kFadeHoldSeconds = 2.0f;
constexpr float kInputDelaySeconds = 4.0f;
constexpr std::int32_t kFadeOutOfBlack = 1;
constexpr std::int32_t kAllCheats = 4;
constexpr std::int32_t kCountingUpgradeLevel = 9;

// The values index the cache built in InitKeys, so their order must match its list entry by entry:
// GameState is 0 and FrameUpdate is 7. KeyCount stays last because it gives the cache its size.
enum InitKey : std::size_t
{
    GameState,
    Cinematic,
    Generator,
    InitCombatManager,
    Slot2Weapon,
    Upkeep,
    GroundMove,
    FrameUpdate,
    KeyCount
};

// The first five entries are objects and the last three are behaviour functions, which is why
// bhv_Init reads the latter through keys.Function. The cache is refreshed on each call, before the
// reference is handed out.
const KeyCache<KeyCount>& InitKeys()
{
    static KeyCache<KeyCount> cache({{type::Object, kGameStateKey},
                                     {type::Object, Global::kObjectKey},
                                     {type::Object, kInitPowerGeneratorKey},
                                     {type::Object, Combat_Manager::kObjectKey},
                                     {type::Object, kSlot2WeaponKey},
                                     {type::Function, kUpkeepKey},
                                     {type::Function, kGroundMoveKey},
                                     {type::Function, kFrameUpdateKey}});
    cache.Refresh();
    return cache;
}

void StartBodyAndManagers(ObjRef actor, const KeyCache<KeyCount>& keys)
{
    // Only a stored form of 1 selects shape 1; any other value falls back to shape 0.
    fn_SetShape(actor, Get(GameStateOf(keys[GameState]), kGameStateForm) == 1 ? 1 : 0);
    fn_LocalInit(actor, 1);
    fn_AttachHelperObjects(actor);
    fn_ShowLinkedFigure(actor, 1);
    Global::fn_SetPlayerManaged(keys[Cinematic], 1);

    fn_PlayFigureIdle(actor, 0, 1, kFigureIdleDelay);
    fn_SetGrabPoint(actor, MATH_Vector{});
    SetupZde(actor, 0);
    fn_ResetTimeEffects(actor);
    fn_ResetOrientSteps(actor);
    // The generator is optional: when the key resolves to no object, the flag change is skipped
    // and the start-up goes on.
    if (OBJ_GameObject* generator = keys.Object(Generator))
    {
        AI_PartGen_ChangeFlags(generator, kInitGeneratorParked, 0);
    }
    // A failed join is only reported. The rest of the start-up still runs, so the player can be
    // playing without a slot in the combat manager.
    std::int32_t joined = 0;
    Combat_Manager::fn_Join(keys[InitCombatManager], &joined, Combat_Manager::kAlliedPlayer, actor);
    if (!joined)
    {
        Diag_Hook("Talvan::bhv_Init : the combat manager has no free player slot");
    }
}

// Seeds the direction vectors, time stamps and weapon slots in the instance. It runs before
// StartState, so a restored record is applied on top of these values and not wiped by them.
void StartDirections(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, const KeyCache<KeyCount>& keys)
{
    ObjRef proxy = kNoObject;
    fno_SnapFollowerToCamera(actor, &proxy);
    MATH_Vector axis{};
    MATH_Vector sight{};
    // Without a camera proxy both vectors keep their zero value and are stored as zero, so readers
    // of the two camera variables can meet a null vector.
    if (OBJ_GameObject* camera = ObjectOf(proxy))
    {
        AI_Obj_GetWorldAxisX(camera, &axis);
        AI_Obj_GetSight(camera, &sight);
    }
    Set(instance, mv_CameraAxisX, axis);
    Set(instance, mv_CameraSight, sight);
    // Messages queued before this point are dropped here, so a hurt that was already waiting does
    // not act on the player as he starts.
    fn_FlushMessages(actor);

    MATH_Vector own{};
    AI_Obj_GetSight(player, &own);
    // Start and target of the turn get the same sight, so no turn is pending when movement begins.
    Set(instance, mv_TurnTarget, own);
    Set(instance, mv_TurnStart, own);
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    Set(instance, mv_UpVectorA, up);
    Set(instance, mv_UpVectorB, up);
    for (const Var<float> stamp : {mf_EventStampTime, mf_StampA, mf_StampB, mf_StampC})
    {
        // With the clock at 2 seconds, for example, the time elapsed since such a stamp already
        // reads 17.
        Set(instance, stamp, kLongAgo);
    }
    Set(instance, mi_LastStickQuadrant, 0);
    Set(instance, mf_StickQuadrantTime, 0.0f);
    Set(instance, mi_MainWeaponHandPos, 0);
    Set(instance, mi_SecondWeaponHandPos, 0);
    // Slots 0 and 1 are emptied, while slot 2 gets its fixed object from the key cache.
    SetAt(instance, mao_WeaponColliders, 0, kNoObject);
    SetAt(instance, mao_WeaponColliders, 1, kNoObject);
    SetAt(instance, mao_WeaponColliders, 2, keys[Slot2Weapon]);
}

// The saved state, or the fresh values of a first start.
void StartState(ObjRef actor, AI_Instance* instance, const KeyCache<KeyCount>& keys)
{
    std::int32_t restored = 0;
    // A restored record ends the function here, so none of the fresh values below, from life to
    // weapons, overwrites what was loaded.
    fnb_RestoreFromRecord(actor, &restored);
    if (restored)
    {
        return;
    }
    std::int32_t life = 0;
    // Life and maximum life are both filled from the same call, so a first start takes them from
    // one source.
    fn_GetScaledValue100(actor, &life);
    Set(instance, mi_Life, life);
    fn_GetScaledValue100(actor, &life);
    Set(instance, mi_LifeMax, life);
    fn_EmptyPower(actor);
    // The main weapon is cleared first, so that fn_SetMainWeapon does not find an earlier weapon
    // in the variable when it takes the first collected one.
    Set(instance, mo_MainWeapon, kNoObject);
    fn_SetMainWeapon(actor, GetAt(instance, mao_CollectedWeapons, 0));
    // The mask leaves 0 or 2, not 0 or 1: bits 6 give 2 and bits 5 give 0. That value is stored as
    // it is, so mb_HasMainWeapon has to be tested against zero.
    const std::int32_t shown = Get(GameStateOf(keys[GameState]), kGameStateBits) & kMainWeaponShown;
    Set(instance, mb_HasMainWeapon, shown);
    if (!shown)
    {
        // The weapon stays set as the main one although it is not shown; only its update is
        // disabled.
        if (OBJ_GameObject* weapon = ObjectOf(Get(instance, mo_MainWeapon)))
        {
            AI_Obj_SetUpdateDisabled(weapon, 1);
        }
    }
    Set(instance, mb_HasSecondWeapon, 0);
}
} // namespace

// The order matters: the body and managers come first, then the neutral directions, then the saved
// or fresh state, and only after these the input delay and the switch to the running behaviours.
int bhv_Init()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return StopTrack();
    }
    const KeyCache<KeyCount>& keys = InitKeys();
    StartBodyAndManagers(actor, keys);
    StartDirections(actor, instance, player, keys);
    StartState(actor, instance, keys);
    // The fall timeout measures the fall this load starts him in, not one from the clock's start or from the
    // last landing of a level before.
    Set(instance, mf_LastGroundedTime, AI_Time_GetRealTime());

    // Input goes off before the timer starts. The delay of 4 seconds equals the 2 of hold plus the
    // 2 of fade, so a change to one of these constants should be weighed against the others.
    fn_SetInputOn(actor, 0);
    Global::fn_ScreenFade(keys[Cinematic], kFadeOutOfBlack, kFadeSeconds, kFadeHoldSeconds);
    fn_StartRealTimer(actor, kInputDelayTimer, kInputDelaySeconds);

    // Weapons, trails and the hit list are reset after StartState, because that step may just have
    // set a main weapon.
    fn_SetWeaponActivation(actor, -1, 0, 1);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_ClearWeaponHitList(actor);

    // This replaces bhv_Init on its own track, but the call does not end the function: the lines
    // below still run in this pass.
    AI_Flow_SwitchTrack(0, keys.Function(Upkeep));
    fn_SwitchBehaviour(actor, keys.Function(GroundMove));
    AI_Flow_SwitchTrack(3, keys.Function(FrameUpdate));

    fn_SetFootPlacementMode(actor, 1, -1.0f, 0.0f);
    // Asked for after the ground behaviour has been switched in; -2 is the value for no action.
    fn_TransitionToMovementOnSight(actor, 0, -2, 0, 0);

    std::int32_t counting = 0;
    Global::fni_IsCounterOn(keys[Cinematic], &counting);
    // This comes after StartState, so level 9 replaces whatever that left in mi_UpgradeLevel, on a
    // restored load as well. The power is emptied again once the new level is set.
    if (counting)
    {
        std::int32_t done = 0;
        fn_ActivateCheat(actor, &done, kAllCheats);
        Set(instance, mi_UpgradeLevel, kCountingUpgradeLevel);
        fn_EmptyPower(actor);
    }
    // Set last, so the early exit for a missing instance or object leaves it untouched.
    Set(instance, mb_InitDone, 1);
    // The result is to go on, not to stop, because track 0 has already been given to the upkeep
    // behaviour.
    return kGoOn;
}

} // namespace scripts::Talvan
