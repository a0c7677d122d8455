#include "engine/world/engine.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aiobject.h"
#include "engine/base/arrayregister.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/modifiers/modifiertypes.h"
#include "engine/sound/soundglue.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldload.h"
#include "menu/gamemenusystem.h"
#include "menu/scriptmenumgr.h"
#include "pc/app/errorcode.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/menumanager.h"
#include "pc/app/shell.h"
#include "pc/app/textlanguage.h"

#include <new>

namespace
{
int LoaderQuitRequested()
{
    return QuitRequested;
}

void InstallLoaderHooks()
{
    LOA_EngineHooks hooks{};
    hooks.loadWorldTable = WOR_LoadWorldTable;
    hooks.loadListKeyTable = WOR_LoadListKeyTable;
    hooks.enterEditorIdMode = SNDG_EnterEditorIdMode;
    hooks.quitRequested = LoaderQuitRequested;
    LOA_SetEngineHooks(hooks);
}

void ClearWorldState()
{
    ENG_UniverseInstance = nullptr;
    ENG_WorldRequest = 0;
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
}

void CreateRecorder()
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(VCR_Recorder));
    ENG_Recorder = new (block) VCR_Recorder;
}

void DestroyRecorder()
{
    if (ENG_Recorder)
    {
        ENG_Recorder->~VCR_Recorder();
        MEM_Free(ENG_Recorder);
        ENG_Recorder = nullptr;
    }
}
} // namespace

void ENG_SelectStartLanguage()
{
    TXT_ClearTextBlockState();
    const PCLocalSettings* settings = APP_GetLocalSettings();
    switch (settings ? settings->GetLanguage() : 0)
    {
    case 1:
        TXT_SetLanguage(1);
        break;
    case 2:
        TXT_SetLanguage(4);
        break;
    case 3:
        TXT_SetLanguage(2);
        break;
    case 4:
        TXT_SetLanguage(3);
        break;
    case 5:
        TXT_SetLanguage(5);
        break;
    default:
        TXT_SetLanguage(0);
        break;
    }
}

void ENG_InitBase()
{
    ENG_DisplayContext = nullptr;
    ENG_MainWorld = nullptr;
    InstallLoaderHooks();
    LOA_ResetMaps();
    AI_InitGlobals();
    WOR_InitVisitedTable();
    MATH_Init();
    MEM_InitArrayRegister();
    DISP_RegisterGraphicObjectTypes();
    MDF_RegisterTypes();
    OBJ_SetSightSmoothingRates(-10.0f, -3.0f, -1.0f);
    ENG_SelectStartLanguage();
    AI_Obj_SetGlobalFactor(0.5f);
    ClearWorldState();
    CreateRecorder();
    FF_Init();
    ScriptMenuMgr::Create();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
}

void ENG_Start()
{
    ENG_EngineCallback = ENG_EngineUpdate;
    ENG_FullBroadPhase = 1;
    SNDG_Init(APP_GetInstance(), APP_GetMainWindow());
    GameMenuSystem::Create();
    g_ZelMenuManager = new ZelMenu_Manager;
    g_ZelMenuManager->Start();
    TIM_ClockReset();
    g_InputManager.Start(APP_GetMainWindow());
    ENG_WorldRequest = ENG_REQUEST_START_WORLD;
}

void ENG_Close()
{
    ENG_ResetWorlds();
    TXT_FreeTextLists(1);
    FF_Free();
    ScriptMenuMgr::Close();
    APP_LogClose();
    LOA_FreeMaps();
    LOA_FreeReadBuffers();
    AI_CloseGlobals();
    MEM_FreeArrayRegister();
    DISP_Close();
    WOR_FreeVisitedTable();
    SNDG_CloseEngineSound();
    DestroyRecorder();
}

void ENG_CloseInterface()
{
    delete g_ZelMenuManager;
    g_ZelMenuManager = nullptr;
    GameMenuSystem::Release();
    g_InputManager.Release();
}
