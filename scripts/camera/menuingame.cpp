// The in-game menu's start-up, its two frame functions, the pause and its resume, the backdrop behind the
// pages and the short track-3 functions that finish an opening or a closing.
#include "scripts/camera/menuingame.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/scriptmenuhooks.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/menuingame_keys.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::MenuInGame
{
namespace
{
constexpr std::int32_t kBackdropKind = 23;
constexpr std::int32_t kBackdropId = 93;
constexpr std::int32_t kBackdropX = 23000;
constexpr std::int32_t kBackdropY = 23001;
constexpr std::int32_t kBackdropWidth = 23002;
constexpr std::int32_t kBackdropHeight = 23003;
constexpr std::int32_t kOpacity = 23005;
constexpr std::int32_t kBackdropLayer = 23100;
constexpr std::int32_t kBackdropOrder = 23101;
constexpr std::int32_t kDrawnFlag = 0;
// A sixth a frame: the backdrop fades over six frames.
constexpr float kOpacityStep = 0.166667f;
constexpr int kAnyTrack = 3;
constexpr int kButtonDelayFrames = 15;
constexpr std::int32_t kPauseButton = 9;
constexpr std::int32_t kMapButton = 8;
constexpr int kMenuChannel = 0;
constexpr int kEffectsChannel = 1;
constexpr int kVoiceChannel = 2;
constexpr std::int32_t kCloseAllPages = 1;
constexpr std::int32_t kOpenInGamePage = 5;
constexpr std::int32_t kOpenGameOverPage = 6;
constexpr float kGameOverHold = 1000000.0f;
constexpr float kAllowDelay = 2.5f;
constexpr float kAllowRequestDelay = 0.2f;
constexpr std::uint32_t kAllObjects = 0xFFFFFFFFu;

// Every slot of the loaded worlds, free ones included (the world natives pass over those).
int LoadedWorldSlots()
{
    // A missing or empty world table gives 0, so callers loop zero times. The pointer difference
    // counts MEM_Pair entries, not bytes.
    const auto* start = static_cast<const MEM_Pair*>(ENG_LoadedWorlds.start);
    const auto* end = static_cast<const MEM_Pair*>(ENG_LoadedWorlds.end);
    return start && end > start ? static_cast<int>(end - start) : 0;
}

void ForEveryLoadedWorld(void (*change)(int, std::uint32_t))
{
    for (int i = 0, slots = LoadedWorldSlots(); i < slots; ++i)
    {
        change(i, kAllObjects);
    }
}

float Opacity(OBJ_GameObject* menu, AI_Instance* self)
{
    return GFX_GetEffectFloat(menu, Get(self, mi_BackdropEffect), kOpacity);
}

void CreateBackdrop(OBJ_GameObject* menu, AI_Instance* self)
{
    const std::int32_t id = GFX_CreateEffectForObjectWithId(menu, kBackdropKind, kBackdropId);
    Set(self, mi_BackdropEffect, id);
    GFX_SetEffectFloat(menu, id, kBackdropX, 0.0f);
    GFX_SetEffectFloat(menu, id, kBackdropY, 0.0f);
    GFX_SetEffectFloat(menu, id, kBackdropWidth, 1.0f);
    GFX_SetEffectFloat(menu, id, kBackdropHeight, 1.0f);
    GFX_SetEffectFloat(menu, id, kOpacity, 0.0f);
    GFX_SetEffectInt(menu, id, kBackdropLayer, 4);
    GFX_SetEffectInt(menu, id, kBackdropOrder, -2);
    GFX_SetEffectFlagById(menu, id, kDrawnFlag, 0);
}

bool MainActorHasControl()
{
    const Procedure actor(kMainActor, Talvan::kModel);
    return Get(actor.instance(), Talvan::mb_InputOn) != 0;
}

// Opening, closing and the game-over opening share track 3, so starting one replaces whatever
// still runs there. The save sequence puts its WaitSaveDone function on the same track.
void SwitchTrack3(Function f)
{
    AI_Flow_SwitchTrack(kAnyTrack, FunctionOf(f));
}

void RemoveMenuElements(OBJ_GameObject* menu)
{
    ENG_RemoveScriptMenuElements(menu);
    if (OBJ_GameObject* text = ObjectFor(Object::WorkInProgressText))
    {
        ENG_RemoveScriptMenuElements(text);
    }
}
} // namespace

int bhv_Start()
{
    OBJ_GameObject* menu = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(menu);
    // The backdrop must exist before Update gets its track, because each update writes to the
    // effect through the stored id.
    CreateBackdrop(menu, self);
    fn_NavMap_Init(RefOf(menu));
    AI_Flow_SwitchCurrentTrack(FunctionOf(Function::Update));
    AI_Flow_SwitchTrack(0, FunctionOf(Function::Messages));
    return kGoOn;
}

int bhv_Update()
{
    const ObjRef menu = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    if (AI_Inp_IsButtonJustPressed(0, kMapButton) && Get(self, mb_MapLocked) == 0)
    {
        fn_ToggleNavMap(menu);
    }
    if (Get(self, mb_Trace))
    {
        Diag_Hook("MenuInGame : update begins");
    }
    // Both values are needed: mi_SaveState falls back to 0 when the player chooses to save, while
    // mi_SaveBoxState stays 1 until the save has an outcome. Without the second test the pause
    // button would work over the save page.
    const bool sequenceRuns = Get(self, mi_SaveState) != 0 || Get(self, mi_SaveBoxState) == 1;
    if (const std::int32_t delay = Get(self, mi_ButtonDelay); delay > 0)
    {
        // The pause button is ignored while the delay counts. Set to 15 by fn_OpenMenu(), it
        // reaches 0 after 15 more updates, and the sixteenth is the first to look at the button
        // again.
        Set(self, mi_ButtonDelay, delay - 1);
    }
    else if (Get(self, mb_GameOver) == 0 && !sequenceRuns && AI_Inp_IsButtonJustPressed(0, kPauseButton))
    {
        if (Get(self, mb_MenuOpen))
        {
            fn_CloseMenu(menu);
        }
        else if (AI_Disp_GetPostFxBlock() <= 0.0f)
        {
            fn_OpenMenu(menu);
        }
    }
    // The pages were closed from inside the menus (their own back action).
    if (!AI_Gui_IsMenuOpen() && Get(self, mb_MenuOpen) && !AI_Flow_GetTrackFunction(kAnyTrack) && !sequenceRuns)
    {
        // The test for an empty track 3 covers the opening: fn_OpenMenu() sets mb_MenuOpen before
        // bhv_Opening() has sent the page, and without the test that gap could be taken for a
        // closed page.
        fn_CloseMenu(menu);
    }
    fn_UpdatePauseAllowed(menu);
    fn_UpdateBackdrop(menu, 0);
    if (Get(self, mb_Trace))
    {
        Diag_Hook("MenuInGame : update ends");
    }
    return kGoOn;
}

// Stands in for bhv_Update() while the menu is disabled: buttons are not read and the button delay
// stands still. The fade still advances, since bhv_Closing() waits for it before resuming the
// game.
int bhv_UpdateDisabled()
{
    const ObjRef menu = RefOf(AI_CurObject);
    fn_UpdatePauseAllowed(menu);
    fn_UpdateBackdrop(menu, 0);
    return kGoOn;
}

void fn_UpdateBackdrop(ObjRef menu, std::int32_t immediate)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool open = Get(self, mb_MenuOpen) != 0;
    Set(self, mb_BackdropOn, open ? 1 : 0);
    const float target = open ? 1.0f : 0.0f;
    float opacity = target;
    if (!immediate)
    {
        // The step is a hair over a sixth: six of them add up to 1.000002, enough for the whole
        // way between 0 and 1, where six of 0.166666 would cover only 0.999996.
        GameInterfaceManager::fn_StepTowards(RefOf(ObjectFor(Object::Interface)), &opacity,
                                             Opacity(frame.object(), self), target, kOpacityStep);
    }
    const std::int32_t id = Get(self, mi_BackdropEffect);
    GFX_SetEffectFloat(frame.object(), id, kOpacity, opacity);
    GFX_SetEffectFlagById(frame.object(), id, kDrawnFlag, opacity > 0.0f ? 1 : 0);
}

