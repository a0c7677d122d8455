// The title scene: the interface hidden, the camera on its target, a black screen that fades in over half a
// second of real time, then the main page kept up while the input is noted; the reset of the game state
// that keeps the options, the world requests and the managers' presence; the main actor hidden and shown.
#include "scripts/camera/mainmenu.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/base/vec3.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/scriptmenuhooks.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/menuingame_options.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <array>

namespace scripts::MainMenu
{
namespace
{
// Shared by the held black screen and the fade. bhv_FadeIn deletes the effect by this id, so both
// callers of StartScreenFade have to use the same one.
constexpr std::int32_t kBlackId = 1023;
// Long enough to count as endless. Read in seconds, like the fade's length, it is more than eleven
// days, so the black stays until the effect is replaced or deleted.
constexpr float kHeld = 1000000.0f;
// Gives both the length of the effect and the time bhv_FadeIn waits before it deletes it, so the
// two end together.
constexpr float kFadeSeconds = 0.5f;
constexpr float kFieldOfView = 1.3f;
constexpr std::int32_t kMenuDisable = 111;
constexpr std::int32_t kActorMessage = 2;
constexpr std::int32_t kActorTitleScene = 234;
constexpr std::int32_t kMainPage = 4;
constexpr std::int32_t kMainMenuPackage = 78;
constexpr int kButtons = 16;
constexpr float kStickMoved = 0.25f;

constexpr auto Univ_BackToMainMenu = VarOf<std::int32_t>(Universe::kVars, "Univ_BackToMainMenu");
constexpr auto Univ_TitleAreaWord = VarOf<std::int32_t>(Universe::kVars, "Univ_TitleAreaWord");

// What a return to the main menu keeps of the universe: the options, the world requests, the completion
// and the presence of the manager objects.
constexpr Var<std::int32_t> kKept[] = {
    VarOf<std::int32_t>(Universe::kVars, "Univ_OptionsWord"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_ProfileBits"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_RequestedWorld"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_LoadedWorld"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_EntryWorld"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_ChangeMapWorld"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_CompletionFlags"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_Option2003"),
    VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_Option2005"),
    Univ_BackToMainMenu,
    VarOf<std::int32_t>(Universe::kVars, "Univ_VcrManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "mb_FXManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_CamManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_LevelManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_IOManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent"),
    VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent"),
};

// The result can be null, which is why the hide and show behaviours test it before they touch the
// actor.
OBJ_GameObject* MainActor()
{
    return AI_Glob_GetObject(0);
}

void BlackScreen(OBJ_GameObject* self)
{
    Global::StartScreenFade(self, kBlackId, Global::kOpaqueBlack, 0.0f, kHeld);
}

// The camera takes the target's position and sight, with the target's world Z axis as up.
void PlaceCamera(const AI_Instance* self)
{
    OBJ_GameObject* target = ObjectOf(Get(self, mo_CameraTarget));
    OBJ_GameObject* camera = camera::ObjectFor(camera::Key::CameraObject);
    // Both objects are needed. If either is missing the camera keeps its old placement and only
    // the trace line tells of it.
    if (!target || !camera)
    {
        Diag_Hook("MainMenu : no camera or no camera target");
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetPosition(target, &position);
    AI_Obj_GetSight(target, &sight);
    // Taking up from the target as well as its sight carries any roll of the target over to the
    // camera.
    AI_Obj_GetWorldAxisZ(target, &up);
    AI_Obj_SetPosition(camera, position);
    AI_Obj_SetSightAndUp(camera, sight, up);
}

// Reads pad 0 only. Buttons count on the press itself, so one that is held down is not new input,
// while a stick held off centre counts on every call.
bool InputSeen()
{
    for (int button = 0; button < kButtons; ++button)
    {
        if (AI_Inp_IsButtonJustPressed(0, button))
        {
            return true;
        }
    }
    MATH_Vector move{};
    MATH_Vector look{};
    AI_Inp_GetMoveStick(0, &move);
    AI_Inp_GetCameraStick(0, &look);
    // The length is tested, not each axis. A stick at 0.2 on two axes has a length of about 0.28
    // and counts, although neither axis alone passes 0.25.
    return MATH_Vec3Length(&move) > kStickMoved || MATH_Vec3Length(&look) > kStickMoved;
}
} // namespace

// The enum value is the index into the key list, so the keys below must stand in the order of the
// enum. Messages is 2 and picks the third key, kMessagesKey.
AI_Function* FunctionOf(Function f)
{
    static KeyCache<static_cast<std::size_t>(Function::Count)> keys(
        {KeySpec{type::Function, kFadeInKey}, KeySpec{type::Function, kIdleKey}, KeySpec{type::Function, kMessagesKey},
         KeySpec{type::Function, kShowSaveListKey}, KeySpec{type::Function, kLoadGameKey}});
    keys.Refresh();
    return keys.Function(static_cast<std::size_t>(f));
}

// Runs once, on track 2, and then hands that track to the fade. The message track starts at the
// same moment, so page commands are already read while the screen is still black.
int bhv_Start()
{
    OBJ_GameObject* self = AI_CurObject;
    GameInterfaceManager::fn_Deactivated(camera::Resolved(camera::Key::InterfaceManagerObject));
    AI_Msg_SendId(camera::ObjectFor(camera::Key::MenuInGameObject), kMenuDisable, 0);
    PlaceCamera(AI_CurInstance);
    AI_View_SetFieldOfView(0, kFieldOfView);
    AI_Msg_SendId2(MainActor(), kActorMessage, kActorTitleScene, 0);
    // The black goes up before the fade function gets its first run, so the scene does not show in
    // between.
    BlackScreen(self);
    AI_Flow_SwitchCurrentTrack(FunctionOf(Function::FadeIn));
    AI_Flow_SwitchTrack(0, FunctionOf(Function::Messages));
    return kGoOn;
}

int bhv_FadeIn()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    Global::fn_ResetInput(camera::Resolved(camera::Key::GlobalObject));
    // Real time: the fade runs even while the game's clock is paused.
    const float now = AI_Time_GetSystemTime();
    // A negative start time means the fade has not begun. The first run stores the time and starts
    // the effect, and later runs only compare against it.
    if (Get(self, mf_FadeStart) < 0.0f)
    {
        Set(self, mf_FadeStart, now);
        Global::StartScreenFade(object, kBlackId, Global::kOpaqueBlack, 0.0f, 0.0f, kFadeSeconds);
    }
    // The test is strict: with a start at 10.0, a run at exactly 10.5 still waits and the next one
    // ends the fade.
    if (now - Get(self, mf_FadeStart) > kFadeSeconds)
    {
        // Back to the unset value, so that entering this function again starts a new fade.
        Set(self, mf_FadeStart, -1.0f);
        GFX_DeleteEffectById(object, kBlackId);
        AI_Flow_SwitchCurrentTrack(FunctionOf(Function::Idle));
        // bhv_Reset carries this flag through the reset of the universe, so it is cleared here,
        // once the title scene is visible.
        AI_Instance* state = camera::GameState();
        if (Get(state, Univ_BackToMainMenu) != 0)
        {
            Set(state, Univ_BackToMainMenu, 0);
        }
    }
    return kGoOn;
}

int bhv_Idle()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Trace))
    {
        Diag_Hook("MainMenu : idle");
    }
    // Negative only before the first idle run, so the main page is sent once. Storing the time
    // here closes this branch for the following runs.
    if (Get(self, mf_LastInputTime) < 0.0f)
    {
        Set(self, mf_LastInputTime, AI_Time_GetCurrent());
        AI_Gui_SendMenuMessage(kMainPage, 0);
    }
    const bool seen = InputSeen();
    Set(self, mb_InputSeen, seen ? 1 : 0);
    if (seen)
    {
        // This is the game's clock, not the system time the fade uses, so the two stored times
        // must not be compared.
        Set(self, mf_LastInputTime, AI_Time_GetCurrent());
    }
    return kGoOn;
}

