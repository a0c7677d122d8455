// Map changes and the player's death: the fade to black, then the loaded world list re-initialised or
// another one requested from the universe.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kMsgMenuMapChange = 111;
// Long enough that the black screen stays up after the fade until something replaces it.
constexpr float kMapChangeHold = 1000000.0f;
constexpr std::uint32_t kAllFlags = 0xFFFFFFFFu;
constexpr std::int32_t kFirstWraithWorld = 0x3B0056B8;
constexpr std::int32_t kLastWraithWorld = 0x3300C41D;
constexpr std::int32_t kUpgradeWorld = 0x3B0141B6;
constexpr std::int32_t kCheatFullLife = 0;
constexpr std::int32_t kCheatFullAsh = 1;

// The world alternative and whether the wraith form leads, by where the current index lies against the
// first and last wraith worlds (-1 when absent).
void ChooseAlternative(ObjRef global, AI_Instance* universe)
{
    // Signed, so that the -1 of an absent world compares below any real index. With the first
    // wraith world at 3 and the last at 8, index 5 gives alternative 2, index 8 gives alternative
    // 0, both with the wraith form, and index 3 gives alternative 1 without it. If the last is
    // absent, neither branch can match and the defaults stand.
    const std::int32_t l = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    const std::int32_t m = AI_Wor_FindKeyIndex(kFirstWraithWorld);
    const std::int32_t o = AI_Wor_FindKeyIndex(kLastWraithWorld);
    std::int32_t alternative = 1;
    std::int32_t wraith = 0;
    if (l > m && l < o)
    {
        alternative = 2;
        wraith = 1;
    }
    else if (l > m && l == o)
    {
        alternative = 0;
        wraith = 1;
    }
    fn_SetWorldAlternative(global, alternative);
    Set(universe, Universe::kAshWraightActive, wraith);
}

// Entering the upgrade world gives the player its upgrade of that world.
void GiveWorldUpgrade()
{
    if (static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()) != AI_Wor_FindKeyIndex(kUpgradeWorld))
    {
        return;
    }
    ObjRef upgrade = kNoObject;
    Talvan::fn_GetCollectedWeapon(kMainActor, &upgrade, 0, 7);
    if (upgrade != kNoObject)
    {
        Talvan::fn_Upgrade(kMainActor);
    }
}
} // namespace

// Only stores the request and starts the fade; the change itself happens in fn_ApplyMapChange once
// bhv_WaitMapChange sees the fade time pass. The world list and entry world stay in the universe,
// where fn_ReloadMap can read them again.
void fn_RequestMapChange(ObjRef global, std::int32_t worldList, std::int32_t entryWorld, float fade)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    AI_Instance* universe = camera::GameState();
    Set(universe, Universe::kChangeMapWorld, worldList);
    Set(universe, Universe::kEntryWorld, entryWorld);
    Set(self, mf_MapChangeFade, fade);
    fn_ResetInput(global);
    Diag_Hook("Global: map change asked", {static_cast<float>(worldList)});
    Diag_Hook("Global: map change entry", {static_cast<float>(entryWorld)});
    AI_Gui_SetPauseMenuAllowed(0);
    AI_Msg_SendId(camera::ObjectFor(camera::Key::MenuInGameObject), kMsgMenuMapChange, 0);
    GameInterfaceManager::fn_Deactivated(RefOf(camera::ObjectFor(camera::Key::InterfaceManagerObject)));
    AI_Obj_ActivateInWorld(frame.object());
    // The wait track measures the fade from this moment, so it is set before the track is
    // switched.
    Set(self, mf_MapChangeStart, AI_Time_GetCurrent());
    StartScreenFade(frame.object(), kBlackFadeId, kOpaqueBlack, fade, kMapChangeHold);
    // The wait function takes over track 2 from the main track, which bhv_WaitMapChange puts back
    // afterwards.
    AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::GlobalWaitMapChange));
}

