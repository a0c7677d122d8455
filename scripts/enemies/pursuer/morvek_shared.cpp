/*
 * Small helpers that Morvek's procedures lean on: cached keys, mode and manager tests, waiting and
 * action progress, music and placement. Most take the instance or object from the caller and keep
 * nothing themselves; lasting state sits in the model's variables and in the key cache. The
 * manager tests go through that cache to the game state's variables.
 */
#include "scripts/enemies/pursuer/morvek_shared.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/objects/io_manager_model.h"

#include <algorithm>

namespace scripts::Morvek
{
namespace
{
constexpr auto kUseActorManager = VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent");
constexpr auto kUseCombatManager = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
} // namespace

// Callers pick entries by index constants such as kGameState, so the order of the specs must
// follow those constants and their number must match kKeyCount.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Actor_Manager::kObjectKey},
         KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Sector_Manager::kObjectKey},
         KeySpec{type::Object, IO_Manager::kObjectKey}, KeySpec{type::Object, Camera::kObjectKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Function, kIdleKey},
         KeySpec{type::Function, kCinematicLinkKey}, KeySpec{type::Function, kUpkeepKey},
         KeySpec{type::Function, kAttachmentsKey}, KeySpec{type::Model, Enemies_Spawner::kModelKey},
         KeySpec{type::Model, 0x32002A41}, KeySpec{type::Model, 0x0800146E},
         KeySpec{type::Object, DialogManager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// Tests mi_Info_ActorMode, a different variable from the mi_ActorMode that TakeOnline switches on.
bool InPursuitMode(const AI_Instance* self)
{
    return Get(self, mi_Info_ActorMode) == kPursuitMode;
}

bool InFinalBossMode(const AI_Instance* self)
{
    return Get(self, mi_Info_ActorMode) == kFinalBossMode;
}

bool ActorManagerInUse()
{
    return Get(GameStateOf(Keys()[kGameState]), kUseActorManager) != 0;
}

bool CombatManagerInUse()
{
    return Get(GameStateOf(Keys()[kGameState]), kUseCombatManager) != 0;
}

// The count is capped at the array's size, so a caller can loop up to it without reading past the
// end even if the native reports more.
std::int32_t CollectTouching(OBJ_GameObject* box, std::uint32_t (&found)[kTouchingMost])
{
    constexpr std::int32_t kHitZone = 3;
    constexpr auto kMost = static_cast<std::int32_t>(kTouchingMost);
    return std::min(AI_Col_CollectObjectsInZone(box, {found, kMost}, kHitZone, 2, 3, 0, 1), kMost);
}

// A zero function is never reported as running; without that test an empty behaviour variable
// would match a track 2 that has no function.
bool RunsBehaviour(std::uint32_t function)
{
    return function != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == function;
}

// Only the offline mode is changed. In the removed mode the caller's text goes to the diagnostics
// and the mode stays as it is.
void TakeOnline(ObjRef me, const AI_Instance* self, const char* running)
{
    switch (Get(self, mi_ActorMode))
    {
    case kModeOffline:
        fn_SetActorMode(me, kModeOnline);
        break;
    case kModeRemoved:
        Diag_Hook(running);
        break;
    default:
        break;
    }
}

// The two flags differ: kWaitAction holds only until the current action has ended, while kWaitHold
// holds for as long as it is set.
bool Waiting(const AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t flags = Get(self, mi_WaitFlags);
    return ((flags & kWaitAction) != 0 && AI_Act_IsActionEnded(object) == 0) || (flags & kWaitHold) != 0;
}

// Starts at 0, so the answer is no if the procedure leaves the result unwritten.
bool BusyKilling(ObjRef actor)
{
    std::int32_t busy = 0;
    fnb_IsBusyKilling(actor, &busy);
    return busy != 0;
}

void MusicRequest(OBJ_GameObject* object, const AI_Instance* self, std::int32_t row, std::int32_t element)
{
    AI_Snd_MusicRequest(object, row, GetAt(self, ma_Music_Events, element));
}

// The flag is read before it is cleared: the first pursuit to end requests element 1, later ones
// element 3, until something sets the flag again.
void PursuitEndMusic(OBJ_GameObject* object, AI_Instance* self)
{
    MusicRequest(object, self, 9, Get(self, mb_FirstPursuit) != 0 ? 1 : 3);
    Set(self, mb_FirstPursuit, 0);
}

// An action already current is left alone, so this can be called repeatedly without requesting it
// anew.
void PlayAction(ObjRef actor, OBJ_GameObject* object, std::int32_t action)
{
    if (AI_Act_GetAction(object) != action)
    {
        fn_Action_Change(actor, action, -1, 1, 1);
    }
}

// Frame 15 of 60 gives 0.25. An animation with no frames gives 0 rather than a division by zero.
float ActionRatio(OBJ_GameObject* object)
{
    const std::int32_t frames = AI_Ani_GetFrameCount(object, 0);
    return frames > 0 ? AI_Ani_GetFrame(object, 0) / static_cast<float>(frames) : 0.0f;
}

// Moves the collision zones' matrix along with the object, so the two agree on the place within
// the same call.
void PlaceObject(OBJ_GameObject* object, const MATH_Vector& at)
{
    AI_Obj_SetPosition(object, at);
    AI_Col_SetZoneMatrixPosition(object, at);
}

} // namespace scripts::Morvek