int bhv_Reset()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef menu = camera::Resolved(camera::Key::MenuInGameObject);
    AI_Gui_SendMenuMessage(kMainMenuPackage, 0);
    // Packing comes before the copy below, so that whatever it writes to the kept variables
    // survives the reset.
    MenuInGame::fn_PackOptions(menu);
    AI_Instance* state = camera::GameState();
    // Sized from kKept, so a variable added to that list is saved and restored with no change
    // here.
    std::array<std::int32_t, std::size(kKept)> kept{};
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        kept[i] = Get(state, kKept[i]);
    }
    // The state pointer taken above is used again afterwards, so the reset has to leave that
    // instance in place.
    AI_ResetUniverse();
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        Set(state, kKept[i], kept[i]);
    }
    // Has to follow the restore loop, since before it the option variables hold what the reset
    // left in them.
    MenuInGame::fn_ApplyOptions(menu);
    AI_InstRec_ClearAll();
    AI_Gui_SetTitleTextIndex(1);
    AI_Game_SetProgressStage(0);
    // Same packing as in TakeLoadedGame: title index 1 with progress stage 0 gives 1 | 2 * 0 = 1.
    Set(state, Univ_TitleAreaWord, 1);
    FillLevelTable(self);
    FillChapterTable(self);
    return kGoOn;
}

// Without a main actor the rest still runs: the menu elements go, this object can receive messages
// and the screen turns black.
int bhv_HideActor()
{
    OBJ_GameObject* self = AI_CurObject;
    if (OBJ_GameObject* actor = MainActor())
    {
        AI_Obj_SetDeactivated(actor, 1);
    }
    ENG_RemoveScriptMenuElements(self);
    AI_Msg_EnableReceive(self);
    BlackScreen(self);
    return kGoOn;
}

// Reverses the deactivation only. The black effect is not touched here; bhv_FadeIn deletes it by
// its id.
int bhv_ShowActor()
{
    if (OBJ_GameObject* actor = MainActor())
    {
        AI_Obj_SetDeactivated(actor, 0);
    }
    ENG_RemoveScriptMenuElements(AI_CurObject);
    return kGoOn;
}

} // namespace scripts::MainMenu