int bhv_WaitMapChange()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // Repeated on each turn of the wait, so the stored sticks stay at zero while the screen
    // darkens.
    fn_ResetInput(me);
    Diag_Hook("Global: waiting for the map change");
    Diag_Hook("Global: map change fade", {Get(self, mf_MapChangeFade)});
    // A fade of 0.5 begun at time 10.0 is over on the first turn at 10.5 or later; a fade of 0 is
    // over on the first turn of the wait.
    if (AI_Time_GetCurrent() - Get(self, mf_MapChangeStart) >= Get(self, mf_MapChangeFade))
    {
        // Sets full black outright, so the change doesn't depend on how far the fade had got on
        // this turn.
        SetFadeColour(object, kBlackFadeId, kOpaqueBlack);
        fn_ApplyMapChange(me);
        AI_Flow_SwitchCurrentTrack(camera::FunctionFor(camera::Key::GlobalMain));
    }
    return kGoOn;
}

// Has two outcomes: a target of -1 or the list already loaded asks for a re-initialisation and
// returns early, while another list is handed to the universe as a request, together with the
// entry world, the alternative and the player's state.
void fn_ApplyMapChange(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    AI_Instance* universe = camera::GameState();
    const std::int32_t target = Get(universe, Universe::kChangeMapWorld);
    Diag_Hook("Actor Death. Go to the latest checkpoint  @", {static_cast<float>(target)});
    AI_Obj_DetachFromFather(camera::ObjectFor(camera::Key::CameraObject));
    GFX_RemoveScreenEffects();
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    if (actor)
    {
        Talvan::fn_ReleaseFromContact(kMainActor);
    }
    // On this path the objects are activated, and the checkpoint world, current index, world
    // alternative and cheats are left untouched.
    if (target == -1 || target == Get(universe, Universe::kLoadedWorld))
    {
        Set(universe, Universe::kReinitRequest, 1);
        AI_Wor_ActivateObjects(0, kAllFlags);
        return;
    }
    AI_Wor_DeactivateObjects(0, kAllFlags);
    Diag_Hook("ChangeMap will occur");
    Set(universe, Universe::kRequestedWorld, target);
    Set(universe, Universe::kLoadDelay, 3);
    // The calls need somewhere to put their result; it is not looked at.
    std::int32_t done = 0;
    Talvan::fn_ActivateCheat(kMainActor, &done, kCheatFullLife);
    Talvan::fn_ActivateCheat(kMainActor, &done, kCheatFullAsh);

    const std::int32_t entry = Get(universe, Universe::kEntryWorld);
    const std::int32_t h = AI_Wor_FindKeyIndex(entry);
    // An entry world that isn't found leaves the checkpoint world, the current index and the
    // variants as they were.
    if (h >= 0)
    {
        Set(universe, Universe::kCheckpointWorld, entry);
        // Comes before ChooseAlternative and GiveWorldUpgrade, since both read the current index
        // and would otherwise judge by the world being left.
        AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(h));
        fn_SetWorldVariants(global, entry);
    }
    ChooseAlternative(global, universe);
    GiveWorldUpgrade();
    AI_Obj_SetWorldToMain(actor);
    // The variable starts at -1, which means no video is to be played.
    const std::int32_t video = Get(self, mi_ReinitCinematic);
    if (video != -1)
    {
        Diag_Hook("-= Play video cin before reinit =-", {static_cast<float>(video)});
        AI_Video_PlayByType(1, video, 1, 0);
    }
}

void fn_GotoMapAt(ObjRef global, std::int32_t worldList, std::int32_t entryWorld)
{
    fn_RequestMapChange(global, worldList, entryWorld, 0.5f);
}

void fn_GotoMap(ObjRef global, std::int32_t worldList)
{
    // The -1 stands for no particular entry world.
    fn_GotoMapAt(global, worldList, -1);
}

} // namespace scripts::Global
