/*
 * Runs the outer loop and the fixed order of work inside one frame. The loop opens a requested
 * start world, then each frame settles focus, messages, clock and a pending world change before
 * input, steps either a video or the game, and goes on to drawing, sound, zone tests and
 * housekeeping. The game's own update and the drawing are called through pointers, so a pause or
 * an open script page can hold the update while the rest of the frame runs on. The steps share
 * engine globals, above all the pending flags tested and cleared here.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/display/texpass.h"
#include "engine/world/engine.h"

#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/base/arrayregister.h"
#include "engine/base/engclock.h"
#include "engine/collision/objecttrace.h"
#include "engine/display/display.h"
#include "engine/display/dyntexture.h"
#include "engine/display/framepasses.h"
#include "engine/display/texanimation.h"
#include "engine/display/texture.h"
#include "engine/loading/bigfile.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/fixedframe.h"
#include "engine/world/gameobject.h"
#include "engine/world/objectdump.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/scriptmenuhooks.h"
#include "engine/world/shellhooks.h"
#include "engine/world/transitionzones.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "platform/message.h"

#include <string>
#include <utility>

namespace
{
constexpr std::int64_t kCompactionPeriod = 60000000;

void ApplyFocusChange()
{
    if (!ENG_FocusChanged)
    {
        return;
    }
    // GamePaused already holds the wanted state; the flag only says that time, sound, objects and
    // recorder must be brought in line with it. A pause while the pause count is above 0, or a
    // resume while it is 0, changes nothing.
    ENG_FocusChanged = 0;
    if (GamePaused && AI_Time.pauseCount == 0)
    {
        if (SNDG_IsSoundActive() && !ENG_SoundPausedByFocus)
        {
            SNDG_PauseAll();
            SynchroSound();
            // Remembers that the sound was paused here, so that the other branch resumes only what
            // this one stopped.
            ENG_SoundPausedByFocus = 1;
        }
        ENG_Journal_Note("AI_Time_Pause");
        AI_Time_Pause();
        ENG_Journal_Note("AI_Wor_DeactivateObjects");
        AI_Wor_DeactivateObjects(0, 0xFFFFFFFFu);
        if (ENG_Recorder && ENG_Recorder->state == VCR_STATE_RECORDING)
        {
            ENG_Journal_Note("VCR_Pause");
            VCR_Pause(ENG_Recorder);
        }
    }
    else if (!GamePaused && AI_Time.pauseCount > 0)
    {
        if (SNDG_IsSoundActive() && ENG_SoundPausedByFocus)
        {
            SynchroSound();
            SNDG_ResumeAll();
            ENG_SoundPausedByFocus = 0;
        }
        ENG_Journal_Note("AI_Time_Resume");
        AI_Time_Resume();
        ENG_Journal_Note("AI_Wor_ActivateObjects");
        AI_Wor_ActivateObjects(0, 0xFFFFFFFFu);
        if (ENG_Recorder && ENG_Recorder->state == VCR_STATE_PAUSED)
        {
            ENG_Journal_Note("VCR_Resume");
            VCR_Resume(ENG_Recorder);
        }
    }
}

bool VideoPlaying()
{
    return ENG_CallShell(ENG_GetShellHooks().videoPlaying);
}

bool VideoReplacesTheGame()
{
    // A video on its own thread leaves this false while VideoPlaying is true: the game step still
    // runs, but ENG_Frame skips drawing, sound and screen items, which test VideoPlaying alone.
    return VideoPlaying() && !ENG_CallShell(ENG_GetShellHooks().videoOnOwnThread);
}

void RunGameStep()
{
    ENG_CallShell(ENG_GetShellHooks().updateMenus);
    ENG_Journal_Note("ScriptMenuMgr::Update");
    // A script page on the stack holds the game's own update.
    const bool scriptPageOpen = ENG_UpdateScriptMenus();
    ENG_Journal_Note("AI_Time_UpdateTimers");
    AI_Time_UpdateTimers();
    // Only this callback is held by a pause or a script page; the menus and timers above have been
    // stepped in either case.
    if (!scriptPageOpen && !GamePaused && ENG_EngineCallback)
    {
        ENG_EngineCallback();
    }
}

void RunSoundAndScreenItems()
{
    if (SNDG_IsSoundActive())
    {
        if (MusicManager* music = MUS_GetManager())
        {
            music->Update(TIM_Clock.frameTime);
        }
        if (VoiceMessageManager* voices = SNDG_GetVoiceMessages())
        {
            voices->Update();
        }
        SNDG_UpdateSoundTimeScale();
        SynchroSound();
        SNDG_ForgetOldPlays();
    }
    DISP_ScreenItemPass(ENG_DisplayContext);
    TEX_StepAnimations();
    if (ENG_DisplayContext)
    {
        TEX_UpdateDynamicTextures(ENG_DisplayContext);
    }
}

void CompactTablesWhenDue()
{
    if (WOR_StreamingMode && g_DynamicLoading && g_DynamicLoading->IsIdle() &&
        TIM_Clock.gameTime >= ENG_NextCompactionTime)
    {
        MEM_CompactRegisteredArrays();
        // Counted from the time of this compaction, not from when it was due, so a late one is not
        // followed by a catch-up: run at 70000000, the next is due at 130000000.
        ENG_NextCompactionTime = TIM_Clock.gameTime + kCompactionPeriod;
    }
}
} // namespace

void ENG_PumpMessages()
{
    MSG message;
    // PeekMessageA returns at once on an empty queue, so the frame never waits here for input.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void ENG_MainLoop()
{
    ENG_LoopRunning = 1;
    QuitRequested = 0;
    GamePaused = 0;
    while (!QuitRequested && ENG_CallShell(ENG_GetShellHooks().errorCode) == 0)
    {
        // Both pointers are set again before each frame, so a replacement made during a frame does
        // not outlast it.
        ENG_DisplayCallback = ENG_DisplayFrame;
        ENG_InputCallback = ENG_GetShellHooks().updateInput;
        if (ENG_WorldRequest == ENG_REQUEST_START_WORLD)
        {
            AI_ResetInterpreter();
            // With no big file open there is no header to read, and 0xFFFFFFFF is passed as the
            // key.
            ENG_OpenStartWorld(BIG_IsOpen() ? BIG_GetHeader()->universeKey : 0xFFFFFFFFu);
            ENG_WorldRequest = ENG_REQUEST_NONE;
        }
        ENG_Frame();
    }
    // Reached on a quit request and on a shell error alike, and only between frames, since both
    // are tested at the top of the loop.
    SNDG_StopAllChannels();
    AI_RefPatch_Clear();
    AI_InstRec_RevertAll();
    ENG_LoopRunning = 0;
}

void ENG_StepNavMap()
{
    const ENG_ShellHooks& shell = ENG_GetShellHooks();
    if (ENG_CallShell(shell.isNavMapOpen))
    {
        ENG_CallShell(shell.updateNavMap);
        if (ENG_CallShell(shell.isButtonPressed, 0, 8) || ENG_CallShell(shell.isButtonPressed, 0, 1))
        {
            ENG_CallShell(shell.closeNavMap);
        }
    }
}

void ENG_Frame()
{
    ApplyFocusChange();
    const ENG_ShellHooks& shell = ENG_GetShellHooks();
    ENG_PumpMessages();
    ENG_CallShell(shell.frameHook);
    ENG_FixedFrameStep();
    TIM_ClockStep();
    // ENG_EngineUpdate applies a change that is pending when its script run ends; this catches one
    // still pending at the start of a frame, before input and scripts see the old world.
    if (ENG_WorldChangePending)
    {
        ENG_Journal_Note("ENG_ApplyWorldChange");
        ENG_ApplyWorldChange();
    }
    ENG_WorldChangePending = 0;
    if (ENG_InputCallback)
    {
        ENG_InputCallback();
    }
    ENG_StepNavMap();
    const bool video = VideoReplacesTheGame();
    if (video)
    {
        ENG_CallShell(shell.updateVideo);
    }
    else
    {
        RunGameStep();
        // No script runs now: the worlds that a script's list load dropped can go.
        WOR_FreeDroppedWorlds();
    }
    if (ENG_DisplayCallback && ENG_DisplayContext && !VideoPlaying())
    {
        ENG_DisplayCallback(nullptr, ENG_DisplayContext);
    }
    if (ENG_Recorder && ENG_Recorder->state == VCR_STATE_RECORDING)
    {
        ENG_Journal_Note("VCR_RecordStep");
        VCR_RecordStep(ENG_Recorder);
    }
    if (ENG_DisplayContext && !VideoPlaying())
    {
        ENG_Journal_Note("sound and screen items");
        RunSoundAndScreenItems();
    }
    if (OBJ_GameObject* mainActor = AI_GetMainActor())
    {
        ENG_Journal_Note("WOR_TestTransitionZones");
        WOR_TestTransitionZones(mainActor, 1);
    }
    ENG_Journal_Note("SND_fn_lPollBankSetLoadSnd");
    SND_fn_lPollBankSetLoadSnd();
    ENG_CallShell(shell.closeRequestedMessageBox);
    ENG_Journal_Note("OBJ_FlushDeferredVisuals");
    OBJ_FlushDeferredVisuals(0);
    CompactTablesWhenDue();
    // Regions a freed level left empty go back even while nothing else asks for pages.
    PageManager::GetInstance()->ReleaseAgedSpares();
    // Placed after the update, drawing and zone test, so the dump shows the objects as the frame
    // leaves them.
    ENG_DumpObjects();
    COL_TraceFrame();
    ENG_FixedFrameEnd();
}

void ENG_EngineUpdate()
{
    if (ENG_UniverseInstance)
    {
        AI_SetCurrentInstance(ENG_UniverseInstance);
        ENG_AIRunning = 1;
        AI_RunInstance(ENG_UniverseInstance);
        ENG_AIRunning = 0;
    }
    // With only init events pending they are run; with a world change pending, alone or together
    // with them, only the change is applied, and both flags are cleared. This comes before the
    // world passes, so they already work on the new state.
    if (ENG_InitEventsPending || ENG_WorldChangePending)
    {
        if (ENG_InitEventsPending && !ENG_WorldChangePending)
        {
            ENG_RunInitEvents();
        }
        else
        {
            ENG_ApplyWorldChange();
        }
        ENG_InitEventsPending = 0;
        ENG_WorldChangePending = 0;
    }
    // The recorder plays back once a frame, with the first active world.
    static bool s_recorderStepped;
    // Static so that the lambda can use it without a capture. The variable outlives the call, so
    // it must be reset here or no world would step the recorder after the first frame.
    s_recorderStepped = false;
    ENG_ForEachLoadedWorld(
        [](WOR_World* world, std::uint32_t flags)
        {
            if (flags & ENG_WORLD_ACTIVE)
            {
                // The exchange returns the old value: with two active worlds the first gets true
                // and the second false. An inactive world does not reach it and so does not use up
                // the turn.
                WOR_UpdatePass(world, !std::exchange(s_recorderStepped, true));
            }
        });
    AI_Obj_ClearDestroyedList();
    ENG_FullBroadPhase = 0;
}

void ENG_DisplayFrame(void* ignored, DISP_DisplayContext* context)
{
    static std::string selectedName;
    // The name is compared as well as the address, because a new world can be allocated where a
    // freed one was. The string holds its own copy, which stays valid after that world is gone.
    if (ENG_MainWorld &&
        (ENG_MainWorld != context->attachedWorld || selectedName != ENG_MainWorld->name || ENG_DisplayWorldRefresh))
    {
        selectedName = ENG_MainWorld->name;
        ENG_DisplayWorldRefresh = 0;
        TEX_AttachWorld(context, ENG_MainWorld);
    }
    DISP_BeginFrame(context);
    context->attachedWorld = ENG_MainWorld;
    if (ENG_MainWorld)
    {
        // The first view needs the context before WOR_DisplayPass; a world without views has no
        // element 0 to write to.
        if (ENG_MainWorld->viewCount)
        {
            ENG_MainWorld->views[0].context = context;
        }
        WOR_DisplayPass(ENG_MainWorld, context);
    }
    // Outside the world test, so menus are drawn even when no world is loaded.
    ENG_CallShell(ENG_GetShellHooks().drawMenus, context);
    DISP_EndFrame(context);
}
