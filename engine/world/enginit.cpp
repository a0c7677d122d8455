/*
 * Brings the engine core up and takes it down again. ENG_InitBase installs the hooks through which
 * the loader, clock and display reach the engine, then sets up the tables, managers and recorder.
 * ENG_Start needs the shell's window: it starts sound, menus and input, and leaves a world request
 * for the main loop. ENG_Close releases the worlds first and then the tables and modules, with the
 * recorder last. The stages share the globals of engglobals.h and reach the shell through its hook
 * table.
 */
#include "engine/world/engine.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstance.h"
#include "engine/base/arrayregister.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/collision/objecttrace.h"
#include "engine/collision/sharedfloat.h"
#include "engine/display/display.h"
#include "engine/display/displayhooks.h"
#include "engine/gfx/effect.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/modifiers/modifier.h"
#include "engine/sound/soundglue.h"
#include "engine/world/clockhooks.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/fixedframe.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/particleservices.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/scriptmenuhooks.h"
#include "engine/world/shellhooks.h"
#include "engine/world/textblocks.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"

#include <new>

namespace
{
// Lets the loader poll the main loop's quit flag through a plain function pointer.
int LoaderQuitRequested()
{
    return QuitRequested;
}

void LoaderLogLine(const char* text)
{
    ENG_CallShell(ENG_GetShellHooks().logLine, text);
}

// The table starts value-initialised, so a hook that is not assigned here reaches the loader as
// null.
void InstallLoaderHooks()
{
    LOA_EngineHooks hooks{};
    hooks.loadWorldTable = WOR_LoadWorldTable;
    hooks.loadListKeyTable = WOR_LoadListKeyTable;
    hooks.enterEditorIdMode = SNDG_EnterEditorIdMode;
    hooks.quitRequested = LoaderQuitRequested;
    hooks.yieldPoint = DYN_YieldPoint;
    hooks.runLoaderToIdle = DYN_RunLoaderToIdle;
    hooks.logLine = LoaderLogLine;
    LOA_SetEngineHooks(hooks);
}

void ClearWorldState()
{
    ENG_UniverseInstance = nullptr;
    ENG_WorldRequest = 0;
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
}

// ENG_Recorder is set after VCR_Init, so other code finds either null or an initialised recorder;
// a failed allocation throws before the global is touched.
void CreateRecorder()
{
    auto* recorder = static_cast<VCR_Recorder*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(VCR_Recorder)));
    VCR_Init(recorder);
    ENG_Recorder = recorder;
}

// The recorder lives in raw allocator memory, so its contents are destroyed before the block is
// freed. Clearing the pointer makes a second call do nothing.
void DestroyRecorder()
{
    if (ENG_Recorder)
    {
        VCR_Destroy(ENG_Recorder);
        MEM_Free(ENG_Recorder);
        ENG_Recorder = nullptr;
    }
}
} // namespace

void ENG_SelectStartLanguage()
{
    TXT_ClearTextBlockState();
    const ENG_ShellHooks& shell = ENG_GetShellHooks();
    // The local settings number their languages otherwise than the texts do.
    constexpr int kTextLanguage[] = {0, 1, 4, 2, 3, 5};
    const int language = ENG_CallShell(shell.localLanguage);
    // The range test guards the table index. Setting 2 gives text language 4 (Italian) and setting
    // 3 gives 2 (German); 0, a negative number or 6 gives 0, English.
    ENG_CallShell(shell.setTextLanguage, language >= 1 && language <= 5 ? kTextLanguage[language] : 0);
}

void ENG_InitBase()
{
    // Both pointers are cleared before the hooks go in, so code called during the set-up finds no
    // display context and no main world.
    ENG_DisplayContext = nullptr;
    ENG_MainWorld = nullptr;
    InstallLoaderHooks();
    ENG_InstallClockHooks();
    GFX_InstallDisplayHooks();
    LOA_ResetMaps();
    AI_InitGlobals();
    WOR_InitVisitedTable();
    MATH_Init();
    MEM_InitArrayRegister();
    DISP_SetGameObjectLoader(OBJ_LoadGameObject);
    ENG_InstallParticleServices();
    DISP_InitModule();
    MDF_RegisterModifierTypes();
    OBJ_SetSightSmoothingRates(-10.0f, -3.0f, -1.0f);
    ENG_SelectStartLanguage();
    COL_InitSharedFloat();
    ClearWorldState();
    CreateRecorder();
    ForceFieldManager::Create();
    ENG_CreateScriptMenus();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
}

void ENG_Start()
{
    ENG_EngineCallback = ENG_EngineUpdate;
    // Makes the first world update pass sort the broad phase on all three axes.
    ENG_FullBroadPhase = 1;
    const ENG_ShellHooks& shell = ENG_GetShellHooks();
    SNDG_Init(ENG_CallShell(shell.instance), ENG_CallShell(shell.mainWindow));
    ENG_FixedFrameSeed();
    ENG_CallShell(shell.startMenus);
    TIM_ClockReset();
    ENG_CallShell(shell.startInput, ENG_CallShell(shell.mainWindow));
    // Requested last: the world opens before the next frame, when sound, menus, clock and input
    // have been started.
    ENG_WorldRequest = ENG_REQUEST_START_WORLD;
}

// Nearly every step is noted in the journal just before it runs, so the last note names the step
// that was under way if the close stops short. A step added here needs its note in front of it.
void ENG_Close()
{
    COL_TraceShutdown();
    ENG_Journal_Note("ENG_ResetWorlds");
    ENG_ResetWorlds();
    ENG_Journal_Note("WOR_FreeWorldTables");
    WOR_FreeWorldTables();
    ENG_Journal_Note("TXT_FreeTextLists");
    TXT_FreeTextLists(1);
    ENG_Journal_Note("ForceFieldManager::Destroy");
    ForceFieldManager::Destroy();
    ENG_Journal_Note("ScriptMenuMgr::Destroy");
    ENG_DestroyScriptMenus();
    ENG_Journal_Note("closeLog");
    ENG_CallShell(ENG_GetShellHooks().closeLog);
    ENG_Journal_Note("LOA_FreeMaps");
    LOA_FreeMaps();
    ENG_Journal_Note("LOA_FreeReadBuffers");
    LOA_FreeReadBuffers();
    ENG_Journal_Note("AI_CloseGlobals");
    AI_CloseGlobals();
    ENG_Journal_Note("MEM_FreeArrayRegister");
    MEM_FreeArrayRegister();
    ENG_Journal_Note("DISP_CloseModule");
    DISP_CloseModule();
    ENG_Journal_Note("WOR_FreeVisitedTable");
    WOR_FreeVisitedTable();
    ENG_Journal_Note("SNDG_Shutdown");
    SNDG_Shutdown();
    ENG_Journal_Note("recorder");
    DestroyRecorder();
}

void ENG_CloseInterface()
{
    // The hooks are fetched anew for each call; the menus go before the input devices.
    ENG_CallShell(ENG_GetShellHooks().closeMenus);
    ENG_CallShell(ENG_GetShellHooks().closeInput);
}
