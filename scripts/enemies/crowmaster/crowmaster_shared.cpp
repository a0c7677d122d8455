/*
 * Starts the CrowMaster's fight and holds the checks its behaviours share. StartFight records the
 * main actor, picks the first state by fight mode and puts the approach on track 2, where
 * CombatOnTrack2 can later replace it. BehaviourMayRun is the gate a behaviour passes before
 * acting: it brings a freshly set-up actor online, holds it while the wait flags say so and fills
 * in a missing target. All of them work on the actor's own variables, and objects found by key
 * come from the one cache behind Keys().
 */
#include "scripts/enemies/crowmaster/crowmaster_shared.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kStartAction = 3;
constexpr std::int32_t kStartFlagAlone = 13;
constexpr std::int32_t kStartFlagWithPlayer = 1;
constexpr std::int32_t kSharedStateWaiting = 1;
constexpr std::int32_t kSharedStateEngaging = 5;
// Played when the kill animation ends.
constexpr std::uint32_t kDeathSoundKey = 0xF0170108;
} // namespace

// The specs must stand in the order of KeyIndex, which is used as the index: kFrameFn is 3, so
// kFrameKey is the fourth spec. A new key needs its place in both lists.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Enemies_FightManager::kObjectKey}, KeySpec{type::Object, Combat_Manager::kObjectKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Function, kFrameKey},
         KeySpec{type::Function, kLookKey}, KeySpec{type::Function, kCinematicEntryKey},
         KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::SoundEvent, kDeathSoundKey}});
    // Runs at each call, so callers should go through Keys() again rather than keep what it
    // resolved earlier.
    keys.Refresh();
    return keys;
}

void StartFight(ObjRef me, AI_Instance* self, bool always)
{
    fn_SetAction(me, kStartAction, -1, 1, 1);
    // Set to 13 first and replaced by 1 only when a main actor exists.
    Set(self, mi_Start_Flag, kStartFlagAlone);
    const ObjRef player = RefOf(AI_Glob_GetObject(0));
    Set(self, mo_Player, player);
    if (player != kNoObject)
    {
        Set(self, mi_Start_Flag, kStartFlagWithPlayer);
    }
    Set(self, mb_Started, 1);
    Set(self, mo_Player_Start, RefOf(AI_Glob_GetObject(0)));
    // Only the single-level fight takes its target here and starts in state 5. Other fights start
    // in state 1 with the target untouched; BehaviourMayRun fills it in later if it is still
    // missing.
    if (Get(self, mi_Info_FightMode) == kFightSingleLevel)
    {
        fn_SetTarget(me, RefOf(AI_Glob_GetObject(0)));
        Set(self, mi_State, kSharedStateEngaging);
    }
    else
    {
        Set(self, mi_State, kSharedStateWaiting);
    }
    AI_Function* approach = FunctionIn(self, mfn_Bhv_Approach);
    // Without `always`, an approach already on track 2 is left running instead of being switched
    // to again.
    if (always || !AI_Flow_IsTrackFunction(2, approach))
    {
        fn_SwitchBehaviour(me, approach);
    }
}

void CombatOnTrack2(AI_Instance* self)
{
    AI_Function* combat = FunctionIn(self, mfn_Bhv_Combat);
    if (combat && !AI_Flow_IsTrackFunction(2, combat))
    {
        AI_Flow_SwitchTrack(2, combat);
    }
}

float AnimationShare(OBJ_GameObject* object)
{
    const std::int32_t frames = AI_Ani_GetFrameCount(object, 0);
    // Frame 30 of 120 gives 0.25; the test keeps an animation without frames from dividing by
    // zero.
    return frames > 0 ? AI_Ani_GetFrame(object, 0) / static_cast<float>(frames) : 0.0f;
}

bool SharedValueB()
{
    std::int32_t value = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &value);
    return value != 0;
}

void EnterOnline(ObjRef me, AI_Instance* self)
{
    if (Get(self, mi_ActorMode) == kModeOnline)
    {
        return;
    }
    // The set-up runs while the old mode is still stored; the mode and its copy change together
    // afterwards.
    fn_Setup_Online(me);
    Set(self, mi_ActorMode, kModeOnline);
    Set(self, mi_ActorModeCopy, kModeOnline);
}

// The mode is handled before the wait flags, so an actor that must wait still goes online. Offline
// is only reported, and the checks below go on.
bool BehaviourMayRun(ObjRef me, AI_Instance* self, OBJ_GameObject* object, bool inline_)
{
    const std::int32_t mode = Get(self, mi_ActorMode);
    if (mode == kModeSetUp)
    {
        if (inline_)
        {
            EnterOnline(me, self);
        }
        else
        {
            fn_SetActorMode(me, kModeOnline);
        }
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook("Enemies::CrowMaster a fight behaviour runs offline");
    }
    const std::int32_t wait = Get(self, mi_WaitFlags);
    // Bit 1 holds only until the current action ends, while bit 2 holds until it is cleared. With
    // flags 3 the answer stays false even after the action has ended.
    if (((wait & kWaitAction) != 0 && AI_Act_IsActionEnded(object) == 0) || (wait & 2) != 0)
    {
        return false;
    }
    // Reached only when nothing holds the behaviour, so a waiting actor gets no target here.
    if (Get(self, mo_Target) == kNoObject)
    {
        fn_SetTarget(me, RefOf(AI_Glob_GetObject(0)));
    }
    return true;
}

void FacePlayer(ObjRef me, const AI_Instance* self)
{
    // Uses the main actor stored in mo_Player, which StartFight sets, and not the current target.
    fn_SetDestination(me, PositionOf(Get(self, mo_Player)));
}

} // namespace scripts::CrowMaster