void fn_PauseGame(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Has to be read before the scale is set to 1. A second pause without a resume in between
    // would store 1 here and lose the game's scale, so the two calls must be paired.
    Set(self, mf_SavedTimeScale, AI_Time_GetTimeScale());
    AI_Time_SetTimeScale(1.0f);
    AI_Time_Pause();
    ForEveryLoadedWorld(AI_Wor_DeactivateObjects);
    GameInterfaceManager::fn_Deactivated(RefOf(ObjectFor(Object::Interface)));
    const bool recording = AI_Vcr_IsRecording() && !AI_Vcr_IsRewinding();
    // Remembered so that the resume restarts only a recorder this pause stopped; one that was idle
    // or rewinding is left alone.
    Set(self, mb_RewindWasRecording, recording ? 1 : 0);
    if (recording)
    {
        AI_Vcr_Pause();
    }
    SNDG_PauseChannel(kEffectsChannel);
    SNDG_PauseChannel(kVoiceChannel);
}

void fn_ResumeGame(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    SNDG_ResumeChannel(kEffectsChannel);
    SNDG_ResumeChannel(kVoiceChannel);
    // Button state from the pause is dropped before the objects wake, so the press that closed the
    // menu does not act in the game as well.
    AI_Inp_ResetButtons(0);
    if (Get(self, mb_RewindWasRecording))
    {
        AI_Vcr_Resume();
    }
    GameInterfaceManager::fn_Activated(RefOf(ObjectFor(Object::Interface)));
    ForEveryLoadedWorld(AI_Wor_ActivateObjects);
    AI_Time_Resume();
    AI_Time_SetTimeScale(Get(self, mf_SavedTimeScale));
    // If the scale was 0.5 at the pause, 0.5 has just been put back and the stored value becomes
    // 1, so a stray second resume would set 1 and not an old scale.
    Set(self, mf_SavedTimeScale, 1.0f);
}

