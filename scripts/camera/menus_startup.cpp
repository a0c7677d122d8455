// The start of the game on the page builder's track: a held black screen, the storage operations the
// shell reports, the four start-up videos, one a turn, and the request of the main menu's world.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aisave.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/menus_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Menus
{
namespace
{
// Turn counter of bhv_StartupVideos, kept in the instance so that it lasts from one turn to the
// next. 0 is a turn without a video, 1 to 4 pick a row of kVideos, and 5 or more asks for the main
// menu's world.
constexpr auto mi_StartupStep = VarOf<std::int32_t>(kVars, "mi_StartupStep");

constexpr std::int32_t kBlackId = 1023;
constexpr float kHeld = 10000000.0f;
// Statuses as AI_Save_GetStatus reports them. A failed operation counts as ended just like a done
// one; a value that is neither is treated as still going on by Finished.
constexpr std::uint32_t kRunning = 0;
constexpr std::uint32_t kDone = 1;
constexpr std::uint32_t kFailed = 2;
constexpr int kProfileCheck = 1;
constexpr int kStorageCheck = 2;
constexpr int kSpaceCheck = 5;
constexpr std::int32_t kMainMenuWorld = 0x0E00016C;
constexpr std::int32_t kLoadNextTurn = 3;

struct StartupVideo
{
    const char* name;
    std::int32_t skippable;
};
// Row i plays at step i + 1, so LoadIn0.bik (row 1) plays at step 2. bhv_StartupVideos spells out
// the limits 4 and 5 itself, so a row added or removed here needs those numbers changed too.
constexpr StartupVideo kVideos[] = {{"LOGOCRED.BIK", 0}, {"LoadIn0.bik", 1}, {"LoadLop0.bik", 1}, {"LoadOut0.bik", 0}};

// The order must match the KeySpec list in GoOnWith, because a slot is used as the index into it.
// kSlots stays last, since it gives the size of that list.
enum Slot : std::size_t
{
    kWaitStorage,
    kCheckStorage,
    kCheckStorageResult,
    kStartupVideos,
    kSlots,
};

// Hands the running track to the function of the slot; its next turn runs it.
int GoOnWith(Slot slot)
{
    static KeyCache<kSlots> keys({KeySpec{type::Function, kWaitStorageKey}, KeySpec{type::Function, kCheckStorageKey},
                                  KeySpec{type::Function, kCheckStorageResultKey},
                                  KeySpec{type::Function, kStartupVideosKey}});
    keys.Refresh();
    AI_Flow_SwitchCurrentTrack(keys.Function(slot));
    return kGoOn;
}

bool Finished(std::uint32_t status)
{
    return status == kDone || status == kFailed;
}

int StartVideos()
{
    // The step is cleared before the hand-over, because bhv_StartupVideos reads it on its first
    // turn and a leftover value would start it in the middle of the list.
    Set(AI_CurInstance, mi_StartupStep, 0);
    return GoOnWith(kStartupVideos);
}

void RequestMainMenu()
{
    Diag_Hook("Menus : the start-up is over, the main menu's world is asked for");
    // The request goes into the game state's instance, not into the one this track runs on. The
    // change and the requested world get the same id.
    AI_Instance* state = camera::GameState();
    Set(state, Universe::kChangeMapWorld, kMainMenuWorld);
    Set(state, Universe::kEntryWorld, -1);
    Set(state, Universe::kRequestedWorld, kMainMenuWorld);
    Set(state, Universe::kLoadDelay, kLoadNextTurn);
    AI_Gui_SetPauseMenuAllowed(0);
}
} // namespace

// First function of the chain. It takes one turn, then passes to bhv_WaitStorage; from there the
// path leads over bhv_CheckStorage, and in some cases bhv_CheckStorageResult, to
// bhv_StartupVideos.
int bhv_BlackScreen()
{
    AI_Gui_SetPauseMenuAllowed(1);
    Diag_Hook("Menus : black screen");
    Global::StartScreenFade(AI_CurObject, kBlackId, Global::kOpaqueBlack, 0.0f, kHeld);
    return GoOnWith(kWaitStorage);
}

int bhv_WaitStorage()
{
    // A failed storage check also moves on, so missing storage does not hold the game on the black
    // screen at this point.
    return Finished(AI_Save_GetStatus(kStorageCheck)) ? GoOnWith(kCheckStorage) : kGoOn;
}

// The storage status is tested again although bhv_WaitStorage has already seen it ended; if it is
// running once more, the track waits here. The space check is not waited for: status 0 goes
// straight to the videos, while 1 or 2 goes to the profile result first.
int bhv_CheckStorage()
{
    const std::uint32_t space = AI_Save_GetStatus(kSpaceCheck);
    if (!Finished(AI_Save_GetStatus(kStorageCheck)))
    {
        return kGoOn;
    }
    return space != kRunning ? GoOnWith(kCheckStorageResult) : StartVideos();
}

int bhv_CheckStorageResult()
{
    switch (AI_Save_GetStatus(kProfileCheck))
    {
    case kDone:
        return StartVideos();
    case kFailed:
        // A failed profile check goes round again through bhv_WaitStorage and bhv_CheckStorage, so
        // the videos stay out of reach for as long as it fails and the space status is not 0.
        return GoOnWith(kWaitStorage);
    default:
        return kGoOn;
    }
}

// One step a turn. From step 0 the first turn plays nothing and sets 1, the next four turns play
// rows 0 to 3, and the sixth turn finds step 5, requests the main menu and stops the track.
int bhv_StartupVideos()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t step = Get(self, mi_StartupStep);
    // This range test is also what keeps the index step - 1 inside the four rows of kVideos.
    if (step >= 1 && step <= 4)
    {
        const StartupVideo& video = kVideos[step - 1];
        AI_Video_PlayFile(video.name, video.skippable, 0);
    }
    else if (step >= 5)
    {
        RequestMainMenu();
        // Back to 0, so that a later run begins at the first step instead of requesting the world
        // at once.
        Set(self, mi_StartupStep, 0);
        AI_Flow_StopCurrentTrack();
        return kGoOn;
    }
    // A negative step is taken to 1, as 0 is, so the first video comes on the following turn.
    Set(self, mi_StartupStep, step < 0 ? 1 : step + 1);
    return kGoOn;
}

int bhv_Idle()
{
    return kGoOn;
}

} // namespace scripts::Menus