// The game stops at once, but the page comes later: setting mb_MenuOpen starts the fade, and
// bhv_Opening() on track 3 sends the page. Channel 0 is paused here because fn_PauseGame() leaves
// it running.
void fn_OpenMenu(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_PauseGame(frame.self());
    Set(self, mi_ButtonDelay, kButtonDelayFrames);
    Set(self, mb_MenuOpen, 1);
    SNDG_PauseChannel(kMenuChannel);
    SwitchTrack3(Function::Opening);
}

// Clearing mb_MenuOpen only starts the fade-out. The game stays paused until bhv_Closing() finds
// the backdrop gone, about six frames later if it was at full opacity.
void fn_CloseMenu(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ENG_CloseScriptPage(-1, 1);
    Set(self, mi_ButtonDelay, kButtonDelayFrames);
    Set(self, mb_MenuOpen, 0);
    SwitchTrack3(Function::Closing);
}

int bhv_Opening()
{
    if (Opacity(AI_CurObject, AI_CurInstance) >= 0.0f)
    {
        AI_Gui_SendMenuMessage(kOpenInGamePage, 0);
        // Frees track 3. While a function sits there, bhv_Update() does not react to a page closed
        // by its own back action.
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

int bhv_Closing()
{
    AI_Gui_SendMenuMessage(kCloseAllPages, 0);
    if (Opacity(AI_CurObject, AI_CurInstance) <= 0.0f)
    {
        SNDG_ResumeChannel(kMenuChannel);
        fn_ResumeGame(RefOf(AI_CurObject));
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

// Not a full resume: the page is closed and, if the menu was open, the buttons are reset and AI
// time runs again. The time scale, the objects, the interface and the recorder are not restored
// here.
void fn_LeaveForWorldChange(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ENG_CloseScriptPage(-1, 1);
    Set(self, mi_ButtonDelay, kButtonDelayFrames);
    if (Get(self, mb_MenuOpen))
    {
        AI_Inp_ResetButtons(0);
        Set(self, mb_MenuOpen, 0);
        AI_Time_Resume();
    }
    AI_Snd_AdvanceSequence();
}

void fn_OpenGameOverPage(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mb_GameOver, 1);
    // An open menu means the game is already paused, so only the page is sent; another
    // fn_PauseGame() would overwrite the saved time scale.
    if (Get(self, mb_MenuOpen))
    {
        AI_Gui_SendMenuMessage(kOpenGameOverPage, 0);
        return;
    }
    SNDG_StopChannel(kEffectsChannel);
    SNDG_StopChannel(kVoiceChannel);
    fn_PauseGame(frame.self());
    Set(self, mb_MenuOpen, 1);
    SwitchTrack3(Function::OpeningGameOver);
}

int bhv_OpeningGameOver()
{
    OBJ_GameObject* menu = AI_CurObject;
    if (Opacity(menu, AI_CurInstance) >= 0.0f)
    {
        // With no fade-in and a hold of a million, the screen goes black at once and stays black
        // until something removes the fade.
        Global::StartScreenFade(menu, Global::kBlackFadeId, Global::kOpaqueBlack, 0.0f, kGameOverHold);
        AI_Gui_SendMenuMessage(kOpenGameOverPage, 0);
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

// Two ways lead to an allowed pause menu: a request, granted 0.2 s after it was made if no
// post-effect block is left, and the default, granted 2.5 s after mf_AllowDelayStart once the main
// actor has input. A delay started at 10.0 ends at 12.5. Testing mb_PauseAllowed first means the
// engine is told only on a change.
void fn_UpdatePauseAllowed(ObjRef menu)
{
    Procedure frame(menu, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mb_AllowPending) && AI_Time_IsElapsed(Get(self, mf_AllowRequestTime), kAllowRequestDelay) &&
        AI_Disp_GetPostFxBlock() == 0.0f)
    {
        if (Get(self, mb_PauseAllowed))
        {
            // The request stays pending here, so it can still be granted if the permission is
            // withdrawn later.
            return;
        }
        Set(self, mf_AllowRequestTime, 0.0f);
        Set(self, mb_AllowPending, 0);
        Set(self, mb_AllowDone, 0);
        Set(self, mb_PauseAllowed, 1);
        AI_Gui_SetPauseMenuAllowed(1);
    }
    if (!Get(self, mb_PauseAllowed) && !Get(self, mb_AllowDone) &&
        AI_Time_IsElapsed(Get(self, mf_AllowDelayStart), kAllowDelay) && MainActorHasControl())
    {
        Set(self, mb_PauseAllowed, 1);
        AI_Gui_SetPauseMenuAllowed(1);
    }
}

int bhv_RemoveBackdrop()
{
    OBJ_GameObject* menu = AI_CurObject;
    GFX_DeleteEffectById(menu, Get(AI_CurInstance, mi_BackdropEffect));
    RemoveMenuElements(menu);
    return kGoOn;
}

// Unlike bhv_RemoveBackdrop(), this leaves the backdrop effect in place, and it clears the
// object's state byte before the elements go.
int bhv_RemoveElements()
{
    OBJ_GameObject* menu = AI_CurObject;
    AI_Inst_SetStateByte(menu, 0);
    RemoveMenuElements(menu);
    Diag_Hook("MenuInGame : the menu elements are removed");
    return kGoOn;
}

} // namespace scripts::MenuInGame
